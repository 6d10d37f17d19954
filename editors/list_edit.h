// MListEdit: the list box under every list editor (channels, labels, transmit bands and the
// client database). It turns keys and double clicks into the four list-editing commands
// (cmNewRecord, cmCopyRecord, cmEditRecord, cmDeleteRecord) and sends them at once to its
// owner, with the list's collection as infoPtr; the owner routes them back to its focused
// view, normally this editor, whose derived handleEvent performs them.
//
//     double click      edit the focused item, or new in an empty list
//     Space             edit (through the list viewer's selection), or new in an empty list
//     Ins / Ctrl-V      copy           Del / Ctrl-G   delete          Esc   cmCancel
//     any key with Alt  nothing here: it goes on to the menus and hot keys
//
// Redraws and command refreshes are coalesced: a derived editor wraps each operation in
// lock() ... unlock() and ORs its reasons into updateFlags (1 the contents changed, 4 the
// position or count shown elsewhere), so the list is redrawn and its commands refreshed once,
// when the outermost unlock() runs doUpdate().
#pragma once

#include <functional>

#include "tv/list_box.h"

class TScrollBar;

class MListEdit : public TListBox {
  public:
    MListEdit(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

    void handleEvent(TEvent& event) override;
    // The list viewer's shut-down, then the four list-editing commands are disabled.
    void shutDown() override;

    // ORs `flags` into updateFlags; runs doUpdate() at once when not locked.
    virtual void update(uchar flags);
    virtual void lock();
    // Runs doUpdate() when the outermost lock ends; does nothing when not locked.
    virtual void unlock();
    // Redraws when any update is pending, refreshes the commands while active, and clears
    // updateFlags.
    virtual void doUpdate();
    // Enables and disables the commands the editor offers (through setCmdState).
    virtual void updateCommands() = 0;

    uchar updateFlags = 0;
    TScrollBar* editScrollBar;
    short lockLevel = 0;

  protected:
    // Runs one of a derived editor's record commands (insert, edit, delete; the caller holds
    // its EditLock) under the program's policy for memory that runs out: allocation throws
    // std::bad_alloc, and here the command ends with noMemory()'s box and answers 0, nothing
    // changed. Out of a list editor, the event loop meets it (TProgram::eventFailed); a model
    // operation that answers without the loop (a pack merge, a received image) tells it
    // through its Decider.
    short recordCommand(const std::function<short()>& command);
    // The list editors' box for a record that memory could not be found for.
    virtual void noMemory();

  private:
    // Sends `command` to the owner and clears the event that asked for it.
    void sendCommand(ushort command, TEvent& event);
};
