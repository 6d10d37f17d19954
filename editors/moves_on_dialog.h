// The record dialog of a list editor (a channel, a band): a framework dialog that also ends with
// a command that moves the customization on (the status line's F5 to F9), after the usual checks
// of its fields. The editor takes the record as Ok would, then moves on with that command, so
// that nothing typed is dropped on the way.
#pragma once

#include "editors/customize.h"
#include "tv/dialog.h"

class MovesOnDialog : public TDialog {
  public:
    using TDialog::TDialog;

    void handleEvent(TEvent& event) override {
        TDialog::handleEvent(event);
        if (event.what == evCommand && movesOn(event.message.command) && (state & sfModal)) {
            endModal(event.message.command);
            clearEvent(event);
        }
    }
};
