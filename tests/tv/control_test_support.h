// Helpers for the tests of the framework's controls: a view that notes the broadcasts its
// owner passes on, and the characters a view shows on the headless screen.
#pragma once

#include <string>
#include <vector>

#include "support/ui_harness.h"
#include "tv/view.h"

// Notes every broadcast, so tests can see what the controls beside it announced
// (cmScrollBarChanged, cmListItemSelected, ...) and with which infoPtr.
class BroadcastRecorder : public TView {
  public:
    BroadcastRecorder() : TView(TRect(0, 0, 0, 0)) { eventMask = evBroadcast; }

    void handleEvent(TEvent& event) override {
        if (event.what == evBroadcast)
            notes.push_back({event.message.command, event.message.infoPtr});
    }

    // The infoPtr of every broadcast of `command`, in order.
    std::vector<void*> infos(ushort command) const {
        std::vector<void*> out;
        for (const Note& n : notes)
            if (n.command == command) out.push_back(n.info);
        return out;
    }

  private:
    struct Note {
        ushort command;
        void* info;
    };
    std::vector<Note> notes;
};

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
