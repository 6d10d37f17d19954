// The transfer's clock in virtual time. It stands still while the radio is at work, so that a
// slow radio (a loaded machine, a sanitizer) never runs into a limit, and once the radio has
// fallen silent for good (fallSilent(), from any thread) every wait reaches its deadline at once:
// the limits of a radio that never answers are counted exactly and cost no real time. It starts
// just before the 32-bit wrap of the tick count, so every limit is also taken across it.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/clock.h"
#include "link/tick_source.h"

class VirtualClock : public TickSource {
  public:
    // Until the radio falls silent, a wait sleeps in the waiter in slices this long, looking
    // between them whether it has; a wait that goes on longer than kGiveUpMs of real time ends
    // as if its time had run out, so that a broken test fails instead of hanging.
    static constexpr int kSliceMs = 10;
    static constexpr int kGiveUpMs = 20000;

    std::uint32_t ticks() override { return static_cast<std::uint32_t>(ticksAtMicros(micros_)); }

    int msUntilElapsed(std::uint32_t start, std::uint32_t limit) override {
        return msUntilTicksElapsedAt(micros_, start, limit);
    }

    WaitResult wait(LineWaiter& waiter, int fd, int ms) override {
        for (int waited = 0; !silent_; waited += kSliceMs) {
            const WaitResult r = waiter.wait(fd, kSliceMs);
            if (r != WaitResult::timeout) return r;
            if (waited >= kGiveUpMs) break;
        }
        // What had come before the radio fell silent is still taken.
        pollfd p{fd, POLLIN, 0};
        if (fd >= 0 && ::poll(&p, 1, 0) == 1) return WaitResult::ready;
        advance(ms);
        return WaitResult::timeout;
    }

    void sleep(int ms) override {
        if (!silent_) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        advance(ms);
    }

    std::int64_t milliseconds() override { return micros_ / 1000; }

    // From now on nothing comes from the other side: each wait's time runs out at once.
    void fallSilent() { silent_ = true; }
    // The other side answers again (a new transfer): waits wait for it.
    void answered() { silent_ = false; }

    // Virtual seconds since the clock was made.
    double seconds() const { return (micros_ - kStartMicros) / 1e6; }

  private:
    // 2^32 - 100 ticks.
    static constexpr std::int64_t kStartMicros =
        static_cast<std::int64_t>((4294967296.0 - 100) * (1e6 / kTicksPerSecond));

    void advance(int ms) { micros_ += std::int64_t{ms} * 1000; }

    std::atomic<bool> silent_{false};
    std::int64_t micros_ = kStartMicros;  // moved by the transfer's thread only
};
