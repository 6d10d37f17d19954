// Drawing: colours through the palettes, clipping to the owners, views in front and shadows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/static_text.h"
#include "tv/window.h"

namespace {
// Fills itself with one character in its colour 1 (without a palette: its owner's entry 1).
struct Painter : TView {
    Painter(const TRect& r, char c) : TView(r), ch(c) {}
    void draw() override {
        TDrawBuffer b;
        b.moveChar(0, ch, 0x1E, size.x);
        writeLine(0, 0, size.x, size.y, b);
        ++draws;
    }
    char ch;
    int draws = 0;
};

struct Coloured : TView {
    Coloured() : TView(TRect(1, 1, 5, 2)) {}
    const TPalette& getPalette() const override {
        static const TPalette p("\x03\x00\x40", 3);
        return p;
    }
};

// A modal dialog that asks the painter behind it to redraw when it gets cmSave.
struct Front : TDialog {
    Front(Painter* p) : TDialog(TRect(10, 4, 30, 10), "Front"), painter(p) {}
    void handleEvent(TEvent& e) override {
        TDialog::handleEvent(e);
        if (e.what == evCommand && e.message.command == cmSave) {
            painter->ch = 'Y';
            painter->drawView();
            clearEvent(e);
        }
    }
    Painter* painter;
};

// Runs the dialog modally when cmOpen reaches the desktop.
struct Launcher : TView {
    Launcher(Painter* p) : TView(TRect(0, 0, 0, 0)), painter(p) { options |= ofPostProcess; }
    void handleEvent(TEvent& e) override {
        if (e.what == evCommand && e.message.command == cmOpen) {
            clearEvent(e);
            auto* front = new Front(painter);
            owner->execView(front);
            destroy(front);
        }
    }
    Painter* painter;
};
}  // namespace

TEST(Drawing, ColoursMapThroughEachOwnersPaletteToTheApplications) {
    UiHarness ui;
    TestApp app;
    auto* dialog = new TDialog(TRect(0, 0, 30, 10), "Colours");
    auto* coloured = new Coloured;
    auto* plain = new TView(TRect(1, 3, 5, 4));
    dialog->insert(coloured);
    dialog->insert(plain);
    TProgram::deskTop->insert(dialog);
    // Entry 1 of the view is the dialog's entry 3, the application's 34: the frame icons.
    EXPECT_EQ(coloured->getColor(1), 0x7A);
    // A view without a palette uses its owner's entries directly: 6 is the static text colour.
    EXPECT_EQ(plain->getColor(6), 0x70);
    // Index 0, an entry of 0, an index past the palette, and a mapping past the next palette
    // all give the error attribute.
    EXPECT_EQ(coloured->getColor(0), errorAttr);
    EXPECT_EQ(coloured->getColor(2), errorAttr);
    EXPECT_EQ(coloured->getColor(4), errorAttr);
    EXPECT_EQ(coloured->getColor(3), errorAttr);
    // Two indexes at once: low byte and high byte.
    EXPECT_EQ(plain->getColor(0x0206), 0x7F70);
}

TEST(Drawing, PalettesFollowTheScreen) {
    UiHarness mono({80, 25}, false);
    TestApp app;
    EXPECT_EQ(TProgram::appPalette, apMonochrome);
    EXPECT_EQ(static_cast<TView*>(TProgram::deskTop)->getColor(1), 0x70);
}

