/*
 * Shows a pack's channels in a list and lets the user add, change and delete them, warning when a
 * channel's transmit frequency lies outside the pack's bands. Insert and edit run the record
 * dialog on a copy, so the list stays untouched until place has judged the typed number against
 * the other channels. A clash can send the user back to the dialog with the typed values kept. The
 * operations answer nonzero to have the list marked changed, and handleEvent posts a pending
 * moveOn command after the edit lock is gone. The fields of the record dialog are inserted in the
 * order of _vachan_record, which is how data gets in and out.
 */
#include "editors/channel_editor.h"

#include <new>
#include <utility>

#include "editors/channel_fields.h"
#include "editors/customize.h"
#include "editors/edit_lock.h"
#include "editors/label_editor.h"
#include "editors/moves_on_dialog.h"
#include "help/help_contexts.h"
#include "pack/pack_check.h"
#include "pack/pack_values.h"
#include "pack/va_limits.h"
#include "pack/version_a.h"
#include "radcomm/cmd_state.h"
#include "radcomm/commands.h"
#include "radcomm/db_indicator.h"
#include "radcomm/exec_dialog.h"
#include "tv/button.h"
#include "tv/check_boxes.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/radio_buttons.h"
#include "tv/scroll_bar.h"
#include "tv/static_text.h"

namespace {
// The character 3 centres a line in a message box. The space after it also ends the hex escape:
// without it, "\x03C" would be read as the single character 0x3C.
const char* const chanExists = "\n\x03 Chan already exists\n\x03 Edit again ? ";
}  // namespace

// ---------------------------------------------------------------- VAChan_Editor

VAChan_Editor::VAChan_Editor(const TRect& bounds, TScrollBar* aScrollBar, version_A& aPack,
                             VALabel_Dialog* aLabelDialog, DBIndicator* aIndicator)
    : MListEdit(bounds, 1, aScrollBar),
      pack(&aPack),
      labelDialog(aLabelDialog),
      channelList(aPack.channels.get()),
      labelList(aPack.labels.get()),
      indicator(aIndicator) {
    newList(channelList);
    update(4);
}

void VAChan_Editor::handleEvent(TEvent& event) {
    MListEdit::handleEvent(event);
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged) {
        // Scrolling changes nothing in the pack, so it asks for an update and leaves `changed`
        // alone.
        update(4);
        return;
    }
    if (event.what != evCommand) return;
    {
        // The lock lives for this block, so the list and the indicator are brought up to date
        // after the whole operation and before moveOn is posted.
        EditLock locked(*this);
        short done = 0;
        bool mine = true;
        switch (event.message.command) {
            case cmNewRecord:
            case cmCopyRecord:
                done = recordCommand([this] { return insert_channel(); });
                break;
            case cmEditRecord:
                done = recordCommand([this] { return edit_channel(); });
                break;
            case cmDeleteRecord:
                done = recordCommand([this] { return delete_channel(); });
                break;
            default:
                mine = false;
                break;
        }
        if (done) {
            channelList->changed = 1;
            updateFlags |= 1;
        }
        // Cleared even when the operation was cancelled, so that the owner does not see a command
        // this editor has dealt with.
        if (mine) clearEvent(event);
    }
    // Tested apart from `done`: an F-key that closes the dialog on an unaltered channel changes
    // nothing but still moves on.
    if (moveOn != 0) {
        TEvent e = TEvent::command(std::exchange(moveOn, ushort{0}));
        putEvent(e);
    }
}

void VAChan_Editor::setState(ushort aState, Boolean enable) {
    MListEdit::setState(aState, enable);
    // The scroll bar and the indicator show only while the editor is active, and the commands are
    // set again because they depend on this list.
    if (aState & sfActive) {
        if (editScrollBar != nullptr) editScrollBar->setState(sfVisible, enable);
        if (indicator != nullptr) indicator->setState(sfVisible, enable);
        updateCommands();
    }
    if ((aState & sfExposed) && enable) unlock();
}

void VAChan_Editor::getText(char* dest, int item, int maxLen) {
    pack->ChanText(dest, static_cast<short>(item), static_cast<short>(maxLen));
}

