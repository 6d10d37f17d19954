// Helpers for the tests of the framework's controls: the characters a view shows on the
// headless screen.
#pragma once

#include <string>

#include "support/ui_harness.h"
#include "tv/view.h"

// The code page 437 characters of `count` cells of `view`, from (x, y) along the row
// (downwards when `down`).
inline std::string shownCells(const UiHarness& ui, const TView* view, int x, int y, int count,
                              bool down = false) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        const TPoint p = view->makeGlobal(down ? TPoint{x, y + i} : TPoint{x + i, y});
        s += static_cast<char>(ui.charAt(p.x, p.y));
    }
    return s;
}
