// The channel editor: the "Channels" dialog of a customization, a list of the pack's channels
// in channel-number order under a column header, with the position on the bottom frame. Ins
// copies the focused channel (a default channel in an empty list), Space or a double click
// edits it, Del deletes it; each copy or edit is typed in a record dialog, and no two channels
// share a number.
//
// The record dialog's F-keys (F5 to F9, also when pressed in its label chooser) close it as Ok
// does and then move the customization on, so nothing typed is dropped on the way.
#pragma once

#include <memory>

#include "editors/list_edit.h"
#include "pack/chan_list.h"
#include "tv/dialog.h"

class DBIndicator;
class VALabel_Dialog;
class VALabel_List;
class version_A;

class VAChan_Editor : public MListEdit {
  public:
    VAChan_Editor(const TRect& bounds, TScrollBar* aScrollBar, version_A& aPack,
                  VALabel_Dialog* aLabelDialog, DBIndicator* aIndicator);

    void handleEvent(TEvent& event) override;
    // The scroll bar and the indicator are shown while the editor is active.
    void setState(ushort aState, Boolean enable) override;
    // The pack's ChanText line.
    void getText(char* dest, int item, int maxLen) override;
    void doUpdate() override;
    void updateCommands() override;
    // The framework's focus change; the indicator follows every move of the focus.
    void focusItem(short item) override;

    // The record an insert or edit starts from: a copy of the focused channel, or the default
    // channel in an empty list; null when memory is short.
    std::unique_ptr<_vachan_record> new_channel();
    // Each answers 1 when it changed the list.
    short insert_channel();
    short edit_channel();
    short delete_channel();

    version_A* pack;
    VALabel_Dialog* labelDialog;
    VAChan_List* channelList;
    VALabel_List* labelList;
    DBIndicator* indicator;

  private:
    // Runs the record dialog on `rec`; a command that moves on is noted and answered as cmOK.
    ushort runRecord(const char* title, _vachan_record& rec);
    // Tells the user, without refusing it, that the channel just stored transmits on a
    // frequency that no transmit band of the pack allows, naming the nearest band: the radio
    // would not transmit there.
    void warnOutsideBands(const _vachan_record& rec) const;
    void refreshIndicator();

    // The command with which the record dialog moved on, passed to the channel dialog once the
    // record is dealt with (0: none).
    ushort moveOn = 0;
};

class VAChan_Dialog : public TDialog {
  public:
    VAChan_Dialog(const TRect& bounds, version_A& aPack, VALabel_Dialog* aLabelDialog);

    // Ends the modal state with cmCancel or a command that moves to another editor.
    void handleEvent(TEvent& event) override;

    VAChan_Editor* editor;
};

// The record dialog titled `title` ("Copy / Insert" or "Edit"), whose data record is a
// _vachan_record; its label field opens `labelDialog`.
TDialog* make_ed_channel(const char* title, VALabel_Dialog* labelDialog);
