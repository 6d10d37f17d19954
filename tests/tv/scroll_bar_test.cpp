// TScrollBar: drawing, the mouse areas (arrows, page areas, thumb), the keys of vertical and
// horizontal bars, and the broadcasts that tell the owner about clicks and changes.
#include "tv/scroll_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "support/command_recorder.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/control_test_support.h"
#include "tv/dialog.h"
#include "tv/window.h"

namespace {

using ::testing::ElementsAre;

class ScrollBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog = new TDialog(TRect(0, 0, 40, 14), "Bars");
        recorder = new CommandRecorder(evBroadcast);
        dialog->insert(recorder);
        // A vertical bar of 10 cells: arrows at rows 0 and 9, thumb cells 1..8.
        vbar = new TScrollBar(TRect(37, 2, 38, 12));
        vbar->setParams(0, 0, 20, 5, 1);
        dialog->insert(vbar);
        // A horizontal bar of 12 cells that takes the focus, as a value input does.
        hbar = new TScrollBar(TRect(2, 2, 14, 3));
        hbar->setParams(1, 1, 10, 10, 1);
        hbar->options |= ofSelectable;
        dialog->insert(hbar);
        app.insertWindow(dialog);
        ui.start([this] { app.run(); });
    }
    void TearDown() override {
        ui.command(cmQuit);
        ui.finish();
    }

    TPoint cell(TView* v, int x, int y) { return v->makeGlobal({x, y}); }
    void clickOn(TView* v, int x, int y) {
        const TPoint p = cell(v, x, y);
        ui.click(p.x, p.y);
    }
    // The characters of the vertical bar, top to bottom, and of the horizontal one.
    std::string column(TView* v) { return shownCells(ui, v, 0, 0, v->size.y, true); }
    std::string line(TView* v) { return shownCells(ui, v, 0, 0, v->size.x); }

    UiHarness ui;
    TApplication app;
    TDialog* dialog;
    CommandRecorder* recorder;
    TScrollBar* vbar;
    TScrollBar* hbar;
};

TEST_F(ScrollBarTest, DrawsArrowsTrackAndThumbAtTheValue) {
    EXPECT_EQ(column(vbar), "\x1E\xFE\xB1\xB1\xB1\xB1\xB1\xB1\xB1\x1F");
    EXPECT_EQ(line(hbar), "\x11\xFE\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\x10");
    vbar->setValue(20);
    ui.command(cmValid);  // one more pass of the loop, so the screen is flushed
    EXPECT_EQ(column(vbar), "\x1E\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xFE\x1F");
    // The arrows and the thumb have their own colours from the page area's.
    const TPoint arrow = cell(vbar, 0, 0), page = cell(vbar, 0, 3);
    EXPECT_EQ(ui.attr(arrow.x, arrow.y), vbar->getColor(2) & 0xFF);
    EXPECT_EQ(ui.attr(page.x, page.y), vbar->getColor(1) & 0xFF);
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndPageAreasStepAndAreBroadcast) {
    clickOn(vbar, 0, 9);  // down arrow
    EXPECT_EQ(vbar->value, 1);
    clickOn(vbar, 0, 6);  // page below the thumb
    EXPECT_EQ(vbar->value, 6);
    clickOn(vbar, 0, 1);  // page above the thumb (now at row 3)
    EXPECT_EQ(vbar->value, 1);
    clickOn(vbar, 0, 0);  // up arrow
    EXPECT_EQ(vbar->value, 0);
    clickOn(vbar, 0, 0);  // already at the top: clicked, but nothing changes
    EXPECT_EQ(vbar->value, 0);

    EXPECT_EQ(recorder->infos(cmScrollBarClicked).size(), 5u);
    EXPECT_THAT(recorder->infos(cmScrollBarChanged), ElementsAre(vbar, vbar, vbar, vbar));
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsTheValueByPosition) {
    const TPoint thumb = cell(vbar, 0, 1);
    ui.drag(thumb, cell(vbar, 0, 8));
    EXPECT_EQ(vbar->value, 20);
    ui.drag(cell(vbar, 0, 8), cell(vbar, 0, 4));
    EXPECT_EQ(vbar->value, 9);
    EXPECT_EQ(column(vbar)[4], '\xFE');
    // Let go far away from the bar: the thumb goes back and the value stays.
    ui.drag(cell(vbar, 0, 4), cell(vbar, -10, 4));
    EXPECT_EQ(vbar->value, 9);
    EXPECT_EQ(column(vbar)[4], '\xFE');
    EXPECT_THAT(recorder->infos(cmScrollBarChanged), ElementsAre(vbar, vbar));
}

