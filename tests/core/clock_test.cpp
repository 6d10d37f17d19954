// The BIOS-tick time base of the transfer time limits.
#include "core/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(BiosTicks, CountAbout18Point2ASecond) {
    const std::uint32_t start = biosTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    const std::uint32_t elapsed = biosTicks() - start;
    EXPECT_GE(elapsed, 9u);
    EXPECT_LE(elapsed, 11u);
}

TEST(BiosTicks, ALimitEndsWhenMoreThanItsTicksHavePassed) {
    const std::uint32_t now = biosTicks();
    // "More than 40 ticks": between 40 and 41 ticks from a start within the current tick.
    const int ms = msUntilTicksElapsed(now, 40);
    EXPECT_GT(ms, 40 * 1000 / kTicksPerSecond - 60);
    EXPECT_LE(ms, 41 * 1000 / kTicksPerSecond + 1);
    EXPECT_EQ(msUntilTicksElapsed(now - 41, 40), 0);
    // A start "after" now is, in 32-bit unsigned arithmetic, long past.
    EXPECT_EQ(msUntilTicksElapsed(now + 5, 40), 0);
    // Waiting out the returned time reaches the limit.
    const std::uint32_t start = biosTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(msUntilTicksElapsed(start, 2)));
    EXPECT_GT(biosTicks() - start, 2u);
    EXPECT_EQ(msUntilTicksElapsed(start, 2), 0);
}

}  // namespace
