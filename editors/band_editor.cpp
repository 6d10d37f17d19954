/*
 * Lets the user list, add, change and delete a pack's transmit bands while keeping the list
 * consistent. A command runs one operation under an edit lock; insert and edit run the dialog on a
 * private copy of a band and pass it to enter_band, which checks it, looks for a free place and
 * gives it to the list. From there cmNo means another round of the dialog and cmCancel means
 * giving up. A command that leads to another editor waits in moveOn until the operation is over
 * and the lock is released, and is then posted as an event.
 */
#include "editors/band_editor.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "editors/customize.h"
#include "editors/edit_lock.h"
#include "editors/input_fields.h"
#include "editors/moves_on_dialog.h"
#include "help/help_contexts.h"
#include "pack/band_list.h"
#include "pack/va_limits.h"
#include "pack/version_a.h"
#include "radcomm/cmd_state.h"
#include "radcomm/commands.h"
#include "radcomm/exec_dialog.h"
#include "tv/button.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/scroll_bar.h"
#include "tv/static_text.h"

namespace {

// The bands as they stand, to put back exactly.
std::vector<vatxband_record_> bandsOf(const VATXBands_List& list) {
    // Copies by value, because the merge pass may remove the originals from the list before
    // restore needs them.
    std::vector<vatxband_record_> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.push_back(*list.band(i));
    return out;
}

void restore(VATXBands_List& list, const std::vector<vatxband_record_>& bands) {
    // Destroys the bands still in the list, so pointers taken from it earlier are dead after this.
    // Inserting at the saved indexes then rebuilds the old order without a search.
    list.freeAll();
    for (std::size_t i = 0; i < bands.size(); ++i)
        list.atInsert(static_cast<ccIndex>(i), std::make_unique<vatxband_record_>(bands[i]));
}

}  // namespace

// The pack owns the list and the editor borrows the pointer, so the pack must outlive the editor.
VATXBands_Editor::VATXBands_Editor(const TRect& bounds, TScrollBar* aScrollBar, version_A& aPack)
    : MListEdit(bounds, 1, aScrollBar), pack(aPack), bandList(aPack.txbands.get()) {
    newList(bandList);
}

void VATXBands_Editor::handleEvent(TEvent& event) {
    MListEdit::handleEvent(event);
    if (event.what != evCommand) return;
    short (VATXBands_Editor::*operation)();
    switch (event.message.command) {
        case cmNewRecord:
        case cmCopyRecord:
            // New and Copy can share one operation because new_txband starts from the focused band
            // whenever there is one.
            operation = &VATXBands_Editor::insert_txband;
            break;
        case cmEditRecord:
            operation = &VATXBands_Editor::edit_txband;
            break;
        case cmDeleteRecord:
            operation = &VATXBands_Editor::delete_txband;
            break;
        default:
            return;
    }
    clearEvent(event);
    {
        const EditLock held(*this);
        if (recordCommand([this, operation] { return (this->*operation)(); }) == 1) {
            bandList->changed = 1;
            updateFlags |= 1;
        }
    }
    // Runs after the block above has released the lock. The exchange zeroes moveOn first, so the
    // command goes out once.
    if (moveOn != 0) {
        TEvent e = TEvent::command(std::exchange(moveOn, ushort{0}));
        putEvent(e);
    }
}

// Each run overwrites moveOn, so a move from a rejected round does not linger: an F-key, a refusal
// and then a plain Ok leave it at 0.
ushort VATXBands_Editor::runBand(std::string_view title, vatxband_record_& band) {
    const ushort result = execDialog(make_ed_txband(title), band);
    moveOn = movesOn(result) ? result : 0;
    return moveOn != 0 ? cmOK : result;
}

void VATXBands_Editor::getText(char* dest, int item, int maxLen) {
    dest[0] = '\0';
    // A redraw under a message box may come while a band is out of the list.
    if (item < 0 || item >= bandList->getCount() || maxLen <= 0) return;
    // Edges are held in hertz: 12345678 shows 12345 before the point and 678 / 10 = 67 after it,
    // cut off rather than rounded.
    const vatxband_record_& b = *bandList->band(item);
    char line[48];
    std::snprintf(line, sizeof line, "%5ld.%02d   %5ld.%02d", static_cast<long>(b.low / 1000),
                  static_cast<int>(b.low % 1000 / 10), static_cast<long>(b.high / 1000),
                  static_cast<int>(b.high % 1000 / 10));
    // The size counts the terminator, so dest must have room for maxLen + 1 characters.
    std::snprintf(dest, static_cast<std::size_t>(maxLen) + 1, "%s", line);
}

void VATXBands_Editor::updateCommands() {
    const Boolean any = bandList->getCount() > 0 ? True : False;
    setCmdState(this, cmCopyRecord, any);
    setCmdState(this, cmEditRecord, any);
    setCmdState(this, cmDeleteRecord, any);
    setCmdState(this, cmNewRecord, True);
}

std::unique_ptr<vatxband_record_> VATXBands_Editor::new_txband() {
    const vatxband_record_ start = bandList->getCount() > 0 && focused < bandList->getCount()
                                       ? *bandList->band(focused)
                                       : vatxband_record_{va_band_min, va_band_max};
    return std::make_unique<vatxband_record_>(start);
}

void VATXBands_Editor::showBands(int focus) {
    setRange(bandList->getCount());
    focusItemNum(focus);
    updateFlags |= 1;
}