TEST(Drawing, AViewBehindAModalDialogRedrawsOnlyWhereItShows) {
    UiHarness ui;
    TestApp app;
    auto* painter = new Painter(TRect(0, 0, 40, 14), 'X');
    TProgram::deskTop->insert(painter);
    TProgram::deskTop->insert(new Launcher(painter));
    ui.start([&] { app.run(); });
    ui.command(cmOpen);
    ui.command(cmSave);
    // Desktop row 5 is screen row 6: the painter, the dialog (10..29), its shadow (30, 31).
    const std::string row = ui.row(6);
    EXPECT_EQ(row.substr(0, 10), "YYYYYYYYYY");
    EXPECT_EQ(ui.charAt(10, 6), 0xBA);  // the dialog's frame, untouched
    EXPECT_EQ(ui.charAt(15, 6), ' ');   // and its grey interior
    EXPECT_EQ(ui.attr(15, 6) & 0xF0, 0x70);
    EXPECT_EQ(ui.charAt(30, 6), 'Y');
    EXPECT_EQ(ui.attr(30, 6), 0x08);  // under the shadow
    EXPECT_EQ(ui.attr(31, 6), 0x08);
    EXPECT_EQ(ui.attr(32, 6), 0x1E);
    // The shadow's bottom strip starts two columns in and reaches two columns past the edge.
    EXPECT_EQ(ui.attr(11, 11), 0x1E);
    EXPECT_EQ(ui.attr(12, 11), 0x08);
    EXPECT_EQ(ui.attr(31, 11), 0x08);
    EXPECT_EQ(ui.attr(32, 11), 0x1E);
    ui.key(kbEsc);
    // With the dialog gone the painter shows whole again, and no shadow is left.
    EXPECT_EQ(ui.attr(15, 6), 0x1E);
    EXPECT_EQ(ui.attr(30, 6), 0x1E);
    ui.key(kbAltX);
    ui.finish();
}

TEST(Drawing, WritesAreClippedToTheOwner) {
    UiHarness ui;
    TestApp app;
    auto* window = new TWindow(TRect(5, 5, 25, 12), "W", wnNoNumber);
    // Reaches past the window's right and bottom edges.
    window->insert(new Painter(TRect(1, 1, 40, 20), 'Z'));
    TProgram::deskTop->insert(window);
    ui.start([&] { app.run(); });
    EXPECT_EQ(ui.charAt(24, 8), 'Z');  // inside the window, over its right frame
    EXPECT_NE(ui.charAt(25, 8), 'Z');  // outside it
    EXPECT_NE(ui.charAt(10, 13), 'Z');
    ui.key(kbAltX);
    ui.finish();
}

TEST(Drawing, AViewNotOnTheScreenDrawsNothing) {
    UiHarness ui;
    TestApp app;
    Painter loose(TRect(0, 0, 80, 25), 'Q');
    loose.drawView();
    loose.writeChar(0, 0, 'Q', 1, 10);
    ui.start([&] { app.run(); });
    EXPECT_EQ(ui.screenText().find('Q'), std::string::npos);
    ui.key(kbAltX);
    ui.finish();
}

TEST(Drawing, TheCursorIsTheFocusedViewsWhereItShows) {
    struct Field : TView {
        Field(const TRect& r) : TView(r) {
            options |= ofSelectable;
            showCursor();
            setCursor(3, 0);
        }
    };
    UiHarness ui;
    TestApp app;
    auto* window = new TWindow(TRect(10, 2, 40, 12), "W", wnNoNumber);
    auto* field = new Field(TRect(2, 2, 20, 3));
    window->insert(field);
    TProgram::deskTop->insert(window);
    ui.start([&] { app.run(); });
    // Window (10, 2) on the desktop, which starts at screen row 1; the field at (2, 2) in it.
    EXPECT_TRUE(ui.cursorVisible());
    EXPECT_EQ(ui.cursor(), (TPoint{10 + 2 + 3, 1 + 2 + 2}));
    EXPECT_FALSE(ui.backend().blockCursor());
    // A view in front (that does not take the focus) covers the cursor.
    auto* cover = new Painter(TRect(12, 3, 30, 8), 'C');
    TProgram::deskTop->insert(cover);
    ui.command(999);
    EXPECT_TRUE(field->getState(sfFocused));
    EXPECT_FALSE(ui.cursorVisible());
    cover->hide();
    ui.command(999);
    EXPECT_TRUE(ui.cursorVisible());
    ui.key(kbAltX);
    ui.finish();
}
