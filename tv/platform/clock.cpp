#include "tv/platform/clock.h"

#include <chrono>
#include <cmath>

namespace {
std::int64_t monotonicMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::uint32_t biosTicks() {
    return static_cast<std::uint32_t>(monotonicMicros() * kTicksPerSecond / 1e6);
}

int msUntilTicksElapsed(std::uint32_t startTick, std::uint32_t ticks) {
    // The deadline is the moment the tick count reaches startTick + ticks + 1 ("more than
    // `ticks` ticks have elapsed"), measured against the tick boundaries of the clock.
    const double deadlineUs = (static_cast<double>(startTick) + ticks + 1) * 1e6 / kTicksPerSecond;
    const std::int64_t now = monotonicMicros();
    // Work in the same 32-bit tick epoch as biosTicks.
    const double period = 4294967296.0 * 1e6 / kTicksPerSecond;
    double nowInEpoch = std::fmod(static_cast<double>(now), period);
    double remaining = deadlineUs - nowInEpoch;
    if (remaining < -period / 2) remaining += period;
    if (remaining <= 0) return 0;
    return static_cast<int>(std::ceil(remaining / 1000.0));
}
