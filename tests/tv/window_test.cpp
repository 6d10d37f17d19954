// Windows and their frames: title, lines by activity, icons, moving, resizing, zooming, closing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/desktop.h"
#include "tv/frame.h"
#include "tv/window.h"

using ::testing::HasSubstr;

namespace {
struct WindowTest : ::testing::Test {
    void SetUp() override {
        window = new TWindow(TRect(10, 2, 40, 12), "Title", 1);
        TProgram::deskTop->insert(window);
        ui.start([this] { app.run(); });
    }
    void TearDown() override {
        if (ui.running()) ui.key(kbAltX);
        ui.finish();
    }
    // Screen row of a window row (the desktop starts on screen row 1).
    static int screenY(int y) { return y + 1; }
    UiHarness ui;
    TestApp app;
    TWindow* window;
};
}  // namespace

TEST_F(WindowTest, FrameShowsTitleNumberAndIconsWhileActive) {
    const std::string top = ui.row(screenY(2)).substr(10 * 3);
    // Close icon, centred title, number, zoom icon, double lines.
    EXPECT_THAT(top, HasSubstr("╔═[■]══════ Title ═════1═[↑]═╗"));
    EXPECT_THAT(ui.row(screenY(11)), HasSubstr("░╚═══════════════════════════─┘░"));
    // Another window takes the focus: this frame goes single-lined without icons.
    TProgram::deskTop->insert(new TWindow(TRect(50, 2, 70, 8), "Other", 2));
    ui.command(999);
    EXPECT_THAT(ui.row(screenY(2)), HasSubstr("░┌────────── Title ─────────1─┐░"));
}

TEST_F(WindowTest, ClickOnTheCloseIconClosesTheWindow) {
    ui.click(13, screenY(2));
    EXPECT_EQ(TProgram::deskTop->current, nullptr);
    EXPECT_EQ(TProgram::deskTop->count(), 1);  // the background alone
    EXPECT_EQ(ui.row(screenY(5)), repeat("░", 80));
}

TEST_F(WindowTest, AWindowThatIsNotValidForCloseStays) {
    struct Keeper : TWindow {
        Keeper() : TWindow(TRect(0, 0, 20, 6), "Keep", wnNoNumber) {}
        Boolean valid(ushort command) override { return command != cmClose; }
    };
    auto* keeper = new Keeper;
    TProgram::deskTop->insert(keeper);
    ui.command(cmClose);
    EXPECT_EQ(TProgram::deskTop->current, keeper);
}

TEST_F(WindowTest, DraggingTheTitleMovesAndTheCornerResizes) {
    ui.drag({20, screenY(2)}, {25, screenY(5)});
    EXPECT_EQ(window->origin, (TPoint{15, 5}));
    EXPECT_EQ(window->size, (TPoint{30, 10}));
    // The lower-right corner is now at desktop (44, 14).
    ui.drag({44, screenY(14)}, {49, screenY(16)});
    EXPECT_EQ(window->origin, (TPoint{15, 5}));
    EXPECT_EQ(window->size, (TPoint{35, 12}));
    EXPECT_EQ(window->frame->size, (TPoint{35, 12}));
}

TEST_F(WindowTest, ZoomFillsTheDesktopAndRestores) {
    ui.command(cmZoom);
    EXPECT_EQ(window->getBounds(), TRect(0, 0, 80, 23));
    EXPECT_THAT(ui.row(screenY(0)), HasSubstr("[↕]"));
    ui.command(cmZoom);
    EXPECT_EQ(window->getBounds(), TRect(10, 2, 40, 12));
}

TEST_F(WindowTest, KeyboardMoveAndResizeWithEscRestoring) {
    ui.command(cmResize);
    ui.key(kbRight);
    ui.key(kbDown);
    ui.key(kbRight, kbLeftShift);  // Shift and an arrow resize
    EXPECT_EQ(window->getBounds(), TRect(11, 3, 42, 13));
    ui.key(kbEnter);
    EXPECT_EQ(window->getBounds(), TRect(11, 3, 42, 13));
    ui.command(cmResize);
    ui.key(kbLeft);
    ui.key(kbEsc);
    EXPECT_EQ(window->getBounds(), TRect(11, 3, 42, 13));
}
