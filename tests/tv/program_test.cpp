// The program's loop: the start-up screen, the event queue, quitting, windows on the desktop,
// and following the terminal's size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/frame.h"
#include "tv/screen.h"
#include "tv/window.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// The harness is declared before the app, so it is constructed first and destroyed last. The app
// exists from the moment the fixture does, so tests can insert views into TProgram::deskTop before
// start() hands app.run() to the harness. A test that has started the loop ends it with Alt-X or
// cmQuit before it calls ui.finish().
struct ProgramTest : ::testing::Test {
    void start() {
        ui.start([this] { app.run(); });
    }
    UiHarness ui;
    TestApp app;
};

// A view that grows with its owner's right and bottom edges.
struct Grower : TView {
    Grower(const TRect& r) : TView(r) { growMode = gfGrowHiX | gfGrowHiY; }
};
}  // namespace

TEST_F(ProgramTest, StartsWithMenuBarDesktopAndStatusLine) {
    start();
    EXPECT_EQ(ui.row(0).substr(0, 16), "  File  Window  ");
    EXPECT_EQ(ui.row(1), repeat("░", 80));
    // DOS attribute with the background in the high digit: blue (1) on light grey (7).
    EXPECT_EQ(ui.attr(0, 1), 0x71);
    EXPECT_EQ(ui.row(24).substr(0, 21), " F1 Help  Alt-X Exit ");
    ui.key(kbAltX);
    EXPECT_FALSE(ui.running());
    ui.finish();
}

TEST_F(ProgramTest, PostedEventsAreHandledInOrder) {
    // On cmOpen, three commands are posted; they come back in the order posted.
    struct Poster : TView {
        // The view is not selectable and so never the current one; ofPostProcess lets it see
        // commands that the focused views leave alone.
        Poster() : TView(TRect(0, 0, 1, 1)) { options |= ofPostProcess; }
        void handleEvent(TEvent& e) override {
            if (e.what != evCommand || e.message.command != cmOpen) return;
            for (ushort cm : {201, 202, 203}) {
                TEvent posted = TEvent::command(cm);
                putEvent(posted);
            }
            // Clearing ends cmOpen here, so the list checked below holds only the three posted
            // commands and 204.
            clearEvent(e);
        }
    };
    TProgram::deskTop->insert(new Poster);
    start();
    ui.command(cmOpen);
    // Sent after cmOpen, 204 must also come out after everything that cmOpen caused to be posted.
    ui.command(204);
    EXPECT_THAT(app.commands, ElementsAre(201, 202, 203, 204));
    ui.command(cmQuit);
    ui.finish();
}

