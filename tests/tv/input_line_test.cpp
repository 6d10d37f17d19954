// TInputLine: typing in insert and overwrite mode, the selection, a full buffer, scrolling,
// the mouse, the data record and persistence.
#include "tv/input_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tv/control_dialog.h"

namespace {

class InputLineTest : public ControlDialogTest {
  protected:
    // A line of `width` cells holding at most bufferSize - 1 characters, and a second control
    // for the focus to move to.
    void build(int width, int bufferSize) {
        line = new TInputLine(TRect(2, 2, 2 + width, 3), bufferSize);
        dialog->insert(line);
        other = new TInputLine(TRect(2, 4, 12, 5), 10);
        dialog->insert(other);
        run();
    }
    void setText(const char* s) {
        std::array<char, 64> rec{};
        std::strncpy(rec.data(), s, rec.size() - 1);
        line->setData(rec.data());
        ui.event(TEvent{});  // let the loop redraw
    }

    TInputLine* line = nullptr;
    TInputLine* other = nullptr;
};

TEST_F(InputLineTest, TypesInInsertModeAndMovesTheCursor) {
    build(20, 30);
    ui.text("abcd");
    ui.key(kbLeft);
    ui.key(kbLeft);
    ui.text("X");
    EXPECT_EQ(line->data, "abXcd");
    EXPECT_EQ(line->curPos, 3);
    EXPECT_EQ(text(line), " abXcd              ");
    EXPECT_EQ(cursorIn(line), (TPoint{4, 0}));
    EXPECT_TRUE(ui.cursorVisible());
    EXPECT_FALSE(ui.backend().blockCursor());
    ui.key(kbHome);
    ui.text("<");
    ui.key(kbEnd);
    ui.text(">");
    EXPECT_EQ(line->data, "<abXcd>");
}

TEST_F(InputLineTest, CtrlArrowsMoveByWords) {
    build(20, 30);
    ui.text("one two  three");
    ui.key(kbCtrlLeft);
    EXPECT_EQ(line->curPos, 9);
    ui.key(kbCtrlLeft);
    EXPECT_EQ(line->curPos, 4);
    ui.key(kbCtrlLeft);
    EXPECT_EQ(line->curPos, 0);
    ui.key(kbCtrlRight);
    EXPECT_EQ(line->curPos, 4);
    ui.key(kbCtrlRight, kbLeftShift);
    EXPECT_EQ(line->selStart, 4);
    EXPECT_EQ(line->selEnd, 9);
}

TEST_F(InputLineTest, InsTogglesOverwriteModeAndTheCursorShape) {
    build(20, 30);
    ui.text("abcd");
    ui.key(kbHome);
    ui.key(kbIns);
    EXPECT_TRUE(line->overwriting());
    EXPECT_TRUE(line->getState(sfCursorIns));
    EXPECT_TRUE(ui.backend().blockCursor());
    ui.text("XY");
    EXPECT_EQ(line->data, "XYcd");
    // Past the end, overwriting appends.
    ui.key(kbEnd);
    ui.text("Z");
    EXPECT_EQ(line->data, "XYcdZ");
    ui.key(kbIns);
    EXPECT_FALSE(line->overwriting());
    EXPECT_FALSE(ui.backend().blockCursor());
    ui.key(kbHome);
    ui.text("-");
    EXPECT_EQ(line->data, "-XYcdZ");
}

TEST_F(InputLineTest, TheFirstKeyAfterSetDataReplacesTheWholeTextInBothModes) {
    build(20, 30);
    setText("hello");
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 5);
    EXPECT_EQ(line->curPos, 5);
    ui.text("x");
    EXPECT_EQ(line->data, "x");
    ui.key(kbIns);
    setText("world");
    ui.text("y");
    EXPECT_EQ(line->data, "y");
    EXPECT_EQ(line->selStart, line->selEnd);
}

TEST_F(InputLineTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    build(20, 30);
    ui.text("abcdef");
    ui.key(kbLeft);
    ui.key(kbLeft, kbLeftShift);
    ui.key(kbLeft, kbLeftShift);
    EXPECT_EQ(line->selStart, 3);
    EXPECT_EQ(line->selEnd, 5);
    // The selected cells ("de") take the selection colour.
    EXPECT_NE(attrAt(line, 4), attrAt(line, 3));
    EXPECT_EQ(attrAt(line, 4), attrAt(line, 5));
    EXPECT_NE(attrAt(line, 5), attrAt(line, 6));
    // The selection keeps its far end while it shrinks.
    ui.key(kbRight, kbLeftShift);
    EXPECT_EQ(line->selStart, 4);
    EXPECT_EQ(line->selEnd, 5);
    ui.key(kbIns);  // overwrite mode must not eat the character after the selection
    ui.text("Z");
    EXPECT_EQ(line->data, "abcdZf");
    // A move without Shift drops the selection.
    ui.key(kbHome, kbLeftShift);
    EXPECT_LT(line->selStart, line->selEnd);
    ui.key(kbRight);
    EXPECT_EQ(line->selStart, line->selEnd);
}

TEST_F(InputLineTest, BackspaceAndDelAtTheEnds) {
    build(20, 30);
    ui.text("abc");
    ui.key(kbDel);  // at the end: nothing to delete
    EXPECT_EQ(line->data, "abc");
    ui.key(kbBack);
    EXPECT_EQ(line->data, "ab");
    ui.key(kbHome);
    ui.key(kbBack);  // at the start: nothing to delete
    EXPECT_EQ(line->data, "ab");
    ui.key(kbDel);
    EXPECT_EQ(line->data, "b");
    EXPECT_EQ(line->curPos, 0);
    // With a selection both delete it.
    setText("hello");
    ui.key(kbDel);
    EXPECT_EQ(line->data, "");
    setText("hello");
    ui.key(kbBack);
    EXPECT_EQ(line->data, "");
}

