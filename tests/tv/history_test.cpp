// History lists and THistory: what is recorded and when, the pop-up list (most recent first)
// opened by Down or a click, choosing an entry into the input line, and the lists kept apart
// by id.
#include "tv/history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/control_test_support.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/input_line.h"

namespace {

std::vector<std::string> entries(uchar id) {
    std::vector<std::string> out;
    for (int i = 0; i < historyCount(id); ++i)
        out.push_back(historyStr(id, i));
    return out;
}

using ::testing::ElementsAre;

TEST(HistoryListTest, MostRecentFirstWithoutDuplicatesPerId) {
    clearHistory();
    historyAdd(1, "alpha");
    historyAdd(1, "beta");
    historyAdd(100, "/data/clients.HDB");
    historyAdd(1, "");  // nothing typed: nothing recorded
    historyAdd(1, "alpha");
    EXPECT_THAT(entries(1), ElementsAre("alpha", "beta"));
    EXPECT_THAT(entries(100), ElementsAre("/data/clients.HDB"));
    EXPECT_EQ(historyCount(123), 0);
    EXPECT_EQ(historyStr(1, 2), "");
    EXPECT_EQ(historyStr(1, -1), "");
}

TEST(HistoryListTest, KeepsTheNewestEntriesUpToTheLimit) {
    clearHistory();
    for (int i = 0; i < maxHistoryEntries + 5; ++i)
        historyAdd(7, "entry " + std::to_string(i));
    EXPECT_EQ(historyCount(7), maxHistoryEntries);
    EXPECT_EQ(historyStr(7, 0), "entry " + std::to_string(maxHistoryEntries + 4));
    EXPECT_EQ(historyStr(7, maxHistoryEntries - 1), "entry 5");
}

// A dialog laid out like the record dialog: a name line with history list 1, a second line
// with list 2, and Ok/Cancel, run modally.
class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearHistory();
        dialog = new TDialog(TRect(0, 0, 60, 14), "Record");
        client = new TInputLine(TRect(2, 3, 34, 4), 30);
        dialog->insert(client);
        arrow = new THistory(TRect(34, 3, 37, 4), client, 1);
        dialog->insert(arrow);
        other = new TInputLine(TRect(2, 6, 34, 7), 30);
        dialog->insert(other);
        dialog->insert(new THistory(TRect(34, 6, 37, 7), other, 2));
        dialog->insert(new TButton(TRect(2, 10, 12, 12), "~O~k", cmOK, bfDefault));
        dialog->insert(new TButton(TRect(14, 10, 24, 12), "Cancel", cmCancel, bfNormal));
        dialog->selectNext(False);
    }
    void TearDown() override {
        if (ui.running()) ui.key(kbEsc);
        ui.finish();
        destroy(dialog);
    }
    void run() {
        ui.start([this] { result = app.deskTop->execView(dialog); });
    }
    // The pop-up list while it is open.
    THistoryWindow* popup() { return dynamic_cast<THistoryWindow*>(TView::TheTopView); }
    std::string popupRow(int y) {
        THistoryViewer* v = popup()->viewer;
        return shownCells(ui, v, 0, y, v->size.x);
    }
    static std::string padded(const std::string& s) { return (" " + s).append(31 - s.size(), ' '); }

    UiHarness ui;
    TApplication app;
    TDialog* dialog;
    TInputLine* client;
    THistory* arrow;
    TInputLine* other;
    ushort result = 0;
};

TEST_F(HistoryTest, DrawsTheArrowBesideTheLine) {
    run();
    EXPECT_EQ(shownCells(ui, arrow, 0, 0, 3), "\xDE\x19\xDD");
    EXPECT_EQ(ui.attr(arrow->makeGlobal({1, 0}).x, arrow->makeGlobal({1, 0}).y),
              arrow->getColor(1) & 0xFF);
}

TEST_F(HistoryTest, RecordsTheTextWhenTheLineLosesTheFocus) {
    run();
    ui.text("alpha");
    ui.key(kbTab);
    ui.text("gamma");
    ui.key(kbShiftTab);  // back to the name, whose text is selected: typing replaces it
    ui.text("beta");
    ui.key(kbTab);
    EXPECT_THAT(entries(1), ElementsAre("beta", "alpha"));
    EXPECT_THAT(entries(2), ElementsAre("gamma"));
}

TEST_F(HistoryTest, OkRecordsTheTextOfEveryLine) {
    run();
    ui.text("omega");
    ui.key(kbEnter);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(result, cmOK);
    EXPECT_THAT(entries(1), ElementsAre("omega"));
}

TEST_F(HistoryTest, DownOpensTheListAndEnterFillsTheLine) {
    historyAdd(1, "first");
    historyAdd(1, "second");
    run();
    ui.text("draft");
    ui.key(kbDown);
    ASSERT_NE(popup(), nullptr);
    // Most recent first; the line's own text heads the list and the entry before it is focused.
    EXPECT_EQ(popupRow(0), padded("draft"));
    EXPECT_EQ(popupRow(1), padded("second"));
    EXPECT_EQ(popupRow(2), padded("first"));
    EXPECT_EQ(popup()->viewer->focused, 1);
    ui.key(kbDown);
    ui.key(kbEnter);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(client->data, "first");
    // Chosen text is selected, so typing replaces it.
    EXPECT_EQ(client->selStart, 0);
    EXPECT_EQ(client->selEnd, 5);
    EXPECT_TRUE(client->state & sfFocused);
}

TEST_F(HistoryTest, AnEmptyLineOffersTheMostRecentEntry) {
    historyAdd(1, "first");
    historyAdd(1, "second");
    run();
    ui.key(kbDown);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->viewer->focused, 0);
    ui.key(kbEnter);
    EXPECT_EQ(client->data, "second");
}

TEST_F(HistoryTest, EscAndAClickBesideTheListLeaveTheLineAlone) {
    historyAdd(1, "kept");
    run();
    ui.text("typed");
    ui.key(kbDown);
    ASSERT_NE(popup(), nullptr);
    ui.key(kbEsc);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(ui.running());  // Esc closed the list, not the dialog
    EXPECT_EQ(client->data, "typed");

    const TPoint p = arrow->makeGlobal({1, 0});
    ui.click(p.x, p.y);
    ASSERT_NE(popup(), nullptr);
    const TPoint beside = dialog->makeGlobal({50, 12});
    ui.click(beside.x, beside.y);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(client->data, "typed");
}

TEST_F(HistoryTest, ClickOnTheArrowOpensAndDoubleClickChooses) {
    historyAdd(1, "one");
    historyAdd(1, "two");
    historyAdd(2, "elsewhere");
    run();
    const TPoint p = arrow->makeGlobal({1, 0});
    ui.click(p.x, p.y);
    ASSERT_NE(popup(), nullptr);
    // Only the entries of the line's own list.
    EXPECT_EQ(popup()->viewer->range, 2);
    const TPoint second = popup()->viewer->makeGlobal({3, 1});
    ui.doubleClick(second.x, second.y);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(client->data, "one");
}

TEST_F(HistoryTest, DownInAnotherLineOpensOnlyThatLinesList) {
    historyAdd(1, "name");
    historyAdd(2, "other entry");
    run();
    ui.key(kbTab);
    ui.key(kbDown);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->viewer->historyId, 2);
    ui.key(kbEnter);
    EXPECT_EQ(other->data, "other entry");
    EXPECT_EQ(client->data, "");
}

}  // namespace