void VAChan_Editor::refreshIndicator() {
    if (indicator != nullptr)
        indicator->setValue(focused, channelList->getCount(), channelList->changed != 0);
}

void VAChan_Editor::doUpdate() {
    // Without a pending flag nothing is drawn. The flags are cleared last, once the indicator, the
    // view and the commands have all caught up.
    if (updateFlags == 0) return;
    refreshIndicator();
    drawView();
    if (state & sfActive) updateCommands();
    updateFlags = 0;
}

void VAChan_Editor::updateCommands() {
    // Reads the viewer's range, not the list's count, so setRange must follow each insertion or
    // deletion or these commands go stale.
    const Boolean any = range > 0;
    setCmdState(this, cmCopyRecord, any);
    setCmdState(this, cmEditRecord, any);
    setCmdState(this, cmDeleteRecord, any);
    setCmdState(this, cmNewRecord, True);
}

void VAChan_Editor::focusItem(short item) {
    MListEdit::focusItem(item);
    refreshIndicator();
}

std::unique_ptr<_vachan_record> VAChan_Editor::new_channel() {
    // The copy belongs to the caller, so a cancelled dialog cannot alter the channel in the list.
    if (range > 0) return std::make_unique<_vachan_record>(*channelList->channel(focused));
    // Starting values for an empty list: 10000000 Hz is 10000 kHz both ways, and mode 1 is the
    // second radio button, USB. Alarm 0 is None, options 0 leaves every box clear, and type is 1
    // (Marine) for a marine pack and 0 (Land) otherwise.
    return std::make_unique<_vachan_record>(_vachan_record{
        .number = 1,
        .rx_freq = 10000000,
        .tx_freq = 10000000,
        .label = 0,
        .mode = 1,
        .alarm = 0,
        .options = 0,
        .type = static_cast<short>(pack->is_marine() == 1 ? 1 : 0),
    });
}

// Unlike a plain assignment, this leaves moveOn as it was when the dialog ends normally, so a
// caller that loops must reset it before the next round.
ushort VAChan_Editor::runRecord(const char* title, _vachan_record& rec) {
    const ushort result = execDialog(make_ed_channel(title, labelDialog), rec);
    if (!movesOn(result)) return result;
    moveOn = result;
    return cmOK;
}

// A warning, not a check: callers store the channel first, and it stays whatever this finds.
void VAChan_Editor::warnOutsideBands(const _vachan_record& rec) const {
    if (pack->txbands->valid_TX(rec.tx_freq)) return;
    // Null when the pack has no bands, which the message below words differently.
    const vatxband_record_* nearest = nearest_band(*pack->txbands, rec.tx_freq);
    messageBox("\003Channel " + std::to_string(rec.number) + " transmits on " +
                   khz_text(rec.tx_freq) + " kHz,\n\003outside every transmit band:\n\003" +
                   (nearest != nullptr ? "the nearest band is " + band_text(*nearest) + "."
                                       : std::string("the pack has no transmit band.")) +
                   "\n\003The radio will not transmit on this channel.",
               mfWarning | mfOKButton);
}

short VAChan_Editor::insert_channel() {
    if (channelList->full()) {
        messageBox("\n\x03- Maximum number of channels has been reached", mfError | mfOKButton);
        return 0;
    }
    std::unique_ptr<_vachan_record> rec = new_channel();
    // The channel the copy was made from, so that place can tell an untouched copy from a clash
    // with another channel; -1 when the list is empty.
    const ccIndex self = range > 0 ? focused : -1;
    ushort result;
    for (;;) {
        result = runRecord("Copy / Insert", *rec);
        if (result == cmCancel) break;
        ccIndex at = 0;
        const ChanPlace place = channelList->place(*rec, self, at);
        if (place == ChanPlace::free) {
            // The list owns the record from here and `rec` is empty, which is why the warning
            // below reads the channel back from the list.
            at = channelList->insert(std::move(rec));
            // A negative index means the channel was not added; it is reported and then treated as
            // a cancel, so the list is not marked changed.
            if (at < 0) {
                noMemory();
                result = cmCancel;
                break;
            }
            // Has to precede focusItem: a channel added after three others has index 3, which is
            // in range only once the range is 4.
            setRange(channelList->getCount());
            focusItem(static_cast<short>(at));
            warnOutsideBands(*channelList->channel(at));
            result = cmOK;
            break;
        }
        if (place == ChanPlace::unchanged) {
            // The copy was left as it was: nothing to add.
            result = cmCancel;
            break;
        }
        // Another channel's number, or the copied channel's number with other fields typed:
        // what was typed is only dropped when the user says so.
        if (messageBox(chanExists, mfError | mfYesButton | mfCancelButton) != cmYes) {
            result = cmCancel;
            break;
        }
        // Drops an F-key from the round that clashed. Otherwise a plain Ok in the next round would
        // still leave for the other editor.
        moveOn = 0;
    }
    return result != cmCancel;
}

