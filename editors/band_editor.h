// The transmit band editor of pack customization: the small "TX Bands" dialog with the list of
// the pack's bands (lower and upper edge in kilohertz), and the "Insert" / "Edit" dialog of one
// band. Ins (or Space in an empty list) adds a band, Space or a double click edits one, Del
// removes one. Every new or changed band passes the band rules of the list (valid_band), which
// may swap its edges or, after asking, merge it with the bands it overlaps; the editor runs the
// dialog and acts on their answer.
//
// The dialog ends with the command of the next editor to go to (F5, F6, F7 and F9 of the status
// line, Esc), for the customization loop to dispatch; other commands leave it open. The band
// dialog's F-keys close it as Ok does and then move the customization on.
#pragma once

#include <memory>
#include <string_view>

#include "editors/list_edit.h"
#include "tv/dialog.h"

class version_A;
class VATXBands_List;
struct vatxband_record_;

class VATXBands_Editor : public MListEdit {
  public:
    VATXBands_Editor(const TRect& bounds, TScrollBar* aScrollBar, version_A& aPack);

    // The four list-editing commands; a change marks the band list changed.
    void handleEvent(TEvent& event) override;
    // " 1600.00   26000.00": each edge in kHz with its hundredths.
    void getText(char* dest, int item, int maxLen) override;
    void updateCommands() override;

    // A copy of the focused band, or 1600–26000 kHz in an empty list; null when memory is short.
    std::unique_ptr<vatxband_record_> new_txband();
    // Each answers 1 when the band list may have changed, 0 when it is as it was.
    short insert_txband();
    short edit_txband();
    short delete_txband();

    version_A& pack;
    VATXBands_List* bandList;

  private:
    // Hands `band` to the band rules and, on their yes, inserts it and focuses its line.
    // cmYes: inserted (`band` is empty now); cmNo: the dialog again with `band` as it stands;
    // cmCancel: given up. The list is as it was after anything but cmYes.
    ushort enter_band(std::unique_ptr<vatxband_record_>& band);
    // The list was changed behind the viewer's back: count and focus follow it.
    void showBands(int focus);
    // Runs the band dialog titled `title` on `band`; a command that moves on is noted and
    // answered as cmOK.
    ushort runBand(std::string_view title, vatxband_record_& band);

    // The command with which the last band dialog moved on, passed to the band list's dialog
    // once the band is dealt with (0: none).
    ushort moveOn = 0;
};

class VATXBands_Dialog : public TDialog {
  public:
    // Bounds from the customization: 24 by 15, centred on the desktop when run.
    VATXBands_Dialog(const TRect& bounds, version_A& aPack);

    // Ends the modal state with cmCancel and the customization's moves (cmConfig, cmLocks,
    // cmChannels, cmLabels, cmSaveExit).
    void handleEvent(TEvent& event) override;

    version_A& pack;
    VATXBands_Editor* editor;
};

// The dialog of one band ("Insert" or "Edit"); its data record is a vatxband_record_.
TDialog* make_ed_txband(std::string_view title);
