// Shared pieces of the link tests: a radio simulator on a pseudo-terminal with the virtual clock
// of its transfers, a display that records what the transfer painted, and hex byte literals.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "link/clone_session.h"
#include "support/hex_bytes.h"
#include "tools/radiosim/radio_sim.h"
#include "virtual_clock.h"

// The transfer's end texts, as the status line shows them.
inline const char kSuccess[] = "Transfer SUCCESSFUL - press any key";
inline const char kIncompatible[] = "INCOMPATABLE unable to transfer";
inline const char kAborted[] = "Transfer ABORTED. Press any key";
inline const char kTimedOut[] = "TIMED OUT on response. Press any key";
inline const char kUnrecognized[] = "UNRECOGNIZED response from radio";
inline const char kRemoved[] = "Transfer ENDED: the serial device was removed";

// n bytes counting up from `from`: images whose every byte can be told apart.
inline std::vector<uchar> counting(int n, int from) {
    std::vector<uchar> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<uchar>(from + i);
    return v;
}

// The images of the classic small case: 38 and 97 bytes, 135 in all.
inline const std::vector<uchar> kFirst38 = counting(38, 0x01);
inline const std::vector<uchar> kSecond97 = counting(97, 0x80);

inline int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

// A pseudo-terminal for radpack's COM1; with serve(), a radio on a thread at its other end. Its
// clock is the transfer's: it runs free once the radio falls silent.
class SimulatedRadio {
  public:
    SimulatedRadio() : line_(radiosim::Line::openPty()) {}
    // A radio in `role` with these images and faults.
    static std::unique_ptr<SimulatedRadio> serving(radiosim::Role role, std::vector<uchar> first,
                                                   std::vector<uchar> second,
                                                   radiosim::Faults faults) {
        auto radio = std::make_unique<SimulatedRadio>();
        radiosim::Options o;
        o.role = role;
        o.first = std::move(first);
        o.second = std::move(second);
        o.faults = faults;
        o.settleMs = 20;
        radio->serve(o);
        return radio;
    }
    ~SimulatedRadio() {
        if (report_.valid()) report_.wait();
    }
    void serve(radiosim::Options options) {
        options.giveUpMs = 30000;  // a broken test ends instead of hanging
        opened_ = std::promise<void>();
        clock.answered();
        options.onOpen = [this] { opened_.set_value(); };
        options.onSilent = [this] { clock.fallSilent(); };
        report_ = std::async(std::launch::async,
                             [this, options] { return radiosim::serve(*line_, options); });
    }
    // Returns once the radio has seen radpack open the line.
    void waitUntilOpened() { opened_.get_future().wait(); }
    // Once radpack has closed the port: what the radio saw.
    radiosim::Report report() { return report_.get(); }
    radiosim::Line& line() { return *line_; }
    // The device radpack opens.
    SerialDevice device() const { return {line_->path(), "COM1"}; }

    VirtualClock clock;

  private:
    std::unique_ptr<radiosim::Line> line_;
    std::promise<void> opened_;
    std::future<radiosim::Report> report_;
};

class RecordingDisplay : public CloneDisplay {
  public:
    void showStatus(const char* text) override { statuses.push_back(text); }
    void showVersion(char v) override { version = v; }
    void showTotal(int t) override { total = t; }
    void showProgress(int p) override { progress.push_back(p); }

    std::vector<std::string> statuses;
    char version = 0;
    int total = -1;
    std::vector<int> progress;
};
