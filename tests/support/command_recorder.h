// The commands a test proves were posted, read where they pass instead of from what handles
// them. Inserted into a group (the application, a dialog), the recorder sees every command that
// group dispatches before any of its views do, and every broadcast it passes on:
//
//     auto* commands = new CommandRecorder(evCommand, {cmOpenDataBase});
//     app->insert(commands);
//     ...
//     EXPECT_THAT(commands->commands(), ElementsAre(cmOpenDataBase));
//
// The held commands end at the recorder (it clears them), so what would handle them does not
// run and the test goes on from a known screen.
#pragma once

#include <algorithm>
#include <vector>

#include "tv/view.h"

class CommandRecorder : public TView {
  public:
    struct Note {
        ushort command;
        void* info;
    };

    // `what` is evCommand or evBroadcast (or both).
    explicit CommandRecorder(ushort what = evCommand, std::vector<ushort> held = {})
        : TView(TRect(0, 0, 0, 0)), held_(std::move(held)) {
        eventMask = what;
        options |= ofPreProcess;
    }

    void handleEvent(TEvent& event) override {
        if (!(event.what & eventMask & (evCommand | evBroadcast))) return;
        notes.push_back({event.message.command, event.message.infoPtr});
        if (event.what == evCommand &&
            std::find(held_.begin(), held_.end(), event.message.command) != held_.end())
            clearEvent(event);
    }

    // The commands noted, in order.
    std::vector<ushort> commands() const {
        std::vector<ushort> out;
        for (const Note& n : notes)
            out.push_back(n.command);
        return out;
    }
    // The infoPtr of every note of `command`, in order.
    std::vector<void*> infos(ushort command) const {
        std::vector<void*> out;
        for (const Note& n : notes)
            if (n.command == command) out.push_back(n.info);
        return out;
    }
    void clear() { notes.clear(); }

    std::vector<Note> notes;

  private:
    std::vector<ushort> held_;
};
