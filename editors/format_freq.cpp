/*
 * Cuts hertz down to kilohertz text without rounding: 2182059 becomes "2182.05", and 2182009
 * becomes "2182".
 */
#include "editors/format_freq.h"

#include <cstdio>

void format_freq(char* dest, ulong32 hz) {
    const unsigned long khz = hz / 1000;
    const unsigned tens = hz % 1000 / 10;
    if (tens != 0)
        std::snprintf(dest, freqTextSize, "%lu.%02u", khz, tens);
    else
        std::snprintf(dest, freqTextSize, "%lu", khz);
}
