// TListBox and its TListViewer base: moving the focus with keys and the mouse, scrolling, the
// linked vertical scroll bar in both directions, selection by Space and double click
// (broadcast to the owner), ranges that shrink, and the data record.
#include "tv/list_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "stream/string_collection.h"
#include "support/command_recorder.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/control_test_support.h"
#include "tv/dialog.h"
#include "tv/scroll_bar.h"

namespace {

using ::testing::ElementsAre;

// 30 items "Item 00" .. "Item 29", in an 8-row list box with a scroll bar beside it.
class ListBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 30; ++i) {
            char s[16];
            std::snprintf(s, sizeof s, "Item %02d", i);
            items.insert(newStr(s));
        }
        dialog = new TDialog(TRect(0, 0, 40, 14), "List");
        recorder = new CommandRecorder(evBroadcast);
        dialog->insert(recorder);
        bar = new TScrollBar(TRect(22, 2, 23, 10));
        dialog->insert(bar);
        list = new TListBox(TRect(2, 2, 22, 10), 1, bar);
        dialog->insert(list);
        list->newList(&items);
        app.insertWindow(dialog);
        ui.start([this] { app.run(); });
    }
    void TearDown() override {
        ui.command(cmQuit);
        ui.finish();
    }

    TPoint cell(TView* v, int x, int y) { return v->makeGlobal({x, y}); }
    // Row y of the list as shown.
    std::string listRow(int y) { return shownCells(ui, list, 0, y, list->size.x); }
    uchar rowAttr(int y) {
        const TPoint p = cell(list, 3, y);
        return ui.attr(p.x, p.y);
    }
    void clickRow(int y) {
        const TPoint p = cell(list, 3, y);
        ui.click(p.x, p.y);
    }

    UiHarness ui;
    TApplication app;
    TStringCollection items{30, 10};
    TDialog* dialog;
    CommandRecorder* recorder;
    TScrollBar* bar;
    TListBox* list;
};

TEST_F(ListBoxTest, ShowsTheItemsWithTheFocusedOneHighlighted) {
    EXPECT_EQ(listRow(0), " Item 00            ");
    EXPECT_EQ(listRow(7), " Item 07            ");
    EXPECT_EQ(rowAttr(0), list->getColor(3) & 0xFF);
    EXPECT_EQ(rowAttr(1), list->getColor(1) & 0xFF);
    // The bar covers the whole list.
    EXPECT_EQ(bar->minVal, 0);
    EXPECT_EQ(bar->maxVal, 29);
    EXPECT_EQ(bar->value, 0);
}

TEST_F(ListBoxTest, KeysMoveTheFocusAndScrollTheList) {
    struct Case {
        ushort key;
        int focused;
        int topItem;
    };
    const Case cases[] = {
        {kbDown, 1, 0},   {kbUp, 0, 0},       {kbUp, 0, 0},         {kbPgDn, 8, 1},
        {kbEnd, 8, 1},    {kbHome, 1, 1},     {kbCtrlPgDn, 29, 22}, {kbDown, 29, 22},
        {kbPgUp, 21, 21}, {kbCtrlPgUp, 0, 0}, {kbCtrlX, 1, 0},
    };
    for (const Case& c : cases) {
        ui.key(c.key);
        EXPECT_EQ(list->focused, c.focused) << "after key " << std::hex << c.key;
        EXPECT_EQ(list->topItem, c.topItem) << "after key " << std::hex << c.key;
        EXPECT_EQ(bar->value, c.focused);
    }
    ui.key(kbCtrlPgDn);
    EXPECT_EQ(listRow(0), " Item 22            ");
    EXPECT_EQ(listRow(7), " Item 29            ");
    EXPECT_EQ(rowAttr(7), list->getColor(3) & 0xFF);
}

TEST_F(ListBoxTest, ClickFocusesAndDoubleClickSelects) {
    clickRow(3);
    EXPECT_EQ(list->focused, 3);
    EXPECT_TRUE(recorder->infos(cmListItemSelected).empty());

    const TPoint p = cell(list, 3, 5);
    ui.doubleClick(p.x, p.y);
    EXPECT_EQ(list->focused, 5);
    EXPECT_THAT(recorder->infos(cmListItemSelected), ElementsAre(list));

    // Below the last item of a short list a double click focuses the last item and selects
    // nothing.
    items.freeAll();
    items.insert(newStr("only"));
    list->newList(&items);
    const TPoint below = cell(list, 3, 4);
    ui.doubleClick(below.x, below.y);
    EXPECT_EQ(list->focused, 0);
    EXPECT_EQ(recorder->infos(cmListItemSelected).size(), 1u);
}

TEST_F(ListBoxTest, SpaceSelectsTheFocusedItemOnlyWhenThereIsOne) {
    ui.key(kbDown);
    ui.key(kbDown);
    ui.text(" ");
    EXPECT_EQ(list->focused, 2);
    EXPECT_THAT(recorder->infos(cmListItemSelected), ElementsAre(list));

    list->newList(nullptr);
    ui.text(" ");
    EXPECT_EQ(recorder->infos(cmListItemSelected).size(), 1u);
    EXPECT_EQ(listRow(0), " <empty>            ");
}

