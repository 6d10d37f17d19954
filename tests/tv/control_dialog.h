// The fixture of the control tests: a dialog at the desktop's top left corner, run modally on
// the headless screen the way the program's dialogs run, with helpers to read a control's
// cells as text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/cp437.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/dialog.h"

class ControlDialogTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (ui.running()) ui.key(kbEsc);
        ui.finish();
        if (dialog->owner == nullptr) destroy(dialog);
    }

    // Runs the dialog modally with the focus on its first control; returns at the first idle.
    void run() {
        dialog->selectNext(False);
        ui.start([this] { result = app.deskTop->execView(dialog); });
    }

    // Row y of view v as shown, in UTF-8.
    std::string text(TView* v, int y = 0) {
        std::string cells;
        for (int x = 0; x < v->size.x; ++x) {
            const TPoint p = v->makeGlobal({x, y});
            cells += static_cast<char>(ui.charAt(p.x, p.y));
        }
        return cp437ToUtf8(cells);
    }
    uchar attrAt(TView* v, int x, int y = 0) {
        const TPoint p = v->makeGlobal({x, y});
        return ui.attr(p.x, p.y);
    }
    void clickOn(TView* v, int x, int y = 0) {
        const TPoint p = v->makeGlobal({x, y});
        ui.click(p.x, p.y);
    }
    // The screen cursor in v's coordinates.
    TPoint cursorIn(TView* v) { return v->makeLocal(ui.cursor()); }

    UiHarness ui;
    TApplication app;
    TDialog* dialog = new TDialog(TRect(0, 0, 60, 20), "Controls");
    ushort result = 0;
};