TEST_F(ScrollBarTest, HorizontalBarKeys) {
    struct Case {
        ushort key;
        int expected;
    };
    // Range 1..10, page step 10, arrow step 1, starting at 1.
    const Case cases[] = {
        {kbRight, 2}, {kbRight, 3},      {kbLeft, 2},     {kbEnd, 10}, {kbLeft, 9},
        {kbHome, 1},  {kbCtrlRight, 10}, {kbCtrlLeft, 1}, {kbLeft, 1},
    };
    for (const Case& c : cases) {
        ui.key(c.key);
        EXPECT_EQ(hbar->value, c.expected) << "after key " << std::hex << c.key;
    }
    EXPECT_EQ(line(hbar), "\x11\xFE\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\x10");
    // The focused bar shows the cursor on its thumb, so the user sees where the keys go.
    ui.key(kbEnd);
    EXPECT_TRUE(ui.cursorVisible());
    EXPECT_EQ(ui.cursor(), cell(hbar, 10, 0));
    // Every key that changed the value was broadcast, with the bar as the info.
    EXPECT_EQ(recorder->infos(cmScrollBarChanged).size(), 9u);
}

TEST_F(ScrollBarTest, VerticalBarKeysWhenFocused) {
    vbar->options |= ofSelectable;
    vbar->select();
    struct Case {
        ushort key;
        int expected;
    };
    const Case cases[] = {
        {kbDown, 1},  {kbPgDn, 6}, {kbCtrlPgDn, 20}, {kbDown, 20},
        {kbPgUp, 15}, {kbUp, 14},  {kbCtrlPgUp, 0},
    };
    for (const Case& c : cases) {
        ui.key(c.key);
        EXPECT_EQ(vbar->value, c.expected) << "after key " << std::hex << c.key;
    }
    // A horizontal key means nothing to a vertical bar and goes on to the dialog.
    ui.key(kbRight);
    EXPECT_EQ(vbar->value, 0);
}

TEST_F(ScrollBarTest, SetParamsClampsAndBroadcastsOnlyValueChanges) {
    vbar->setParams(30, 0, 20, 5, 1);
    EXPECT_EQ(vbar->value, 20);
    vbar->setRange(0, 10);  // the value follows the smaller range
    EXPECT_EQ(vbar->value, 10);
    vbar->setStep(3, 2);             // steps only: no broadcast
    vbar->setParams(5, 8, 2, 1, 1);  // a maximum below the minimum becomes the minimum
    EXPECT_EQ(vbar->minVal, 8);
    EXPECT_EQ(vbar->maxVal, 8);
    EXPECT_EQ(vbar->value, 8);
    EXPECT_EQ(recorder->infos(cmScrollBarChanged).size(), 3u);
}

TEST_F(ScrollBarTest, ValueOutsideTheRangeKeepsTheThumbOnTheTrack) {
    // A derived input may put a value from a file straight into the bar.
    hbar->value = 50;
    hbar->drawView();
    ui.command(cmValid);
    EXPECT_EQ(line(hbar), "\x11\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xFE\x10");
    hbar->value = -7;
    hbar->drawView();
    ui.command(cmValid);
    EXPECT_EQ(line(hbar), "\x11\xFE\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\x10");
}

TEST(StandardScrollBarTest, SitsOnTheFrameAndTakesLeftoverKeysWhenAsked) {
    UiHarness ui;
    TApplication app;
    TWindow* w = new TWindow(TRect(0, 0, 30, 10), "W", wnNoNumber);
    TScrollBar* v = w->standardScrollBar(sbVertical | sbHandleKeyboard);
    TScrollBar* h = w->standardScrollBar(sbHorizontal);
    EXPECT_EQ(v->getBounds(), TRect(29, 1, 30, 9));
    EXPECT_EQ(h->getBounds(), TRect(2, 9, 28, 10));
    EXPECT_TRUE(v->options & ofPostProcess);
    EXPECT_FALSE(h->options & ofPostProcess);
    v->setParams(0, 0, 5, 2, 1);
    app.insertWindow(w);
    ui.start([&] { app.run(); });
    ui.key(kbDown);
    EXPECT_EQ(v->value, 1);
    ui.command(cmQuit);
    ui.finish();
}

// Derived inputs stream as this base: the view's data, then value, minimum, maximum, page and
// arrow steps as words, then the five drawing characters.
TEST(ScrollBarStreamTest, WritesItsRangeAfterTheViewDataAndReadsItBack) {
    TScrollBar bar(TRect(0, 0, 10, 1));
    bar.setParams(3, 1, 8, 8, 1);
    omemstream os;
    os.writeObjectPointer(&bar);
    const std::vector<std::uint8_t>& b = os.bytes();
    ASSERT_GE(b.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.end() - 16, b.end()),
              (std::vector<std::uint8_t>{0x03, 0x00, 0x01, 0x00, 0x08, 0x00, 0x08, 0x00, 0x01, 0x00,
                                         0x11, 0x10, 0xB1, 0xFE, 0xB2, 0x5D}));

    imemstream is(b);
    TScrollBar* read = nullptr;
    is >> read;
    ASSERT_NE(read, nullptr);
    std::unique_ptr<TScrollBar> owned(read);
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(read->getBounds(), bar.getBounds());
    EXPECT_EQ(read->value, 3);
    EXPECT_EQ(read->minVal, 1);
    EXPECT_EQ(read->maxVal, 8);
    EXPECT_EQ(read->pgStep, 8);
    EXPECT_EQ(read->arStep, 1);
    EXPECT_EQ(std::string(read->chars, 5), std::string(bar.chars, 5));
}

}  // namespace
