// THelpWindow on the headless screen: the topic of a help context with its cross references
// highlighted, Tab/Shift-Tab between them, Enter and double clicks following them, scrolling by
// keys and scroll bar, the "no help" topic, and closing.
#include "tv/help_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/cp437.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/scroll_bar.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// An application whose palette carries the help entries after the standard ones.
class HelpApp : public TApplication {
  public:
    const TPalette& getPalette() const override {
        static const TPalette palette(std::string(cpAppColor) + std::string(cpHelpColor));
        return palette;
    }
};

constexpr uchar textAttr = 0x30;
constexpr uchar refAttr = 0x3E;
constexpr uchar selectedRefAttr = 0x1E;

void para(THelpTopic& t, const std::string& text, bool wrap = true) {
    t.paragraphs.push_back({text, wrap});
}
// `word` in the last paragraph leads to topic `target`.
void ref(THelpTopic& t, const std::string& word, int target) {
    const int p = static_cast<int>(t.paragraphs.size()) - 1;
    const int at = static_cast<int>(t.paragraphs[p].text.find(word));
    t.crossRefs.push_back({p, at, static_cast<int>(word.size()), target});
}

// Topic 0, the index (context 0): two references. Topic 1 (context 24): 40 lines and a
// reference back at the end. Topic 2 (context 190): one long paragraph and a reference.
THelpFile* helpFile() {
    THelpFile::Contents c;
    THelpTopic index;
    para(index, "Help Index");
    para(index, "");
    para(index, " Database window", false);
    ref(index, "Database window", 1);
    para(index, " Transfer", false);
    ref(index, "Transfer", 2);
    THelpTopic database;
    for (int i = 1; i <= 40; ++i)
        para(database, "Database line " + std::to_string(i), false);
    para(database, "Back to the Index");
    ref(database, "Index", 0);
    THelpTopic transfer;
    para(transfer,
         "Sending and receiving. Connect the radio to the serial port and start the "
         "transfer with any key.");
    para(transfer, "Back to the Index");
    ref(transfer, "Index", 0);
    c.topics = {index, database, transfer};
    c.index = {{0, 0}, {24, 1}, {190, 2}};
    c.indexTopic = 0;
    return new THelpFile(c);
}

class HelpWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (ui.running()) ui.key(kbEsc);
        ui.finish();
        destroy(window);
    }
    void run(ushort context) {
        window = new THelpWindow(helpFile(), context);
        ui.start([this] { result = app.deskTop->execView(window); });
    }
    // Line y of the viewer as shown.
    std::string line(int y) {
        std::string cells;
        for (int x = 0; x < window->viewer->size.x; ++x) {
            const TPoint p = window->viewer->makeGlobal({x, y});
            cells += static_cast<char>(ui.charAt(p.x, p.y));
        }
        return cp437ToUtf8(cells);
    }
    // The attribute of the first cell showing `word` in the viewer.
    uchar attrOf(const std::string& word) {
        for (int y = 0; y < window->viewer->size.y; ++y) {
            const std::size_t x = line(y).find(word);
            if (x != std::string::npos) {
                const TPoint p = window->viewer->makeGlobal({static_cast<int>(x), y});
                return ui.attr(p.x, p.y);
            }
        }
        ADD_FAILURE() << word << " is not shown";
        return 0;
    }
    std::string shown() {
        std::string s;
        for (int y = 0; y < window->viewer->size.y; ++y)
            s += line(y) + "\n";
        return s;
    }

    UiHarness ui;
    HelpApp app;
    THelpWindow* window = nullptr;
    ushort result = 0;
};

TEST_F(HelpWindowTest, ShowsTheContextsTopicWithItsReferencesHighlighted) {
    run(0);
    EXPECT_THAT(ui.screenText(), HasSubstr("Help"));
    EXPECT_EQ(line(0), " Help Index" + std::string(37, ' '));
    EXPECT_EQ(attrOf("Help Index"), textAttr);
    EXPECT_EQ(attrOf("Database window"), selectedRefAttr);  // the first one is selected
    EXPECT_EQ(attrOf("Transfer"), refAttr);
}