short VAChan_Editor::edit_channel() {
    if (range == 0) return 0;
    std::unique_ptr<_vachan_record> copy = new_channel();
    // Fixed before the dialog runs, so that the comparison and the store below refer to the same
    // channel.
    const ccIndex self = focused;
    ushort result;
    for (;;) {
        result = runRecord("Edit", *copy);
        if (result == cmCancel) break;
        ccIndex at = 0;
        const ChanPlace place = channelList->place(*copy, self, at);
        if (place == ChanPlace::free) {
            // The number has changed to a free one, so the list does the exchange itself instead
            // of having the record overwritten in place.
            channelList->replace(self, *copy);
            warnOutsideBands(*copy);
            result = cmOK;
            break;
        }
        if (place == ChanPlace::unchanged) {
            result = cmCancel;
            break;
        }
        // Same number, other fields: the channel keeps its place, so its record can be overwritten
        // where it stands.
        if (place == ChanPlace::edited) {
            *channelList->channel(self) = *copy;
            warnOutsideBands(*copy);
            // Any value but cmCancel makes the function answer 1, so cmNo here still reports a
            // change.
            result = cmNo;
            break;
        }
        result = messageBox(chanExists, mfError | mfYesButton | mfNoButton | mfCancelButton);
        if (result != cmYes) break;
        // As in insert_channel, the F-key of the rejected round must not survive into the next
        // one.
        moveOn = 0;
    }
    return result != cmCancel;
}

short VAChan_Editor::delete_channel() {
    if (range == 0) return 0;
    channelList->atFree(focused);
    // The range must shrink with the list: it decides which lines can be focused and, at 0, turns
    // off Copy, Edit and Delete.
    setRange(channelList->getCount());
    return 1;
}

// ---------------------------------------------------------------- VAChan_Dialog

VAChan_Dialog::VAChan_Dialog(const TRect& bounds, version_A& aPack, VALabel_Dialog* aLabelDialog)
    : TDialog(bounds, "Channels") {
    helpCtx = hcChannelEditor;
    // It fills the editing area and follows the terminal's size.
    growMode = gfGrowHiX | gfGrowHiY;
    const int w = size.x;
    const int h = size.y;
    // Placed on the bottom frame row. It and the scroll bar are made before the editor, whose
    // constructor takes pointers to both.
    auto* indicator = new DBIndicator(TRect(4, h - 1, 4 + DBIndicator::width, h));
    insert(indicator);
    auto* header = new TStaticText(TRect(2, 1, w - 2, 2), version_A::channel_header);
    header->growMode = gfGrowHiX;
    insert(header);
    auto* bar = new TScrollBar(TRect(w - 2, 2, w - 1, h - 1));
    insert(bar);
    editor = new VAChan_Editor(TRect(1, 2, w - 2, h - 1), bar, aPack, aLabelDialog, indicator);
    editor->growMode = gfGrowHiX | gfGrowHiY;
    insert(editor);
}

void VAChan_Dialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    // Runs after the base class has passed the event to the editor, so commands the editor has
    // cleared do not reach it.
    endListStep(*this, event, cmChannels);
}

// ---------------------------------------------------------------- record dialog

