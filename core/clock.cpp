/*
 * Turns a microsecond reading into tick counts and waiting times; the two functions that take no
 * reading use the steady clock and hand it to the same arithmetic.
 */
#include "core/clock.h"

#include <chrono>
#include <cmath>

namespace {
std::int64_t monotonicMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::int64_t ticksAtMicros(std::int64_t micros) {
    return static_cast<std::int64_t>(std::floor(micros * (kTicksPerSecond / 1e6)));
}

int msUntilTicksElapsedAt(std::int64_t micros, std::uint32_t startTick, std::uint32_t ticks) {
    const std::int64_t nowTicks = ticksAtMicros(micros);
    // Elapsed in unsigned 32-bit arithmetic, as the BIOS count is compared.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(nowTicks) - startTick;
    if (elapsed > ticks) return 0;
    const std::int64_t deadlineTick = nowTicks + (static_cast<std::int64_t>(ticks) + 1 - elapsed);
    // Both roundings go up, so a wait never ends before the tick. At 0 us with startTick 0 and
    // ticks 0 the deadline is tick 1, at 54926 us, which gives 55 ms.
    const double remainingUs = std::ceil(deadlineTick * (1e6 / kTicksPerSecond)) - micros;
    if (remainingUs <= 0) return 0;
    return static_cast<int>(std::ceil(remainingUs / 1000.0));
}

std::uint32_t biosTicks() {
    return static_cast<std::uint32_t>(ticksAtMicros(monotonicMicros()));
}

int msUntilTicksElapsed(std::uint32_t startTick, std::uint32_t ticks) {
    return msUntilTicksElapsedAt(monotonicMicros(), startTick, ticks);
}
