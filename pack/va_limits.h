// The values a version A radio can hold in a channel and a transmit band: the one place for the
// ranges that the editors accept, that import checks, that a new pack's band spans and that the
// memory image announces to the radio.
#pragma once

#include "core/types.h"

// Channel numbers.
constexpr short va_channel_min = 1;
constexpr short va_channel_max = 9999;

// Frequencies in Hz: receive from va_rx_freq_min, transmit (when not 0, disabled) from
// va_tx_freq_min, both up to va_freq_max.
constexpr ulong32 va_rx_freq_min = 500000;
constexpr ulong32 va_tx_freq_min = 1600000;
constexpr ulong32 va_freq_max = 26000000;

// Transmit band edges: the transmit range, and a new pack's only band.
constexpr ulong32 va_band_min = va_tx_freq_min;
constexpr ulong32 va_band_max = va_freq_max;
