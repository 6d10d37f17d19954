// How much radpack adds to a clone transfer: the largest image pair a pack can make, sent and
// received against the radio simulator at the real 4800-baud pace, side by side with a minimal
// poll-and-write loop doing the same exchange. Reported: radpack's summed reply time (from the
// radio's last byte to radpack's next) against the loop's, radpack's CPU time against the wall
// time, and the round trip of one packet without pacing; each for radpack with and without the
// transfer's trace (recorded in memory, written when the transfer has ended). The runs are Google
// Benchmark's, each timed on what it measures (the reply time, the line time a packet); the
// ratios and targets follow the table.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "link/clone_session.h"
#include "link/poll_waiter.h"
#include "link/transfer_trace.h"
#include "tools/radiosim/radio_sim.h"

namespace {

using Clock = std::chrono::steady_clock;

// The largest images: 99 labels (38 + 10 * 99) and 500 channels (97 + 12 * 500).
constexpr int kFirstCount = 1028;
constexpr int kSecondCount = 6097;
constexpr int kPackets = 1 + (kFirstCount + 15) / 16 + (kSecondCount + 15) / 16;  // 448
constexpr int kLineBytes = kPackets * 18 + 1;                                     // 8065

struct Run {
    bool ok = false;
    double wall = 0;  // seconds the program side spent in the transfer
    double cpu = 0;   // CPU seconds of the program side's thread
    radiosim::Report radio;
};

double threadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

class NullDisplay : public CloneDisplay {
    void showStatus(const char*) override {}
    void showVersion(char) override {}
    void showTotal(int) override {}
    void showProgress(int) override {}
};

std::vector<uchar> image(int size, int salt) {
    std::vector<uchar> v(size);
    for (int i = 0; i < size; ++i)
        v[i] = static_cast<uchar>(i * 31 + salt);
    return v;
}

// One transfer: the radio on a thread at a new pseudo-terminal, the program side here.
// `program` gets the slave path and returns true on success; only its transfer is timed.
using ProgramSide = std::function<bool(const std::string& device, Run& run)>;

Run transfer(radiosim::Role role, bool pace, const ProgramSide& program) {
    auto line = radiosim::Line::openPty();
    radiosim::Options o;
    o.role = role;
    o.pace = pace;
    o.settleMs = 20;
    o.giveUpMs = 30000;
    if (role == radiosim::Role::send) {
        o.first = image(kFirstCount, 1);
        o.second = image(kSecondCount, 2);
    }
    auto radio = std::async(std::launch::async, [&] { return radiosim::serve(*line, o); });
    Run run;
    run.ok = program(line->path(), run);
    run.radio = radio.get();
    run.ok = run.ok && run.radio.outcome == radiosim::Outcome::complete;
    return run;
}

// Where the traced runs write their traces.
std::string traceFolder() {
    static const std::string folder = [] {
        char templ[] = "/tmp/bench-tracesXXXXXX";
        const char* made = ::mkdtemp(templ);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

// radpack's own engine, as the transfer dialog drives it; with `traced`, as the program runs it,
// writing a trace.
bool radpackSide(bool sending, bool traced, const std::string& device, Run& run) {
    std::vector<uchar> first = image(kFirstImageSize, 1), second = image(kSecondImageSize, 2);
    NullDisplay display;
    PollWaiter waiter;
    std::unique_ptr<TransferTrace> trace;
    if (traced) {
        trace =
            std::make_unique<TransferTrace>(biosTickSource(), sending, "COM1 " + device, "bench");
        trace->writeToDirectory(traceFolder());
    }
    CloneSession session('1', first.data(), second.data(), sending ? kFirstCount : 0,
                         sending ? kSecondCount : 0, {device, "COM1"}, sending, display, waiter,
                         biosTickSource(), userBreak(), trace.get());
    if (sending) session.onDefault();  // armed; the next key starts
    const double cpu = threadCpu();
    const auto start = Clock::now();
    session.onDefault();
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpu = threadCpu() - cpu;
    return session.state() == csComplete && (!trace || trace->problem().empty());
}

// The floor: a loop that does nothing but poll, read and write.
class MinimalLine {
  public:
    explicit MinimalLine(const std::string& device) {
        fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) throw std::runtime_error("cannot open " + device);
        termios t;
        ::tcgetattr(fd_, &t);
        cfmakeraw(&t);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::tcsetattr(fd_, TCSANOW, &t);
        ::tcflush(fd_, TCIOFLUSH);
    }
    ~MinimalLine() { ::close(fd_); }
    void put(const uchar* bytes, int n) {
        if (::write(fd_, bytes, n) != n) throw std::runtime_error("write");
    }
    uchar get() {
        if (at_ == got_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 3000) != 1) throw std::runtime_error("no answer");
            got_ = static_cast<int>(::read(fd_, buffer_, sizeof buffer_));
            at_ = 0;
            if (got_ <= 0) throw std::runtime_error("line closed");
        }
        return buffer_[at_++];
    }

