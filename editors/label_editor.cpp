#include "editors/label_editor.h"

#include "editors/customize.h"
#include "editors/edit_lock.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "help/help_contexts.h"
#include "pack/version_a.h"
#include "radcomm/cmd_state.h"
#include "radcomm/commands.h"
#include "radcomm/exec_dialog.h"
#include "tv/button.h"
#include "tv/input_line.h"
#include "tv/msgbox.h"
#include "tv/scroll_bar.h"

namespace {

// The name dialog's data record: the part of a label record the user types into.
struct LabelName {
    // The length must agree with the input line made in make_ed_label, because the dialog's data
    // moves in and out as raw bytes.
    char text[VA_LABEL_CHARS + 1];
};
static_assert(sizeof(LabelName) <= sizeof(_valabel_record));

LabelName nameOf(const _valabel_record& rec) {
    LabelName name;
    std::memcpy(name.text, rec.text, sizeof name.text);
    return name;
}

Boolean editAgain() {
    return messageBox("\n\x03 Label already exists\n\x03 Edit again ? ",
                      mfError | mfYesButton | mfCancelButton) == cmYes;
}

// Runs the name dialog on `rec`. A name the user left as it was shown counts as the label it
// was copied from, even when the label is longer than the field (a file may hold 12
// characters): then `unchanged` is set.
ushort editName(const char* title, _valabel_record& rec, bool& unchanged) {
    LabelName name = nameOf(rec);
    // Keep the bytes as they were before the dialog overwrites name; the comparison below needs
    // both.
    const LabelName shown = name;
    const ushort result = execDialog(make_ed_label(title), name);
    unchanged = std::memcmp(&name, &shown, sizeof name) == 0;
    if (!unchanged) std::memcpy(rec.text, name.text, sizeof name.text);
    return result;
}

}  // namespace

// ---------------------------------------------------------------- VALabel_Editor

VALabel_Editor::VALabel_Editor(const TRect& bounds, TScrollBar* aScrollBar, version_A& aPack)
    : MListEdit(bounds, 1, aScrollBar), pack(&aPack), labelList(aPack.labels.get()) {
    newList(labelList);
}

void VALabel_Editor::handleEvent(TEvent& event) {
    MListEdit::handleEvent(event);
    if (event.what != evCommand) return;
    EditLock locked(*this);
    short done = 0;
    bool mine = true;
    switch (event.message.command) {
        case cmCopyRecord:
            done = recordCommand([this] { return insert_label(); });
            break;
        case cmEditRecord:
            if (spaceExits)
                owner->endModal(cmOK);
            else
                done = recordCommand([this] { return edit_label(); });
            break;
        case cmDeleteRecord:
            done = recordCommand([this] { return delete_label(); });
            break;
        default:
            mine = false;
            break;
    }
    if (done) {
        labelList->changed = 1;
        updateFlags |= 1;
    }
    if (mine) clearEvent(event);
}

void VALabel_Editor::getText(char* dest, int item, int maxLen) {
    char line[32];
    std::snprintf(line, sizeof line, " %-10s", labelList->text_of(item));
    // maxLen does not count the terminating zero, so dest must hold maxLen + 1 bytes. Longer text
    // is cut.
    std::snprintf(dest, static_cast<std::size_t>(maxLen) + 1, "%s", line);
}

void VALabel_Editor::updateCommands() {
    const Boolean any = range > 0;
    setCmdState(this, cmCopyRecord, any);
    setCmdState(this, cmEditRecord, any);
    setCmdState(this, cmDeleteRecord, any);
    setCmdState(this, cmNewRecord, True);
}

short VALabel_Editor::insert_label() {
    if (labelList->full()) {
        messageBox(
            "\n\x03"
            "ERROR - Maximum number oflabels has been reached",
            mfError | mfOKButton);
        return 0;
    }
    const ccIndex self = range > 0 ? focused : 0;
    auto copy = std::make_unique<_valabel_record>(*labelList->label(self));
    ushort result;
    for (;;) {
        bool unchanged = false;
        result = editName("Copy / Insert", *copy, unchanged);
        if (result == cmCancel) break;
        const short match = unchanged ? static_cast<short>(self) : labelList->search(copy.get());
        if (match < 0) {
            const ccIndex at = labelList->insert(std::move(copy));
            if (at < 0) {
                noMemory();
                result = cmCancel;
                break;
            }
            setRange(labelList->getCount());
            focusItem(static_cast<short>(at));
            result = cmOK;
            break;
        }
        if (match == self) {
            // The copy was left as it was: nothing to add.
            result = cmCancel;
            break;
        }
        if (!editAgain()) {
            result = cmCancel;
            break;
        }
    }
    return result != cmCancel;
}

