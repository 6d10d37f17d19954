// The customization of a version A pack: one modal run in which the user moves freely between
// the five editors (configuration, locks, channels, labels, transmit bands) and finally keeps
// or drops the changes. Every editor ends with the command of the place to go next, and one
// loop goes there:
//
//     cmConfig  cmLocks  cmChannels  cmLabels  cmTXBands   open that editor
//     cmSaveExit                                            end, keeping the changes
//     cmCancel                                              end; if anything changed, ask
//                                                           " Pack has been changed " /
//                                                           " Save changes ? ": Yes keeps, No
//                                                           drops, Cancel returns to the
//                                                           configuration editor
//
// Commands of the status line and the menus that are no place of the customization (Alt-Space
// for the menu, F1 for help) lead back to the editor the user was in; any other command
// reported by an editor is shown as "Unrecognized Command" and leads to the save question.
#pragma once

#include "core/geometry.h"
#include "core/types.h"

class TDialog;
struct TEvent;
class version_A;
class StaticEditor;
class LocksEditor;

// Builds the three list editors' dialogs of a customization run; the run owns and destroys
// them. A dialog that cannot be built is null.
class ListDialogFactory {
  public:
    virtual ~ListDialogFactory() = default;
    virtual TDialog* labelDialog(const TRect& bounds, version_A& pack) = 0;
    // `labels` is the run's label dialog, which the channel record dialog runs as its label
    // picker.
    virtual TDialog* channelDialog(const TRect& bounds, version_A& pack, TDialog* labels) = 0;
    virtual TDialog* bandDialog(const TRect& bounds, version_A& pack) = 0;
};

// The program's list editors: VALabel_Dialog, VAChan_Dialog and VATXBands_Dialog.
ListDialogFactory& packListDialogs();

// Whether `command` moves the customization on: to one of its five editors (cmConfig,
// cmLocks, cmChannels, cmLabels, cmTXBands) or out with Save & Exit.
bool movesOn(ushort command);

// The end of a list editor's dialog in the run, for `own`, the place it is (cmLabels,
// cmChannels or cmTXBands): a modal dialog ends with cmCancel or with a command that moves on
// to another place, and the event is cleared. True when it ended.
bool endListStep(TDialog& dialog, TEvent& event, ushort own);

// Customizes `pack` in editors laid out within `bounds` (the desktop's rows and the status
// line's); 1 when the pack was changed and the user keeps the changes, 0 otherwise (the pack
// then may hold the dropped changes: the caller discards it). When one of the editors cannot
// be built, nothing is opened and the answer is the pack's changed flag.
short customize_version_A(version_A& pack, const TRect& bounds, ListDialogFactory& lists);

// Run the configuration or locks editor on a copy of the pack's block and take back the
// copy whatever ended the editor (the final question decides what is kept); a copy that differs
// from the block in any byte replaces it and marks the pack changed. They answer the command
// that ended the editor.
ushort edit_statics(version_A& pack, StaticEditor& editor);
ushort edit_locks(version_A& pack, LocksEditor& editor);