TEST_F(HelpWindowTest, TabMovesBetweenReferencesAndEnterFollowsOne) {
    run(0);
    ui.key(kbTab);
    EXPECT_EQ(attrOf("Database window"), refAttr);
    EXPECT_EQ(attrOf("Transfer"), selectedRefAttr);
    ui.key(kbTab);  // round to the first again
    EXPECT_EQ(attrOf("Database window"), selectedRefAttr);
    ui.key(kbShiftTab);
    EXPECT_EQ(attrOf("Transfer"), selectedRefAttr);

    ui.key(kbEnter);
    EXPECT_THAT(shown(), HasSubstr("Sending and receiving."));
    EXPECT_EQ(attrOf("Index"), selectedRefAttr);
    ui.key(kbEnter);
    EXPECT_THAT(shown(), HasSubstr("Help Index"));
    EXPECT_EQ(result, 0);  // still open
}

TEST_F(HelpWindowTest, ClickSelectsAReferenceAndADoubleClickFollowsIt) {
    run(0);
    const TPoint transfer = window->viewer->makeGlobal({3, 3});
    ui.click(transfer.x, transfer.y);
    EXPECT_EQ(attrOf("Transfer"), selectedRefAttr);
    EXPECT_THAT(shown(), HasSubstr("Help Index"));
    const TPoint database = window->viewer->makeGlobal({3, 2});
    ui.doubleClick(database.x, database.y);
    EXPECT_THAT(shown(), HasSubstr("Database line 1 "));
}

TEST_F(HelpWindowTest, KeysAndTheScrollBarScrollTheTopic) {
    run(24);
    const int rows = window->viewer->size.y;
    EXPECT_EQ(line(0).substr(0, 17), " Database line 1 ");
    ui.key(kbDown);
    EXPECT_EQ(line(0).substr(0, 17), " Database line 2 ");
    ui.key(kbPgDn);
    EXPECT_EQ(line(0).substr(0, 18), " Database line " + std::to_string(2 + rows - 1) + " ");
    ui.key(kbEnd);
    EXPECT_EQ(line(rows - 1).substr(0, 18), " Back to the Index");
    EXPECT_EQ(window->viewer->vScrollBar->value, 41 - rows);
    ui.key(kbHome);
    EXPECT_EQ(window->viewer->delta.y, 0);

    // The bar's down arrow scrolls one line.
    TScrollBar* bar = window->viewer->vScrollBar;
    const TPoint arrow = bar->makeGlobal({0, bar->size.y - 1});
    ui.click(arrow.x, arrow.y);
    EXPECT_EQ(line(0).substr(0, 17), " Database line 2 ");
}

TEST_F(HelpWindowTest, TabBringsAReferenceBelowTheWindowIntoView) {
    run(24);
    EXPECT_THAT(shown(), Not(HasSubstr("Index")));
    ui.key(kbTab);  // the only reference: it stays selected and is scrolled to
    EXPECT_EQ(attrOf("Index"), selectedRefAttr);
    ui.key(kbEnter);
    EXPECT_THAT(shown(), HasSubstr("Help Index"));
}

TEST_F(HelpWindowTest, ContextWithoutTopicShowsNoHelpAndLeadsToTheIndex) {
    run(99);
    EXPECT_THAT(shown(), HasSubstr("No help available in this context."));
    EXPECT_EQ(attrOf("Help Index"), selectedRefAttr);
    ui.key(kbEnter);
    EXPECT_THAT(shown(), HasSubstr("Database window"));
}

TEST_F(HelpWindowTest, ZoomingWrapsTheTextToTheNewWidth) {
    run(190);
    const int narrow = window->viewer->topic.numLines();
    ui.command(cmZoom);
    EXPECT_LT(window->viewer->topic.numLines(), narrow);
    EXPECT_THAT(shown(), HasSubstr("Connect the radio to the serial port and start"));
}

TEST_F(HelpWindowTest, EscAndTheCloseCommandEndTheWindow) {
    run(0);
    ui.key(kbEsc);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(result, cmCancel);
    ui.finish();
    destroy(window);

    run(0);
    ui.command(cmClose);  // what the status line makes of Esc
    EXPECT_FALSE(ui.running());
}

}  // namespace
