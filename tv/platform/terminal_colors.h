// How a DOS colour attribute shows on a terminal with 16, 8 or no colours.
#pragma once

#include "core/types.h"

enum class ColorDepth { none, eight, sixteen };

struct CellStyle {
    // Curses colour numbers (0-15 foreground, 0-7 background); unused without colours.
    short fg = 7;
    short bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    // The text cannot be seen (black on black on a monochrome screen): show a blank.
    bool hidden = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

CellStyle cellStyle(uchar attr, ColorDepth depth);