TDialog* make_ed_channel(const char* title, VALabel_Dialog* labelDialog) {
    // Memory that runs out throws; what was built so far goes with the holders.
    std::unique_ptr<TDialog> d(new MovesOnDialog(TRect(3, 2, 75, 16), title));
    d->options |= ofCentered;

    // First of the eight data fields. The insertion order number, receive, transmit, label, mode,
    // alarm, options, type must match _vachan_record; moving one insert would put values into the
    // wrong members.
    auto* number =
        new TIntInputLine(TRect(6, 3, 13, 4), 5, va_channel_min, va_channel_max, hcChanNumber);
    d->insert(number);
    d->insert(new TLabel(TRect(6, 2, 14, 3), "~C~hannel", number));

    // The receive field hands its value to the transmit field, so that one is built first.
    auto tx = std::make_unique<TXFreqInput>(TRect(36, 3, 48, 4), va_tx_freq_min, va_freq_max,
                                            hcChanTxFreq);
    auto* rx =
        new RXFreqInput(tx.get(), TRect(19, 3, 31, 4), va_rx_freq_min, va_freq_max, hcChanRxFreq);
    d->insert(rx);
    d->insert(new TLabel(TRect(19, 2, 28, 3), "~R~x Freq.", rx));
    // Built before the receive field but inserted after it, because the record holds rx_freq ahead
    // of tx_freq. The Tab key follows the same order.
    d->insert(tx.get());
    d->insert(new TLabel(TRect(36, 2, 45, 3), "~T~x Freq.", tx.release()));

    auto* label = new ButtList(TRect(52, 3, 66, 4), labelDialog, 0);
    label->helpCtx = hcChanLabel;
    d->insert(label);
    d->insert(new TLabel(TRect(54, 2, 60, 3), "~L~abel", label));

    // The position of a button is the stored value: LSB 0, USB 1, AM 2. Reordering the names would
    // change the meaning of channels already saved; the same holds for alarms and type.
    auto* mode = new TRadioButtons(TRect(3, 6, 12, 9), {"LSB", "USB", "AM"});
    mode->helpCtx = hcChanMode;
    d->insert(mode);
    d->insert(new TLabel(TRect(4, 5, 9, 6), "~M~ode", mode));

    auto* alarm = new TRadioButtons(TRect(14, 6, 26, 10), {"None", "Marine", "RFDS", "User"});
    alarm->helpCtx = hcChanAlarm;
    d->insert(alarm);
    d->insert(new TLabel(TRect(15, 5, 22, 6), "~A~larms", alarm));

    // Each box is one bit, the first the lowest: Preprogrammed 1, All Modes 2, Scan 4, Low power
    // 8. Scan with Low power is stored as 12.
    auto* opts =
        new TCheckBoxes(TRect(28, 6, 50, 10), {"Preprogrammed", "All Modes", "Scan", "Low power"});
    opts->helpCtx = hcChanOptions;
    d->insert(opts);
    d->insert(new TLabel(TRect(29, 5, 37, 6), "O~p~tions", opts));

    auto* type = new TRadioButtons(TRect(52, 6, 65, 9), {"Land", "Marine", "Selcall"});
    type->helpCtx = hcChanType;
    d->insert(type);
    d->insert(new TLabel(TRect(53, 5, 58, 6), "T~y~pe", type));

    auto* ok = new TButton(TRect(6, 11, 18, 13), "~O~k", cmOK, bfDefault);
    ok->helpCtx = hcChanOk;
    d->insert(ok);
    auto* cancel = new TButton(TRect(30, 11, 42, 13), "Cancel", cmCancel, bfNormal);
    cancel->helpCtx = hcChanCancel;
    d->insert(cancel);
    auto* help = new TButton(TRect(54, 11, 66, 13), "Help", cmHelp, bfNormal);
    help->helpCtx = hcChannelHelp;
    d->insert(help);

    // Moves from the last button round to the first field, so typing starts at the channel number.
    d->selectNext(False);
    // The caller takes over the dialog; runRecord passes it straight to execDialog.
    return d.release();
}
