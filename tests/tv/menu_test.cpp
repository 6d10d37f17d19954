// The menu bar and its boxes: hot keys while closed, F10 and letters, Alt letters, arrows,
// disabled items, the mouse, and the help context of the highlighted item.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/menu_bar.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {
struct MenuTest : ::testing::Test {
    void SetUp() override {
        ui.start([this] { app.run(); });
    }
    void TearDown() override {
        if (ui.running()) ui.command(cmQuit);
        ui.finish();
    }
    // The status line switches by the open menu's item: contexts 20-23 are the File menu.
    ushort topHelpCtx() { return TView::TheTopView ? TView::TheTopView->getHelpCtx() : 0; }
    UiHarness ui;
    TestApp app;
};
}  // namespace

TEST_F(MenuTest, ItemHotKeysWorkWhileTheMenuIsClosed) {
    ui.key(kbF3);
    EXPECT_THAT(app.commands, ElementsAre(cmOpen));
    ui.key(kbAltX);
    EXPECT_FALSE(ui.running());
}

TEST_F(MenuTest, F10OpensTheBarAndLettersChoose) {
    ui.key(kbF10);
    EXPECT_EQ(TView::TheTopView, static_cast<TView*>(TProgram::menuBar));
    EXPECT_EQ(topHelpCtx(), 20);
    // The highlighted title shows in the selection colour (black on green).
    EXPECT_EQ(ui.attr(3, 0), 0x20);
    EXPECT_EQ(ui.attr(2, 0), 0x24);  // its hot letter in red
    ui.text("f");
    EXPECT_THAT(ui.row(1), HasSubstr("┌"));
    EXPECT_THAT(ui.row(2), HasSubstr(" │ Open     F3 │ "));
    EXPECT_THAT(ui.row(3), HasSubstr("├─────────────┤"));
    ui.text("s");
    EXPECT_THAT(app.commands, ElementsAre(cmSave));
    EXPECT_EQ(TView::TheTopView, nullptr);
    EXPECT_EQ(ui.row(2), repeat("░", 80));
}

TEST_F(MenuTest, AltLetterOpensArrowsMoveAndEnterChooses) {
    ui.key(kbAltF);
    EXPECT_EQ(topHelpCtx(), 21);  // the first item is highlighted
    ui.key(kbDown);               // the separator is skipped
    EXPECT_EQ(topHelpCtx(), 22);
    ui.key(kbUp);
    ui.key(kbUp);  // wraps to the last item
    EXPECT_EQ(topHelpCtx(), 23);
    ui.key(kbRight);  // the next submenu opens in its place
    EXPECT_EQ(topHelpCtx(), 31);
    EXPECT_THAT(ui.row(2), HasSubstr("Next"));
    ui.key(kbEnter);
    EXPECT_THAT(app.commands, IsEmpty());  // cmNext is disabled without windows: refused
    EXPECT_NE(TView::TheTopView, nullptr);
    ui.key(kbEsc);
    EXPECT_EQ(TView::TheTopView, nullptr);
    EXPECT_THAT(app.commands, IsEmpty());
}

TEST_F(MenuTest, DisabledItemsAreDimmedAndRefused) {
    TView::disableCommand(cmSave);
    ui.command(999);  // the idle pass after it marks the item
    app.commands.clear();
    ui.key(kbF2);  // its hot key does nothing
    EXPECT_THAT(app.commands, IsEmpty());
    ui.key(kbAltF);
    EXPECT_EQ(ui.row(4).substr(0, 9), " │ Save");
    EXPECT_EQ(ui.attr(4, 4), 0x78);
    ui.text("s");  // its letter does nothing
    EXPECT_NE(TView::TheTopView, nullptr);
    ui.key(kbDown);
    EXPECT_EQ(topHelpCtx(), 22);
    ui.key(kbEnter);  // neither does Enter on it
    EXPECT_THAT(app.commands, IsEmpty());
    ui.key(kbEsc);
}

TEST_F(MenuTest, ClicksOpenTheBoxAndChooseAnItem) {
    ui.click(3, 0);
    EXPECT_THAT(ui.row(2), HasSubstr("Open"));
    ui.click(4, 5);  // "Exit"
    EXPECT_FALSE(ui.running());
}

TEST_F(MenuTest, AClickOutsideClosesTheMenu) {
    ui.key(kbAltF);
    ui.click(60, 15);
    EXPECT_EQ(TView::TheTopView, nullptr);
    EXPECT_THAT(app.commands, IsEmpty());
}
