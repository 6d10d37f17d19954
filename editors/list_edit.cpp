#include "editors/list_edit.h"

#include <new>

#include "radcomm/commands.h"
#include "tv/group.h"
#include "tv/msgbox.h"

MListEdit::MListEdit(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListBox(bounds, aNumCols, aScrollBar), editScrollBar(aScrollBar) {}

void MListEdit::sendCommand(ushort command, TEvent& event) {
    // message runs the command to its end, dialogs included, before the event is cleared. Clearing
    // keeps the key or click from being handled a second time.
    message(owner, evCommand, command, list());
    clearEvent(event);
}

void MListEdit::handleEvent(TEvent& event) {
    const bool empty = range == 0;
    switch (event.what) {
        case evMouseDown:
            if (event.mouse.eventFlags & meDoubleClick) {
                sendCommand(empty ? cmNewRecord : cmEditRecord, event);
                return;
            }
            break;
        case evKeyDown: {
            // Alt keys are the menus' and the hot keys'.
            if (event.keyDown.controlKeyState & kbAltShift) return;
            // Ctrl combinations are first mapped to the cursor and editing keys they stand for.
            // Otherwise the character decides, and the full key code serves keys without one, such
            // as Ins and Del.
            ushort key;
            if (event.keyDown.controlKeyState & kbCtrlShift)
                key = ctrlToArrow(event.keyDown.keyCode);
            else if (event.keyDown.charCode() != 0)
                key = event.keyDown.charCode();
            else
                key = event.keyDown.keyCode;
            switch (key) {
                case 27:
                case kbEsc:
                    sendCommand(cmCancel, event);
                    return;
                case ' ':
                    // With items the list viewer selects the focused one, and its broadcast
                    // comes back here as an edit.
                    if (empty) {
                        sendCommand(cmNewRecord, event);
                        return;
                    }
                    break;
                case kbIns:
                    sendCommand(cmCopyRecord, event);
                    return;
                case kbDel:
                    sendCommand(cmDeleteRecord, event);
                    return;
                default:
                    break;
            }
            break;
        }
        case evBroadcast:
            // Only this list's own selection: another list in the same dialog is not ours.
            if (event.message.command == cmListItemSelected && event.message.infoPtr == this) {
                // The broadcast is not cleared, so other views can still see it.
                message(owner, evCommand, empty ? cmNewRecord : cmEditRecord, list());
                return;
            }
            break;
        default:
            break;
    }
    TListBox::handleEvent(event);
}

void MListEdit::shutDown() {
    // Once the list is gone nothing can carry out these commands, so they are disabled for menus
    // and status line.
    TListBox::shutDown();
    TCommandSet s;
    s += cmNewRecord;
    s += cmCopyRecord;
    s += cmEditRecord;
    s += cmDeleteRecord;
    disableCommands(s);
}

void MListEdit::update(uchar flags) {
    updateFlags |= flags;
    if (lockLevel == 0) doUpdate();
}

void MListEdit::lock() {
    ++lockLevel;
}

void MListEdit::unlock() {
    // Locks nest: after two locks the level goes from 2 to 1 to 0 and only the second unlock
    // updates. A surplus unlock does nothing.
    if (lockLevel > 0 && --lockLevel == 0) doUpdate();
}

void MListEdit::doUpdate() {
    if (updateFlags != 0) drawView();
    // The commands are refreshed even when no flag is set, but only while the list is active, so
    // that an inactive one does not change them.
    if (state & sfActive) updateCommands();
    updateFlags = 0;
}

short MListEdit::recordCommand(const std::function<short()>& command) {
    try {
        return command();
    } catch (const std::bad_alloc&) {
        noMemory();
        return 0;
    }
}

void MListEdit::noMemory() {
    messageBox("\n\x03 Insufficent memory available", mfError | mfOKButton);
}
