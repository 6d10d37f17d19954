// The time base of all transfer time limits: the BIOS tick, 18.2 a second, counted on the
// monotonic clock so that changes of the wall clock never shorten or stretch a wait.
#pragma once

#include <cstdint>

constexpr double kTicksPerSecond = 1193180.0 / 65536.0;  // 18.2065 ticks a second

// Ticks since an arbitrary start, wrapping in 32 bits like the BIOS count.
std::uint32_t biosTicks();
// Milliseconds until more than `ticks` ticks have passed since `startTick`, that is until the
// count reaches startTick + ticks + 1 (0 when it has). Correct across the 32-bit wrap.
int msUntilTicksElapsed(std::uint32_t startTick, std::uint32_t ticks);

// The same two on a clock that reads `micros` microseconds now, for a clock other than the
// monotonic one (a test's virtual clock): the unwrapped tick count, whose low 32 bits are the
// BIOS count, and the milliseconds until the limit.
std::int64_t ticksAtMicros(std::int64_t micros);
int msUntilTicksElapsedAt(std::int64_t micros, std::uint32_t startTick, std::uint32_t ticks);