TEST_F(ProgramTest, ScreenChangedResizesTheDesktopAndTheViewsThatGrow) {
    auto* grower = new Grower(TRect(0, 0, 40, 10));
    TProgram::deskTop->insert(grower);
    start();
    ui.resize(100, 30);
    // The menu bar and the status line take one row each, so 30 rows leave 28 for the desktop.
    EXPECT_EQ(TProgram::deskTop->size, (TPoint{100, 28}));
    // The desktop grew from 80x23 to 100x28, so the view gains the same 20 columns and 5 rows:
    // 40x10 becomes 60x15.
    EXPECT_EQ(grower->size, (TPoint{60, 15}));
    EXPECT_EQ(ui.backend().shownSize(), (TPoint{100, 30}));
    EXPECT_EQ(ui.row(29).substr(0, 21), " F1 Help  Alt-X Exit ");
    EXPECT_EQ(ui.row(28), repeat("░", 100));
    ui.resize(60, 20);
    EXPECT_EQ(TProgram::deskTop->size, (TPoint{60, 18}));
    // Now the desktop loses 40 columns and 10 rows, and 60x15 shrinks to 20x5.
    EXPECT_EQ(grower->size, (TPoint{20, 5}));
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(ProgramTest, AltDigitSelectsTheNumberedWindowAndNextPrevCycle) {
    auto* one = new TWindow(TRect(0, 0, 30, 10), "One", 1);
    auto* two = new TWindow(TRect(5, 3, 35, 13), "Two", 2);
    auto* three = new TWindow(TRect(10, 6, 40, 16), "Three", 3);
    for (TWindow* w : {one, two, three})
        TProgram::deskTop->insert(w);
    start();
    EXPECT_EQ(TProgram::deskTop->current, three);
    // From back to front the windows stand one, two, three. Alt-1 makes that two, three, one;
    // cmNext then gives three, one, two, and cmPrev puts two at the back again, leaving one in
    // front.
    ui.key(kbAlt1);
    EXPECT_EQ(TProgram::deskTop->current, one);
    EXPECT_EQ(TProgram::deskTop->last(), one);  // brought to the front
    EXPECT_TRUE(one->getState(sfActive));
    EXPECT_FALSE(three->getState(sfActive));
    ui.command(cmNext);  // the back window comes forward
    EXPECT_EQ(TProgram::deskTop->current, two);
    ui.command(cmPrev);  // and goes back again
    EXPECT_EQ(TProgram::deskTop->current, one);
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(ProgramTest, ValidViewDestroysWhatIsNotValid) {
    struct Refuser : TView {
        Refuser(bool& gone) : TView(TRect(0, 0, 1, 1)), gone(gone) {}
        ~Refuser() override { gone = true; }
        // Only cmValid is refused, the command validView asks about.
        Boolean valid(ushort command) override { return command != cmValid; }
        // A reference to the test's own variable, so the result can still be read after the view
        // is gone.
        bool& gone;
    };
    bool gone = false;
    EXPECT_EQ(app.validView(nullptr), nullptr);
    EXPECT_EQ(app.validView(new Refuser(gone)), nullptr);
    EXPECT_TRUE(gone);
    auto* ok = new TView(TRect(0, 0, 1, 1));
    EXPECT_EQ(app.validView(ok), ok);
    // The accepted view was never inserted into a group, so no owner will destroy it and the test
    // has to.
    destroy(ok);
}

TEST(Program, ValidViewReportsShortMemory) {
    struct ShortApp : TestApp {
        Boolean lowMemory() override { return True; }
        void outOfMemory() override { ++reports; }
        int reports = 0;
    };
    UiHarness ui;
    ShortApp app;
    EXPECT_EQ(app.validView(new TView(TRect(0, 0, 1, 1))), nullptr);
    EXPECT_EQ(app.reports, 1);
}

TEST_F(ProgramTest, RightClicksAreDeliveredToTheViews) {
    struct Clicks : TView {
        // As large as the desktop of an 80x25 screen, so both clicks below land in this view.
        Clicks() : TView(TRect(0, 0, 80, 23)) {}
        void handleEvent(TEvent& e) override {
            if (e.what == evMouseDown) buttons.push_back(e.mouse.buttons);
        }
        std::vector<int> buttons;
    };
    auto* clicks = new Clicks;
    TProgram::deskTop->insert(clicks);
    start();
    ui.rightClick(5, 5);
    ui.click(6, 6);
    EXPECT_THAT(clicks->buttons, ElementsAre(mbRightButton, mbLeftButton));
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(ProgramTest, ScreenModeIsBookkeepingThatSetsTheShadowWidth) {
    app.setScreenMode(smCO80 | smFont8x8);
    // The font flag stays in the stored mode: 0x0100 for smFont8x8 plus 0x0003 for smCO80.
    EXPECT_EQ(TScreen::screenMode, 0x0103);
    EXPECT_EQ(TView::shadowSize, (TPoint{1, 1}));
    EXPECT_EQ(app.size, (TPoint{80, 25}));  // the terminal's size stays
    app.setScreenMode(smCO80);
    EXPECT_EQ(TView::shadowSize, (TPoint{2, 1}));
}

TEST_F(ProgramTest, ATinyTerminalAndBackAgain) {
    TProgram::deskTop->insert(new TWindow(TRect(10, 5, 50, 15), "W", 1));
    // A dialog does not grow: it keeps its size, shown clipped meanwhile, and is moved in as far
    // as it ran out; a centred one is centred again.
    auto* dialog = new TDialog(TRect(20, 4, 60, 18), "D");
    TProgram::deskTop->insert(dialog);
    auto* centred = new TDialog(TRect(0, 0, 30, 8), "C");
    centred->options |= ofCentered;
    TProgram::deskTop->insert(centred);
    start();
    ui.resize(1, 1);
    EXPECT_EQ(TProgram::deskTop->size, (TPoint{20, 1}));  // laid out for 20 x 3 at least
    EXPECT_EQ(dialog->getBounds(), TRect(0, 0, 40, 14));
    // Still below the smallest layout, so growing back starts from a second undersized step.
    ui.resize(3, 2);
    ui.resize(80, 25);
    EXPECT_EQ(ui.row(24).substr(0, 21), " F1 Help  Alt-X Exit ");
    EXPECT_EQ(TProgram::deskTop->size, (TPoint{80, 23}));
    // The dialog stays where the tiny screen pushed it; its old origin of 20,4 is not restored.
    EXPECT_EQ(dialog->getBounds(), TRect(0, 0, 40, 14));
    EXPECT_EQ(dialog->frame->size, (TPoint{40, 14}));
    // Centred in 80x23: (80 - 30) / 2 = 25 and (23 - 8) / 2 = 7, rounded down.
    EXPECT_EQ(centred->getBounds(), TRect(25, 7, 55, 15));
    ui.resize(70, 12);
    EXPECT_EQ(dialog->getBounds(), TRect(0, 0, 40, 14));  // taller than the desktop: its top
    // The desktop is now 70x10, which gives (70 - 30) / 2 = 20 and (10 - 8) / 2 = 1.
    EXPECT_EQ(centred->getBounds(), TRect(20, 1, 50, 9));
    ui.key(kbAltX);
    ui.finish();
}
