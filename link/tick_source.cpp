/*
 * Runs the transfer's limits on the BIOS tick count and its trace times on the steady clock,
 * through one shared object.
 */
#include "link/tick_source.h"

#include <chrono>
#include <thread>

#include "core/clock.h"

namespace {
class BiosTickSource : public TickSource {
  public:
    std::uint32_t ticks() override { return biosTicks(); }
    int msUntilElapsed(std::uint32_t start, std::uint32_t limit) override {
        return msUntilTicksElapsed(start, limit);
    }
    WaitResult wait(LineWaiter& waiter, int fd, int ms) override { return waiter.wait(fd, ms); }
    void sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Setting the system time does not move this clock, so a difference between two calls stays
    // true.
    std::int64_t milliseconds() override {
        using namespace std::chrono;
        return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch())
            .count();
    }
};
}  // namespace

TickSource& biosTickSource() {
    static BiosTickSource clock;
    return clock;
}