TEST_F(ListBoxTest, DraggingBelowTheListScrollsIt) {
    ui.drag(cell(list, 3, 6), cell(list, 3, 9));
    // One line per mouse event outside the list: the press focused 6, the move went one on.
    EXPECT_EQ(list->focused, 7);
    ui.drag(cell(list, 3, 7), cell(list, 3, 8));
    EXPECT_EQ(list->focused, 8);
    EXPECT_EQ(list->topItem, 1);
}

TEST_F(ListBoxTest, TheScrollBarMovesTheFocus) {
    const TPoint down = cell(bar, 0, 7);
    ui.click(down.x, down.y);
    EXPECT_EQ(bar->value, 1);
    EXPECT_EQ(list->focused, 1);
    // Page area below the thumb: the page step is one less than the rows shown.
    const TPoint page = cell(bar, 0, 5);
    ui.click(page.x, page.y);
    EXPECT_EQ(bar->value, 8);
    EXPECT_EQ(list->focused, 8);
    EXPECT_EQ(list->topItem, 1);
    EXPECT_EQ(listRow(7), " Item 08            ");
    // The list's own changes reach the owner as the bar's broadcasts too, which is how an
    // indicator beside a list follows the focus.
    ui.key(kbDown);
    EXPECT_THAT(recorder->infos(cmScrollBarChanged), ElementsAre(bar, bar, bar));
}

TEST_F(ListBoxTest, ShrinkingTheRangeKeepsTheFocusInsideAndOnScreen) {
    ui.key(kbCtrlPgDn);
    for (int i = 29; i >= 3; --i)
        items.atFree(i);
    list->setRange(items.getCount());
    EXPECT_EQ(list->focused, 2);
    EXPECT_EQ(list->topItem, 0);
    EXPECT_EQ(bar->maxVal, 2);
    EXPECT_EQ(bar->value, 2);
    ui.command(cmValid);
    EXPECT_EQ(listRow(0), " Item 00            ");
    EXPECT_EQ(rowAttr(2), list->getColor(3) & 0xFF);

    items.freeAll();
    list->setRange(0);
    EXPECT_EQ(list->focused, 0);
    EXPECT_EQ(bar->maxVal, 0);
    ui.key(kbDown);  // nothing to move to
    EXPECT_EQ(list->focused, 0);
}

TEST_F(ListBoxTest, DataRecordIsTheListAndTheFocusedItem) {
    EXPECT_EQ(list->dataSize(), sizeof(TListBoxRec));
    TListBoxRec rec{&items, 12};
    list->setData(&rec);
    EXPECT_EQ(list->focused, 12);
    EXPECT_EQ(list->list(), &items);
    ui.key(kbDown);
    TListBoxRec out{nullptr, 0};
    list->getData(&out);
    EXPECT_EQ(out.items, &items);
    EXPECT_EQ(out.selection, 13);
}

TEST_F(ListBoxTest, GetTextCutsAtTheAskedLength) {
    char buf[8];
    list->getText(buf, 3, 4);
    EXPECT_STREQ(buf, "Item");
    list->getText(buf, 99, 4);
    EXPECT_STREQ(buf, "");
}

TEST_F(ListBoxTest, InactiveListShowsTheFocusedItemAsSelected) {
    // Another control takes the focus.
    dialog->insert(new TButton(TRect(25, 11, 35, 13), "O~K~", cmOK, bfDefault));
    ui.command(cmValid);
    EXPECT_EQ(rowAttr(0), list->getColor(4) & 0xFF);
    EXPECT_EQ(rowAttr(1), list->getColor(2) & 0xFF);
}

// Several columns: items run down each column, Left/Right move a column's height.
TEST(ListViewerColumnsTest, ItemsRunDownTheColumns) {
    UiHarness ui;
    TApplication app;
    TStringCollection items(20, 10);
    for (int i = 0; i < 20; ++i) {
        char s[8];
        std::snprintf(s, sizeof s, "n%02d", i);
        items.insert(newStr(s));
    }
    TDialog* dialog = new TDialog(TRect(0, 0, 40, 10), "Cols");
    TScrollBar* bar = new TScrollBar(TRect(32, 2, 33, 6));
    dialog->insert(bar);
    TListBox* list = new TListBox(TRect(2, 2, 32, 6), 3, bar);
    dialog->insert(list);
    list->newList(&items);
    app.insertWindow(dialog);
    ui.start([&] { app.run(); });

    // Columns of 11 cells (10 wide plus the divider).
    EXPECT_EQ(shownCells(ui, list, 0, 0, 30), " n00      \xB3 n04      \xB3 n08    ");
    ui.key(kbRight);
    EXPECT_EQ(list->focused, 4);
    ui.key(kbPgDn);  // a page is all the columns
    EXPECT_EQ(list->focused, 16);
    EXPECT_EQ(list->topItem, 8);
    ui.key(kbLeft);
    EXPECT_EQ(list->focused, 12);
    EXPECT_EQ(list->topItem, 8);
    ui.command(cmQuit);
    ui.finish();
}

}  // namespace