short VALabel_Editor::edit_label() {
    const ccIndex self = range > 0 ? focused : 0;
    if (self == 0) {
        messageBox("\nERROR:\n\x03This label cannot be editted", mfError | mfOKButton);
        return 0;
    }
    auto copy = std::make_unique<_valabel_record>(*labelList->label(self));
    ushort result;
    for (;;) {
        bool unchanged = false;
        result = editName("Edit", *copy, unchanged);
        if (result == cmCancel) break;
        const short match = unchanged ? static_cast<short>(self) : labelList->search(copy.get());
        if (match < 0) {
            // The index stays, so every channel with this label shows the new name.
            *labelList->label(self) = *copy;
            result = cmOK;
            break;
        }
        if (match == self) {
            result = cmCancel;
            break;
        }
        if (!editAgain()) {
            result = cmCancel;
            break;
        }
    }
    return result != cmCancel;
}

short VALabel_Editor::delete_label() {
    // Entry 0 is refused silently here, while edit_label shows a message for it.
    if (range == 0 || focused == 0) return 0;
    const int label = focused;
    const short used = pack->label_used(label);
    // An unused label goes without a question. One in use needs an explicit Yes; No and Cancel
    // both keep it.
    if (used > 0 && messageBox(mfWarning | mfYesButton | mfNoButton | mfCancelButton,
                               "\x03This label is in use by %d channel(s).\n"
                               "\x03 Do you still want to delete ?",
                               used) != cmYes)
        return 0;
    pack->erase_label(label);
    setRange(labelList->getCount());
    // The position counts in the list as earlier deletions left it: deleting item 3 twice in a row
    // records 3 and 3, although the second label first stood at 4.
    removed.push_back(label);
    return 1;
}

short VALabel_Editor::current_label(char* dest) {
    const int index = range > 0 ? focused : 0;
    // This copies a whole record, not just the name, so dest needs room for
    // sizeof(_valabel_record) bytes.
    std::memcpy(dest, labelList->label(index)->text, sizeof(_valabel_record));
    return static_cast<short>(index);
}

void VALabel_Editor::space_exits(Boolean on) {
    spaceExits = on;
    // Turning the mode off keeps the record, so renumbered still answers correctly after the
    // choice is made.
    if (on) removed.clear();
}

short VALabel_Editor::renumbered(short label) const {
    // The deletions must be replayed oldest first, since each position is relative to the result
    // of those before it.
    for (int gone : removed)
        label = va_label_after_removal(label, gone);
    return label;
}

// ---------------------------------------------------------------- VALabel_Dialog

VALabel_Dialog::VALabel_Dialog(const TRect& bounds, version_A& aPack)
    : TDialog(bounds, "Labels"), pack(&aPack) {
    helpCtx = hcLabelEditor;
    // As high as the editing area, following the terminal's size.
    growMode = gfGrowHiY;
    const int w = size.x;
    const int h = size.y;
    // The list scrolls with the bar, which is not shown.
    auto* bar = new TScrollBar(TRect(w - 1, 1, w, h - 1));
    bar->hide();
    insert(bar);
    editor = new VALabel_Editor(TRect(1, 1, w - 1, h - 1), bar, aPack);
    editor->growMode = gfGrowHiY;
    insert(editor);
}

void VALabel_Dialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what != evCommand || endListStep(*this, event, cmLabels)) return;
    const ushort command = event.message.command;
    // Outside a modal run the moves are left to whoever runs the dialog.
    if (command != cmLabels && (command == cmCancel || movesOn(command))) return;
    if (command != cmLabels && !isProgramCommand(command))
        messageBox(mfInformation | mfOKButton, "\x03VALabel_Dialog Unrecognized Command \n\x03%04x",
                   command);
    clearEvent(event);
}

void VALabel_Dialog::getData(void* rec) {
    const auto index = static_cast<short>(editor->focused);
    std::memcpy(rec, &index, sizeof index);
}

void VALabel_Dialog::setData(void* rec) {
    short index;
    std::memcpy(&index, rec, sizeof index);
    editor->focusItemNum(index);
}

void VALabel_Dialog::space_exits(Boolean on) {
    editor->space_exits(on);
    helpCtx = on ? hcLabelPicker : hcLabelEditor;
}

const char* VALabel_Dialog::label_text(int index) const {
    return pack->labels->text_of(index);
}

// ---------------------------------------------------------------- name dialog

TDialog* make_ed_label(const char* title) {
    std::unique_ptr<TDialog> d(new TDialog(TRect(0, 0, 20, 7), title));
    d->options |= ofCentered;
    d->helpCtx = hcLabelEditor;
    // The limit counts the terminating zero, so VA_LABEL_CHARS characters can be typed. The
    // buttons add nothing to the data record, which leaves it equal to LabelName.
    auto* name = new TInputLine(TRect(3, 2, 16, 3), VA_LABEL_CHARS + 1);
    name->helpCtx = hcLabelName;
    d->insert(name);
    auto* ok = new TButton(TRect(2, 4, 8, 6), "~O~k", cmOK, bfDefault);
    ok->helpCtx = hcLabelOk;
    d->insert(ok);
    auto* cancel = new TButton(TRect(8, 4, 17, 6), "Cancel", cmCancel, bfNormal);
    cancel->helpCtx = hcLabelCancel;
    d->insert(cancel);
    // With all controls inserted, this moves the focus to the name field, the first of them.
    d->selectNext(False);
    // Until here the unique_ptr frees the dialog and its inserted views if building fails; now the
    // caller owns it.
    return d.release();
}