  private:
    int fd_;
    uchar buffer_[256];
    int at_ = 0, got_ = 0;
};

bool minimalSide(bool sending, const std::string& device, Run& run) {
    MinimalLine line(device);
    const double cpu = threadCpu();
    const auto start = Clock::now();
    bool ok = true;
    if (sending) {
        uchar packet[17] = {'h', 0, '1'};
        line.put(packet, 17);
        ok = line.get() == 'a';
        const std::vector<uchar> images[] = {image(kFirstCount, 1), image(kSecondCount, 2)};
        for (int which = 0; which < 2 && ok; ++which) {
            const auto& img = images[which];
            for (std::size_t at = 0; at < img.size() && ok; at += 16) {
                packet[0] = which == 0 ? 'd' : 'f';
                for (int i = 0; i < 16; ++i)
                    packet[1 + i] = at + i < img.size() ? img[at + i] : 0xFF;
                line.put(packet, 17);
                ok = line.get() == 'a';
            }
        }
        const uchar c = 'c';
        if (ok) line.put(&c, 1);
    } else {
        const uchar a = 'a';
        for (;;) {
            const uchar type = line.get();
            if (type == 'c') break;
            for (int i = 0; i < 16; ++i)
                line.get();
            line.put(&a, 1);
        }
    }
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpu = threadCpu() - cpu;
    return ok;
}

void row(const char* name, const Run& r) {
    const double reply = std::chrono::duration<double>(r.radio.replyTime).count();
    std::printf("  %-22s %8.3f s %10.2f ms %7d %10.1f us %8.1f ms %8.3f %%  %s\n", name, r.wall,
                reply * 1e3, r.radio.replies, r.radio.replies ? reply * 1e6 / r.radio.replies : 0.0,
                r.cpu * 1e3, r.wall > 0 ? 100.0 * r.cpu / r.wall : 0.0,
                r.ok ? "" : ("FAILED: " + r.radio.text).c_str());
}

double replySeconds(const Run& r) {
    return std::chrono::duration<double>(r.radio.replyTime).count();
}

double cpuShare(const Run& r) {
    return r.wall > 0 ? 100.0 * r.cpu / r.wall : 100;
}

constexpr int kRounds = 3;

