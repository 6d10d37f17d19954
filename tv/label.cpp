/*
 * Draws a control's caption and passes the focus on to that control. Key presses can reach the
 * label both before and after the focused view gets them, and handleEvent accepts more in the
 * second pass. Focus broadcasts keep `light` in step with the linked control, and draw picks its
 * colours from it.
 */
#include "tv/label.h"

#include <cctype>

#include "tv/button.h"
#include "tv/group.h"

TLabel::TLabel(const TRect& bounds, std::string_view aText, TView* aLink)
    : TStaticText(bounds, aText), link(aLink) {
    light = link != nullptr && (link->state & sfFocused) != 0;
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

const TPalette& TLabel::getPalette() const {
    // Normal text, selected text, normal shortcut, selected shortcut.
    static const TPalette palette("\x07\x08\x09\x09", 4);
    return palette;
}

void TLabel::draw() {
    const ushort color = light ? getColor(0x0402) : getColor(0x0301);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    b.moveCStr(1, text, color);
    if (showMarkers) b.putChar(0, light ? '\x10' : ' ');
    writeLine(0, 0, size.x, 1, b);
}

void TLabel::focusLink(TEvent& event) {
    if (link != nullptr && (link->options & ofSelectable) && !(link->state & sfDisabled))
        link->focus();
    clearEvent(event);
}

void TLabel::handleEvent(TEvent& event) {
    TStaticText::handleEvent(event);
    if (event.what == evMouseDown) {
        focusLink(event);
    } else if (event.what == evKeyDown) {
        const char c = hotKey(text);
        if (c == 0) return;
        const ushort key = event.keyDown.keyCode;
        // The plain letter counts only after the focused view let it pass; otherwise typing it in
        // an input line would jump away. toupper lets 'n' match a hot letter 'N'.
        const bool plain = owner != nullptr && owner->phase == phPostProcess &&
                           std::toupper(event.keyDown.charCode()) == c;
        if (key == getAltCode(c) || plain) focusLink(event);
    } else if (event.what == evBroadcast && link != nullptr &&
               (event.message.command == cmReceivedFocus ||
                event.message.command == cmReleasedFocus)) {
        // The broadcast may concern another view, so the control's own state decides.
        const Boolean lit = (link->state & sfFocused) != 0;
        if (lit != light) {
            light = lit;
            drawView();
        }
    }
}