ushort VATXBands_Editor::enter_band(std::unique_ptr<vatxband_record_>& band) {
    // Saved before the rules run, since valid_band works on the band itself and may swap its
    // edges.
    const vatxband_record_ typed = *band;
    const std::vector<vatxband_record_> before = bandsOf(*bandList);
    const ushort answer = bandList->valid_band(band.get(), messageBoxDecider());
    if (answer != cmYes) {
        // A refusal leaves the list alone, but the question may have come after the merge pass
        // shortened it on screen.
        showBands(focused);
        return answer;
    }
    // Searched after valid_band, because a merge can shift the indexes. When nothing is found,
    // `at` is the place where the band belongs.
    ccIndex at;
    if (bandList->search(band.get(), at)) {
        // The list keeps one band for each lower edge: a zero-width band let through by the
        // equal-edges question shuts out every band that starts where it stands. The bands
        // merged away come back, and so does the dialog with the band as it was typed.
        restore(*bandList, before);
        showBands(focused);
        *band = typed;
        messageBox(
            "\003The new band starts at the same frequency\n\003"
            "as an existing band.\n\003"
            "Band not added.",
            mfError | mfOKButton);
        return cmNo;
    }
    // Found free, the band goes in at `at`: below VA_MAX_BANDS the list is never full.
    bandList->insert(std::move(band));
    showBands(at);
    return cmYes;
}

short VATXBands_Editor::insert_txband() {
    // Checked before the dialog opens, so that nobody types a band that has no room.
    if (bandList->getCount() >= VA_MAX_BANDS) {
        messageBox("\003 Insert not allowed.\n\003 Only VA_MAX_BANDS TX bands available !",
                   mfError | mfOKButton);
        return 0;
    }
    std::unique_ptr<vatxband_record_> band = new_txband();
    ushort result;
    do {
        result = runBand("Insert", *band);
        // On cmYes the list has taken the band and `band` is empty; the loop must end then, and it
        // repeats on cmNo alone.
        if (result != cmCancel) result = enter_band(band);
    } while (result == cmNo);
    return result == cmCancel ? 0 : 1;
}

short VATXBands_Editor::edit_txband() {
    if (bandList->getCount() == 0 || focused >= bandList->getCount()) return 0;
    // Must come before the removal below, as it copies the band under the focus.
    std::unique_ptr<vatxband_record_> band = new_txband();
    // Out of the list while it is edited, so that the band rules do not meet it.
    const int at = focused;
    // Takes ownership first; atRemove then unlinks the band without freeing it, so putBack can
    // return the very same object.
    std::unique_ptr<vatxband_record_> remembered(bandList->band(at));
    bandList->atRemove(at);
    showBands(at);
    const auto putBack = [&] {
        // Where it was, so that the list is exactly as before.
        bandList->atInsert(at, std::move(remembered));
        showBands(at);
    };
    for (;;) {
        const ushort ended = runBand("Edit", *band);
        // An unaltered band skips the band rules and goes back to its old index.
        if (ended == cmCancel || std::memcmp(band.get(), remembered.get(), sizeof *band) == 0) {
            putBack();
            return ended == cmCancel ? 0 : 1;
        }
        const ushort answer = enter_band(band);
        // The old band is no longer in the list and is freed with `remembered` on return. cmNo
        // matches neither test, so the dialog opens again.
        if (answer == cmYes) return 1;
        if (answer == cmCancel) {
            putBack();
            return 0;
        }
    }
}

short VATXBands_Editor::delete_txband() {
    if (bandList->getCount() == 0 || focused >= bandList->getCount()) return 0;
    bandList->atFree(focused);
    showBands(focused);
    return 1;
}

VATXBands_Dialog::VATXBands_Dialog(const TRect& bounds, version_A& aPack)
    : TDialog(bounds, "TX Bands"), pack(aPack), editor(nullptr) {
    helpCtx = hcTXBands;
    options |= ofCentered;
    eventMask = evCommand | evBroadcast;
    // At 24 by 15 the list gets 21 columns and 12 rows, enough for the 19 characters of a usual
    // line, with the bar in column 22.
    const int w = size.x, h = size.y;
    insert(new TStaticText(TRect(3, 1, w - 1, 2), "Lower      Upper"));
    auto* bar = new TScrollBar(TRect(w - 2, 2, w - 1, h - 1));
    insert(bar);
    editor = new VATXBands_Editor(TRect(1, 2, w - 2, h - 1), bar, aPack);
    insert(editor);
}

void VATXBands_Dialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    endListStep(*this, event, cmTXBands);
}

TDialog* make_ed_txband(std::string_view title) {
    auto* d = new MovesOnDialog(TRect(0, 0, 34, 9), title);
    d->options |= ofCentered;
    // Fields exchange data in the order they are inserted, so low must go in before high to match
    // vatxband_record_.
    auto* low = new TFreqInputLine(TRect(3, 3, 15, 4), va_band_min, va_band_max, hcTXBandLow);
    d->insert(low);
    d->insert(new TLabel(TRect(4, 2, 13, 3), "~L~ow Band", low));
    auto* high = new TFreqInputLine(TRect(18, 3, 31, 4), va_band_min, va_band_max, hcTXBandHigh);
    d->insert(high);
    d->insert(new TLabel(TRect(19, 2, 29, 3), "~H~igh Band", high));
    auto* ok = new TButton(TRect(5, 5, 13, 7), "~O~k", cmOK, bfDefault);
    ok->helpCtx = hcTXBandOk;
    d->insert(ok);
    auto* cancel = new TButton(TRect(19, 5, 29, 7), "Cancel", cmCancel, bfNormal);
    cancel->helpCtx = hcTXBandCancel;
    d->insert(cancel);
    // Wraps from the last view inserted to the first one that can be selected, which puts the
    // cursor in the low field.
    d->selectNext(False);
    return d;
}
