/*
 * Links the controls of a record dialog, so that a change in one field reaches another directly.
 * On Tab or Shift-Tab the receive field hands a changed value to the transmit field's event
 * handler, which formats it as text. The label button runs a shared label dialog as a modal
 * chooser, then keeps the chosen index with a cached copy of its name for drawing.
 */
#include "editors/channel_fields.h"

#include <algorithm>
#include <cstring>

#include "editors/customize.h"
#include "editors/format_freq.h"
#include "editors/label_editor.h"
#include "radcomm/commands.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/program.h"

// ---------------------------------------------------------------- TXFreqInput

void TXFreqInput::handleEvent(TEvent& event) {
    if (event.what == evBroadcast && event.message.command == cmSetTXFreq) {
        char text[freqTextSize];
        format_freq(text, static_cast<ulong32>(event.message.infoLong));
        data = text;
        // After Shift-Tab the focus goes elsewhere, so the new text is shown now, and the
        // selection is what the focus leaves behind.
        selectAll(getState(sfSelected));
        drawView();
        clearEvent(event);
        return;
    }
    TFreqInputLine::handleEvent(event);
}

Boolean TXFreqInput::valid(ushort command) {
    // Cancelling and the plain validity check with command 0 leave the text alone; any other
    // command first turns an empty field into a visible 0, which then passes without the range
    // check.
    if (command != cmCancel && command != 0) {
        if (data.empty()) {
            data = "0";
            drawView();
        }
        if (getValue() == 0) return True;
    }
    return TFreqInputLine::valid(command);
}

// ---------------------------------------------------------------- RXFreqInput

RXFreqInput::RXFreqInput(TXFreqInput* aTxField, const TRect& bounds, ulong32 aMinVal,
                         ulong32 aMaxVal, ushort aHelpCtx)
    : TFreqInputLine(bounds, aMinVal, aMaxVal, aHelpCtx), txField(aTxField) {}

void RXFreqInput::handleEvent(TEvent& event) {
    if (event.what == evKeyDown &&
        (event.keyDown.keyCode == kbTab || event.keyDown.keyCode == kbShiftTab)) {
        // Comparing with lastValue keeps a transmit frequency typed by hand: tabbing through an
        // unchanged receive field sends nothing. A change to 2182050 Hz arrives in the other field
        // as "2182.05".
        const ulong32 value = getValue();
        if (value != lastValue) {
            lastValue = value;
            TEvent copy;
            copy.what = evBroadcast;
            copy.message.command = cmSetTXFreq;
            copy.message.infoLong = static_cast<long>(value);
            // A direct call reaches this one field only, and it comes before the key is handled
            // below, so the copy is made before the focus moves.
            txField->handleEvent(copy);
        }
    }
    TFreqInputLine::handleEvent(event);
}

// ---------------------------------------------------------------- ButtList

ButtList::ButtList(const TRect& bounds, VALabel_Dialog* aLabelDialog, uchar aFlags)
    : TView(bounds),
      flags(aFlags),
      amDefault((aFlags & bfDefault) != 0),
      labelDialog(aLabelDialog) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    labelIndex = labelDialog->current_label(labelText);
}

void ButtList::showLabel() {
    std::strncpy(labelText, labelDialog->label_text(labelIndex), sizeof labelText - 1);
    labelText[sizeof labelText - 1] = '\0';
}

void ButtList::draw() {
    const ushort normal = getColor(1);
    TDrawBuffer b;
    b.moveChar(0, ' ', normal, size.x);
    const int room = std::max(0, size.x - 2);
    const int length = std::min(static_cast<int>(std::strlen(labelText)), room);
    // Centres the name: with 20 columns and 6 characters, room is 18 and the text starts at column
    // 6. A 17-character name would give 0, so the minimum of 1 keeps the first column blank.
    const int x = std::max(1, (room - length) / 2);
    b.moveStr(x, std::string_view(labelText, length), (state & sfSelected) ? getColor(2) : normal);
    writeLine(0, 0, size.x, 1, b);
}

const TPalette& ButtList::getPalette() const {
    static const TPalette palette("\x13\x14", 2);
    return palette;
}

void ButtList::handleEvent(TEvent& event) {
    if (event.what == evMouseDown) {
        const TPoint p = makeLocal(event.mouse.where);
        // The outer columns are swallowed before the base class sees the click, so it does not
        // select the view.
        if (p.x == 0 || p.x == size.x - 1) {
            clearEvent(event);
            return;
        }
    }
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        // Pressed where the button is released.
        while (mouseEvent(event, evMouseMove)) {
        }
        const TPoint p = makeLocal(event.mouse.where);
        clearEvent(event);
        if (p.y == 0 && p.x >= 1 && p.x < size.x) press();
    } else if (event.what == evKeyDown && (state & sfFocused) && event.keyDown.charCode() == ' ') {
        clearEvent(event);
        press();
    }
}

void ButtList::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState & (sfSelected | sfActive)) drawView();
}

void ButtList::press() {
    labelDialog->setData(&labelIndex);
    // The same dialog also serves as the label editor, so this setting is on for the chooser run
    // only and is switched off again below.
    labelDialog->space_exits(True);
    const ushort result = TProgram::deskTop->execView(labelDialog);
    if (result == cmOK) {
        labelIndex = labelDialog->current_label(labelText);
    } else {
        // Labels may have been deleted in the chooser, so the old index is mapped to its new
        // number and the name is read again.
        labelIndex = labelDialog->renumbered(labelIndex);
        showLabel();
    }
    labelDialog->space_exits(False);
    drawView();
    if (movesOn(result)) {
        TEvent e = TEvent::command(result);
        putEvent(e);
    }
}

void ButtList::getData(void* rec) {
    std::memcpy(rec, &labelIndex, sizeof labelIndex);
}

void ButtList::setData(void* rec) {
    std::memcpy(&labelIndex, rec, sizeof labelIndex);
    labelDialog->setData(&labelIndex);
    showLabel();
    drawView();
}
