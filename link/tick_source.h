// The time base of the transfer's limits and the sleeps that wait for them. The program's is the
// BIOS tick on the monotonic clock (core/clock.h), its waits sleeping in the waiter's poll on the
// line and the terminal together; a test can put a virtual clock in its place, so that a radio
// that never answers costs no real seconds.
#pragma once

#include <cstdint>

#include "link/line_waiter.h"

class TickSource {
  public:
    virtual ~TickSource() = default;
    // The tick count, 18.2 a second, wrapping in 32 bits like the BIOS count.
    virtual std::uint32_t ticks() = 0;
    // Milliseconds until more than `limit` ticks have passed since `start`; 0 once they have.
    virtual int msUntilElapsed(std::uint32_t start, std::uint32_t limit) = 0;
    // Sleeps in `waiter` on `fd` (LineWaiter::wait) for at most `ms` milliseconds of this clock.
    virtual WaitResult wait(LineWaiter& waiter, int fd, int ms) = 0;
    // Sleeps `ms` milliseconds of this clock, watching nothing.
    virtual void sleep(int ms) = 0;
    // Milliseconds of this clock since an arbitrary start, for the times in a transfer's trace.
    virtual std::int64_t milliseconds() = 0;
};

// The program's clock.
TickSource& biosTickSource();
