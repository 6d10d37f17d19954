// DOS attributes on terminals with 256, 16, 8 and no colours.
#include "tv/platform/terminal_colors.h"

#include <gtest/gtest.h>

namespace {

// Curses colour numbers.
constexpr short black = 0, red = 1, green = 2, yellow = 3, blue = 4, magenta = 5, cyan = 6,
                white = 7, bright = 8;

CellStyle style(short fg, short bg, bool bold = false, bool blink = false) {
    CellStyle s;
    s.fg = fg;
    s.bg = bg;
    s.bold = bold;
    s.blink = blink;
    return s;
}

TEST(TerminalColors, SixteenColoursUseTheBrightOnes) {
    EXPECT_EQ(cellStyle(0x07, ColorDepth::sixteen), style(white, black));
    EXPECT_EQ(cellStyle(0x1E, ColorDepth::sixteen), style(yellow + bright, blue));
    EXPECT_EQ(cellStyle(0x3F, ColorDepth::sixteen), style(white + bright, cyan));
    EXPECT_EQ(cellStyle(0x08, ColorDepth::sixteen), style(black + bright, black));
    EXPECT_EQ(cellStyle(0x74, ColorDepth::sixteen), style(red, white));
    EXPECT_EQ(cellStyle(0x2A, ColorDepth::sixteen), style(green + bright, green));
    EXPECT_EQ(cellStyle(0x6D, ColorDepth::sixteen), style(magenta + bright, yellow));
    EXPECT_EQ(cellStyle(0xCF, ColorDepth::sixteen), style(white + bright, red, false, true));
}

// With 256 colours the adapter's own colours are used: its grey is a mid grey on which bright
// white (the grey dialogs' frames) stands out, whatever the terminal makes of colour 7.
TEST(TerminalColors, TwoHundredFiftySixColoursAreTheAdaptersOwn) {
    const struct {
        uchar attr;
        short fg, bg;
    } cases[] = {
        {0x7F, 231, 248},  // bright white on light grey: a dialog's frame
        {0x1E, 227, 19},   // yellow on blue
        {0x30, 16, 37},    // black on cyan
        {0x08, 240, 16},   // dark grey on black
        {0x46, 130, 124},  // brown on red
        {0xDA, 83, 127},   // light green on magenta, blinking
    };
    for (const auto& c : cases) {
        const CellStyle s = cellStyle(c.attr, ColorDepth::palette256);
        EXPECT_EQ(s.fg, c.fg) << int(c.attr);
        EXPECT_EQ(s.bg, c.bg) << int(c.attr);
        EXPECT_FALSE(s.bold);
        EXPECT_EQ(s.blink, (c.attr & 0x80) != 0);
    }
}

TEST(TerminalColors, EightColoursShowBrightAsBold) {
    EXPECT_EQ(cellStyle(0x07, ColorDepth::eight), style(white, black));
    EXPECT_EQ(cellStyle(0x1E, ColorDepth::eight), style(yellow, blue, true));
    EXPECT_EQ(cellStyle(0x08, ColorDepth::eight), style(black, black, true));
    EXPECT_EQ(cellStyle(0xCF, ColorDepth::eight), style(white, red, true, true));
}

TEST(TerminalColors, MonochromeUsesReverseUnderlineAndBold) {
    const struct {
        uchar attr;
        bool bold, reverse, underline, hidden;
    } cases[] = {
        {0x07, false, false, false, false}, {0x0F, true, false, false, false},
        {0x70, false, true, false, false},  {0x78, false, true, false, false},
        {0x01, false, false, true, false},  {0x09, true, false, true, false},
        {0x00, false, false, false, true},  {0x08, false, false, false, false},
    };
    for (const auto& c : cases) {
        const CellStyle s = cellStyle(c.attr, ColorDepth::none);
        EXPECT_EQ(s.bold, c.bold) << int(c.attr);
        EXPECT_EQ(s.reverse, c.reverse) << int(c.attr);
        EXPECT_EQ(s.underline, c.underline) << int(c.attr);
        EXPECT_EQ(s.hidden, c.hidden) << int(c.attr);
    }
}

}  // namespace