// Paced at 4800 baud, radpack, radpack traced and the minimal loop side by side, each on a line
// of its own, so that all three meet the same machine. The iteration's time is radpack's
// summed reply time; the counters are the ratios and the CPU shares. Argument: 1 radpack sends,
// 0 it receives.
void Paced(benchmark::State& state) {
    const bool sending = state.range(0) == 1;
    const radiosim::Role role = sending ? radiosim::Role::receive : radiosim::Role::send;
    for (auto _ : state) {
        auto floorRun = std::async(std::launch::async, [&] {
            return transfer(role, true, [&](const std::string& d, Run& r) {
                return minimalSide(sending, d, r);
            });
        });
        auto tracedRun = std::async(std::launch::async, [&] {
            return transfer(role, true, [&](const std::string& d, Run& r) {
                return radpackSide(sending, true, d, r);
            });
        });
        const Run mine = transfer(role, true, [&](const std::string& d, Run& r) {
            return radpackSide(sending, false, d, r);
        });
        const Run floor = floorRun.get();
        const Run traced = tracedRun.get();
        row(sending ? "radpack sends" : "radpack receives", mine);
        row("  traced", traced);
        row(sending ? "minimal loop sends" : "minimal loop receives", floor);
        if (!(mine.ok && floor.ok && traced.ok)) state.SkipWithError("a transfer failed");
        state.SetIterationTime(replySeconds(mine));
        state.counters["reply_x"] = ratio(replySeconds(mine), replySeconds(floor));
        state.counters["traced_x"] = ratio(replySeconds(traced), replySeconds(mine));
        state.counters["cpu_%"] = cpuShare(mine);
        state.counters["loop_cpu_%"] = cpuShare(floor);
    }
}
BENCHMARK(Paced)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(kRounds)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Without pacing, one packet and its answer: the line time over the packets. Arguments: 1 radpack
// sends, 0 it receives; 0 radpack, 1 radpack traced, 2 the minimal loop.
void Unpaced(benchmark::State& state) {
    const bool sending = state.range(0) == 1;
    const radiosim::Role role = sending ? radiosim::Role::receive : radiosim::Role::send;
    const int side = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const Run r = transfer(role, false, [&](const std::string& d, Run& run) {
            return side == 2 ? minimalSide(sending, d, run)
                             : radpackSide(sending, side == 1, d, run);
        });
        if (!r.ok) state.SkipWithError("a transfer failed");
        state.SetIterationTime(std::chrono::duration<double>(r.radio.lineTime).count() / kPackets);
    }
}
BENCHMARK(Unpaced)
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const double lineSeconds = kLineBytes * 10 / 4800.0;
    std::printf(
        "Clone link benchmark: images of %d and %d bytes, %d packets, %d bytes on the line\n",
        kFirstCount, kSecondCount, kPackets, kLineBytes);
    std::printf("(line time at 4800 baud, 10 bits a byte: %.2f s)\n", lineSeconds);
    std::printf("  %-22s %10s %13s %7s %13s %11s %10s\n", "", "wall", "reply total", "replies",
                "per reply", "CPU", "CPU/wall");
    KeepingReporter reporter;
    const bool ran = runBenchmarks(argc, argv, reporter);
    std::error_code ec;
    std::filesystem::remove_all(traceFolder(), ec);
    if (!ran) return 1;

    bool pass = true;
    std::printf("\nPaced at 4800 baud, radpack and the minimal loop side by side, %d rounds:\n",
                kRounds);
    for (const bool sending : {true, false}) {
        const std::string name = sending ? "Paced/1" : "Paced/0";
        const bool ok = reporter.ms(name) > 0;
        const double replyX = reporter.counter(name, "reply_x");
        const double share = reporter.counter(name, "cpu_%");
        const double tracedX = reporter.counter(name, "traced_x");
        const bool replyMet = ok && replyX <= 1.5;
        const bool cpuMet = ok && share < 0.5;
        // The paced line sets the pace; a trace shows only as reply time, within noise.
        const bool tracedMet = ok && tracedX <= 1.5;
        pass = pass && replyMet && cpuMet && tracedMet;
        std::printf("  %s%s\n", sending ? "radpack sends" : "radpack receives",
                    ok ? "" : ": not run, or a transfer failed");
        std::printf("  -> median reply time %.2fx the minimal loop's (target 1.5x): %s\n", replyX,
                    replyMet ? "met" : "NOT MET");
        std::printf(
            "  -> median CPU %.3f %% of wall (target 0.5 %%): %s; the minimal loop needs "
            "%.3f %%\n",
            share, cpuMet ? "met" : "NOT MET", reporter.counter(name, "loop_cpu_%"));
        std::printf("  -> traced: median reply time %.2fx the untraced (target: noise, 1.5x): %s\n",
                    tracedX, tracedMet ? "met" : "NOT MET");
    }

    std::printf(
        "\nWithout pacing, one packet and its answer (line time / packets, median of 5):\n");
    for (const bool sending : {true, false}) {
        const std::string arg = sending ? "Unpaced/1/" : "Unpaced/0/";
        const double mine = reporter.ms(arg + "0") * 1e3, traced = reporter.ms(arg + "1") * 1e3,
                     floor = reporter.ms(arg + "2") * 1e3;
        std::printf(
            "  %-18s radpack %7.1f us   traced %7.1f us   minimal loop %7.1f us%s\n",
            sending ? "radpack sends" : "radpack receives", mine, traced, floor,
            mine > 0 && traced > 0 && floor > 0 ? "" : "   (not run, or a transfer FAILED)");
    }
    std::printf("\nTargets %s.\n", pass ? "met" : "NOT met");
    return 0;
}
