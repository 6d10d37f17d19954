// The label editor: the narrow "Labels" dialog of a customization, which edits the pack's label
// list (Ins copies, Space or a double click renames, Del deletes) and, opened from a channel's
// label field, serves as a chooser in which Space or a double click picks a label.
//
// Entry 0, " No Label", stands for a channel without a label: it is neither renamed nor
// deleted. Names are compared exactly (letter case counts), and no two labels are equal.
#pragma once

#include <vector>

#include "editors/list_edit.h"
#include "tv/dialog.h"

class version_A;
class VALabel_List;

class VALabel_Editor : public MListEdit {
  public:
    VALabel_Editor(const TRect& bounds, TScrollBar* aScrollBar, version_A& aPack);

    void handleEvent(TEvent& event) override;
    // " %-10s" of the label text.
    void getText(char* dest, int item, int maxLen) override;
    void updateCommands() override;

    // Each answers 1 when it changed the list.
    short insert_label();
    short edit_label();
    short delete_label();
    // Copies the focused label's text into dest (13 bytes) and answers its index.
    short current_label(char* dest);
    // Chooser mode: an edit request ends the dialog with cmOK instead of renaming. Turning it
    // on starts a new record of the deletions made meanwhile.
    void space_exits(Boolean on);
    // `label` as it reads after the deletions made since chooser mode was turned on.
    short renumbered(short label) const;

    version_A* pack;
    VALabel_List* labelList;
    Boolean spaceExits = False;

  private:
    // Positions deleted since chooser mode was turned on, in order.
    std::vector<int> removed;
};

class VALabel_Dialog : public TDialog {
  public:
    VALabel_Dialog(const TRect& bounds, version_A& aPack);

    // Ends the modal state with cmCancel or a command that moves to another editor; a command
    // that neither the dialog nor the program's menus and status line know is reported.
    void handleEvent(TEvent& event) override;

    // The data record is the index of the focused label (2 bytes); setData focuses it, or the
    // nearest label when no label has it.
    ushort dataSize() override { return sizeof(short); }
    void getData(void* rec) override;
    void setData(void* rec) override;

    // Chooser mode on or off; the help context follows it.
    void space_exits(Boolean on);
    short current_label(char* dest) { return editor->current_label(dest); }
    short renumbered(short label) const { return editor->renumbered(label); }
    // The text of label `index`, " No Label" when no label has it.
    const char* label_text(int index) const;

    version_A* pack;
    VALabel_Editor* editor;
};

// The label name dialog for an insert ("Copy / Insert") or a rename ("Edit"); its data record is
// the first 11 bytes of a label record.
TDialog* make_ed_label(const char* title);
