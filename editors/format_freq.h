// The text a frequency is shown in: kilohertz with two decimals when the 10 Hz digits are not
// both zero, else whole kilohertz ("2182.05", "2182", "0"). Units of hertz are never shown.
#pragma once

#include "core/types.h"

// Room for the text of any 32-bit frequency ("4294967.29") and its terminating zero.
constexpr int freqTextSize = 11;

// Writes the text of `hz` into dest, which holds at least freqTextSize bytes.
void format_freq(char* dest, ulong32 hz);
