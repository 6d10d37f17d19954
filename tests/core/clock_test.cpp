// The BIOS-tick time base of the transfer time limits: its arithmetic on given times, and the
// program's clock following the monotonic one.
#include "core/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr double kMicrosPerTick = 1e6 / kTicksPerSecond;  // 54925.4

TEST(BiosTicks, CountAbout18Point2ASecond) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},          {54925, 0},
        {54926, 1},      {1000000, 18},
        {10000000, 182}, {3600LL * 1000000, 65543},  // an hour, as the BIOS counts it
    };
    for (const auto& [micros, ticks] : cases)
        EXPECT_EQ(ticksAtMicros(micros), ticks) << micros;
}

TEST(BiosTicks, ALimitEndsWhenMoreThanItsTicksHavePassed) {
    // Half-way through a tick near the 32-bit wrap, so that the limits are taken across it.
    const std::int64_t tick = (std::int64_t{1} << 32) - 3;
    const std::int64_t now = static_cast<std::int64_t>((tick + 0.5) * kMicrosPerTick);
    const auto start = static_cast<std::uint32_t>(tick);
    // "More than 40 ticks": the rest of this tick and 40 more.
    EXPECT_EQ(msUntilTicksElapsedAt(now, start, 40), 2225);     // 40.5 ticks
    EXPECT_EQ(msUntilTicksElapsedAt(now, start - 40, 40), 28);  // the rest of this tick
    EXPECT_EQ(msUntilTicksElapsedAt(now, start - 41, 40), 0);
    // A start "after" now is, in 32-bit unsigned arithmetic, long past.
    EXPECT_EQ(msUntilTicksElapsedAt(now, start + 5, 40), 0);
    // Just before the next tick there is still a millisecond to wait.
    const std::int64_t late = static_cast<std::int64_t>((tick + 1) * kMicrosPerTick) - 1;
    EXPECT_EQ(msUntilTicksElapsedAt(late, start - 40, 40), 1);
}

TEST(BiosTicks, TheProgramsClockReachesTheLimitItGives) {
    const std::uint32_t start = biosTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(msUntilTicksElapsed(start, 1)));
    EXPECT_GT(biosTicks() - start, 1u);
    EXPECT_LE(biosTicks() - start, 60u) << "the count runs at 18.2 a second, not faster";
    EXPECT_EQ(msUntilTicksElapsed(start, 1), 0);
}

}  // namespace
