// How a DOS colour attribute shows on a terminal with 256, 16, 8 or no colours.
#pragma once

#include "core/types.h"

// palette256: the terminal's 256-colour palette holds the screen adapter's own 16 colours, so
// light grey is the adapter's grey and not the near-white that many terminals give colour 7
// (on which the white frames of the grey dialogs could hardly be seen).
enum class ColorDepth { none, eight, sixteen, palette256 };

struct CellStyle {
    // Curses colour numbers (0-15 foreground, 0-7 background; 16-255 with palette256); unused
    // without colours.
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
