// Building a line of cells.
#include <gtest/gtest.h>

#include "tv/draw_buffer.h"

namespace {
// Collects the characters of n cells starting at from, leaving out their attributes, which the
// tests check cell by cell.
std::string chars(const TDrawBuffer& b, int from, int n) {
    std::string s;
    for (int i = from; i < from + n; ++i)
        s += static_cast<char>(b.cell(i).ch);
    return s;
}
}  // namespace

TEST(DrawBuffer, MoveCStrHighlightsBetweenTildes) {
    TDrawBuffer b;
    // The low byte, 0x70, colours plain text and the high byte, 0x4F, the text between tildes. The
    // tildes take no cells, so six characters fill four.
    const int n = b.moveCStr(2, "E~x~it", 0x4F70);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(chars(b, 2, 4), "Exit");
    EXPECT_EQ(b.cell(2).attr, 0x70);
    EXPECT_EQ(b.cell(3).attr, 0x4F);
    EXPECT_EQ(b.cell(4).attr, 0x70);
    EXPECT_EQ(cstrlen("E~x~it"), 4);
}

TEST(DrawBuffer, ZeroKeepsCharactersOrAttributes) {
    TDrawBuffer b;
    b.moveChar(0, 'a', 0x1E, 5);
    b.moveChar(1, 0, 0x70, 2);  // colour only
    b.moveStr(3, "xy", 0);      // characters only
    EXPECT_EQ(chars(b, 0, 5), "aaaxy");
    EXPECT_EQ(b.cell(0).attr, 0x1E);
    EXPECT_EQ(b.cell(1).attr, 0x70);
    EXPECT_EQ(b.cell(2).attr, 0x70);
    EXPECT_EQ(b.cell(3).attr, 0x1E);
}

TEST(DrawBuffer, GrowsForWideViewsAndReadsBlankBeyond) {
    TDrawBuffer b;
    b.moveChar(0, '-', 0x07, 2000);
    EXPECT_EQ(b.cell(1999).ch, '-');
    EXPECT_EQ(b.cell(5000).ch, ' ');
    EXPECT_EQ(b.moveStr(0, "abcdef", 0x07, 3), 3);
    // The limit of 3 stops the copy after "abc", so cell 3 keeps its earlier dash.
    EXPECT_EQ(chars(b, 0, 4), "abc-");
}
