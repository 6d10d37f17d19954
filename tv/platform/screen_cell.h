// One character cell of the screen: a code page 437 character and a DOS colour attribute
// (foreground in bits 0-3, background in bits 4-6, blink in bit 7).
#pragma once

#include "core/types.h"

struct TScreenCell {
    uchar ch = ' ';
    uchar attr = 0x07;
    friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};
