#include "tv/platform/terminal_colors.h"

namespace {
// DOS orders the colours blue, green, cyan, red, magenta, brown; curses red, green, yellow,
// blue, magenta, cyan.
constexpr short kCursesColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The adapter's 16 colours (0/170/255 and the brown's 85) as the nearest entries of the
// 256-colour palette's colour cube and grey ramp.
constexpr short kPalette256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                   240, 63, 83, 87, 203, 207, 227, 231};
}  // namespace

CellStyle cellStyle(uchar attr, ColorDepth depth) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    CellStyle style;
    style.blink = (attr & 0x80) != 0;
    switch (depth) {
        case ColorDepth::palette256:
            style.fg = kPalette256[fg];
            style.bg = kPalette256[bg];
            break;
        case ColorDepth::sixteen:
            style.fg = static_cast<short>(kCursesColor[fg & 7] + (fg & 8));
            style.bg = kCursesColor[bg];
            break;
        case ColorDepth::eight:
            style.fg = kCursesColor[fg & 7];
            style.bg = kCursesColor[bg];
            style.bold = (fg & 8) != 0;
            break;
        case ColorDepth::none:
            // Much as a monochrome adapter shows it: a background is reverse video, colour 1
            // is underlined, the intensity bit is bold (dark grey stays plain) and black on
            // black is invisible.
            style.reverse = bg != 0;
            style.underline = bg == 0 && (fg & 7) == 1;
            style.bold = (fg & 8) != 0 && (fg & 7) != 0;
            style.hidden = bg == 0 && fg == 0;
            break;
    }
    return style;
}