TEST_F(InputLineTest, AFullBufferRefusesTheKeyAndLosesNothing) {
    build(20, 5);  // 4 characters
    EXPECT_EQ(line->maxLen, 4);
    EXPECT_EQ(line->dataSize(), 5);
    ui.text("abcdef");
    EXPECT_EQ(line->data, "abcd");
    ui.key(kbHome);
    ui.text("Z");
    EXPECT_EQ(line->data, "abcd");
    EXPECT_EQ(line->curPos, 0);
    // Overwriting keeps the length, so it still works; past the end it is refused too.
    ui.key(kbIns);
    ui.text("Z");
    EXPECT_EQ(line->data, "Zbcd");
    ui.key(kbEnd);
    ui.text("Y");
    EXPECT_EQ(line->data, "Zbcd");
}

TEST_F(InputLineTest, ALongTextScrollsWithArrowMarkers) {
    build(10, 30);  // 8 characters visible between the marker cells
    ui.text("abcdefghijkl");
    EXPECT_EQ(line->firstPos, 4);
    EXPECT_EQ(text(line), "◄efghijkl ");
    EXPECT_EQ(cursorIn(line), (TPoint{9, 0}));
    ui.key(kbHome);
    EXPECT_EQ(line->firstPos, 0);
    EXPECT_EQ(text(line), " abcdefgh►");
    EXPECT_EQ(cursorIn(line), (TPoint{1, 0}));
    // The cursor may stand on the marker cell, after the last character shown.
    for (int i = 0; i < 8; ++i)
        ui.key(kbRight);
    EXPECT_EQ(line->firstPos, 0);
    EXPECT_EQ(cursorIn(line), (TPoint{9, 0}));
    ui.key(kbRight);
    EXPECT_EQ(line->firstPos, 1);
    EXPECT_EQ(text(line), "◄bcdefghi►");
    // Clicking the right arrow scrolls the text.
    clickOn(line, 9);
    EXPECT_EQ(line->firstPos, 2);
    // Unfocused, the line shows its start and no left arrow.
    ui.key(kbTab);
    EXPECT_EQ(text(line), " abcdefgh►");
}

TEST_F(InputLineTest, MouseClickPlacesTheCursorAndDragSelects) {
    build(20, 30);
    ui.text("abcdef");
    clickOn(line, 3);  // on 'c'
    EXPECT_EQ(line->curPos, 2);
    EXPECT_EQ(line->selStart, line->selEnd);
    ui.drag(line->makeGlobal({2, 0}), line->makeGlobal({5, 0}));
    EXPECT_EQ(line->selStart, 1);
    EXPECT_EQ(line->selEnd, 4);
    ui.text("X");
    EXPECT_EQ(line->data, "aXef");
    const TPoint p = line->makeGlobal({1, 0});
    ui.doubleClick(p.x, p.y);
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 4);
}

TEST_F(InputLineTest, EnterTabAndEscAreLeftToTheDialog) {
    build(20, 30);
    ui.text("ab");
    ui.key(kbTab);
    EXPECT_TRUE(other->getState(sfFocused));
    // Tabbing in selects the whole text.
    ui.key(kbShiftTab);
    EXPECT_EQ(line->selEnd, 2);
    ui.key(kbEsc);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(result, cmCancel);
    EXPECT_EQ(line->data, "ab");
}

TEST_F(InputLineTest, DataRecordIsTheZeroPaddedBuffer) {
    build(20, 8);
    ui.text("abc");
    std::array<char, 8> rec;
    rec.fill('\x55');
    line->getData(rec.data());
    EXPECT_EQ(std::string(rec.data(), rec.size()), std::string("abc\0\0\0\0\0", 8));
    // An unterminated record gives at most maxLen characters.
    rec.fill('q');
    line->setData(rec.data());
    EXPECT_EQ(line->data, "qqqqqqq");
}

TEST(InputLineStream, WritesAndReadsItsTextAndPositions) {
    TInputLine line(TRect(1, 2, 21, 3), 30);
    line.data = "client";
    line.curPos = 3;
    line.selStart = 1;
    line.selEnd = 4;
    omemstream os;
    os << static_cast<TStreamable*>(&line);
    ASSERT_TRUE(os.good());

    imemstream is(os.bytes());
    TInputLine* back = nullptr;
    is >> back;
    ASSERT_TRUE(is.good());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data, "client");
    EXPECT_EQ(back->maxLen, 29);
    EXPECT_EQ(back->curPos, 3);
    EXPECT_EQ(back->selStart, 1);
    EXPECT_EQ(back->selEnd, 4);
    EXPECT_EQ(back->getBounds(), TRect(1, 2, 21, 3));
    delete back;
}

TEST(InputLineStream, ATextLongerThanItsLineFailsTheRead) {
    TInputLine line(TRect(0, 0, 10, 1), 30);
    line.data = "too long here";
    line.maxLen = 4;
    omemstream os;
    os << static_cast<TStreamable*>(&line);
    imemstream is(os.bytes());
    TInputLine* back = nullptr;
    is >> back;
    EXPECT_FALSE(is.good());
    EXPECT_EQ(back, nullptr);
}

}  // namespace
