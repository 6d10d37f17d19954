/*
 * Draws a shadowed button and turns clicks, keys and broadcasts into calls of press(), which posts
 * or broadcasts the command. handleEvent tracks the mouse and repaints through drawState as the
 * pointer enters or leaves the face. sfDisabled follows the command set through
 * cmCommandSetChanged, while amDefault follows the focus. Buttons in one owner settle amDefault by
 * broadcast: setState calls makeDefault, and the bfDefault button answers its message in
 * handleEvent.
 */
#include "tv/button.h"

#include <cctype>

#include "core/keys.h"
#include "tv/group.h"

namespace {
// Shadow characters: upper right, right side, bottom.
constexpr char shadows[] = "\xDC\xDB\xDF";
// Markers for monochrome screens: selected, default, normal.
constexpr char markers[] = "\xAF\xAE[]  ";
}  // namespace

// Reads the character after the first '~', so "E~x~it" gives 'X'; a text without '~', or with its
// first one at the very end, gives 0. Callers must rule out 0 before comparing the result with a
// key.
char hotKey(std::string_view text) {
    const auto p = text.find('~');
    if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<uchar>(text[p + 1])));
}

TButton::TButton(const TRect& bounds, std::string_view aTitle, ushort aCommand, uchar aFlags)
    : TView(bounds),
      title(aTitle),
      command(aCommand),
      flags(aFlags),
      amDefault((aFlags & bfDefault) != 0) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    if (!commandEnabled(aCommand)) state |= sfDisabled;
}

const TPalette& TButton::getPalette() const {
    // Normal, default, selected and disabled text; normal, default and selected shortcut;
    // shadow.
    static const TPalette palette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
    return palette;
}

void TButton::draw() {
    drawState(False);
}

void TButton::drawTitle(TDrawBuffer& b, int s, int i, ushort cButton, Boolean down) {
    int l = 1;
    // Centres the text on the face: with size.x 10 and "~O~K", s is 9 and l is (9 - 2 - 1) / 2 =
    // 3, so the raised title starts at cell 4. Titles too long to centre start at l = 1.
    if (!(flags & bfLeftJust)) l = std::max((s - cstrlen(title) - 1) / 2, 1);
    b.moveCStr(i + l, title, cButton);
    if (showMarkers && !down) {
        const int m = (state & sfSelected) ? 0 : amDefault ? 2 : 4;
        b.putChar(0, markers[m]);
        b.putChar(s, markers[m + 1]);
    }
}

void TButton::drawState(Boolean down) {
    ushort cButton = getColor(0x0501);
    if (state & sfDisabled) {
        // Both bytes name the same palette entry, so a disabled button's hot letter does not stand
        // out.
        cButton = getColor(0x0404);
    } else if (state & sfActive) {
        if (state & sfSelected)
            cButton = getColor(0x0703);
        else if (amDefault)
            cButton = getColor(0x0602);
    }
    const ushort cShadow = getColor(8);
    const int s = size.x - 1;
    const int titleRow = size.y / 2 - 1;
    char ch = ' ';
    TDrawBuffer b;
    for (int y = 0; y <= size.y - 2; ++y) {
        b.moveChar(0, ' ', cButton, size.x);
        b.putAttribute(0, cShadow);
        int i;
        if (down) {
            // Pressed: the face moves right by one and the shadow goes.
            b.putAttribute(1, cShadow);
            ch = ' ';
            i = 2;
        } else {
            b.putAttribute(s, cShadow);
            if (showMarkers) {
                ch = ' ';
            } else {
                b.putChar(s, y == 0 ? shadows[0] : shadows[1]);
                ch = shadows[2];
            }
            i = 1;
        }
        if (y == titleRow) drawTitle(b, s, i, cButton, down);
        if (showMarkers && !down) {
            b.putChar(1, '[');
            b.putChar(s - 1, ']');
        }
        writeLine(0, y, size.x, 1, b);
    }
    b.moveChar(0, ' ', cShadow, 2);
    // ch still holds the choice made in the rows above: the shadow character when raised, a blank
    // when pressed or with markers.
    b.moveChar(2, ch, cShadow, s - 1);
    writeLine(0, size.y - 1, size.x, 1, b);
}

void TButton::handleEvent(TEvent& event) {
    TRect clickRect = getExtent();
    clickRect.a.x++;
    clickRect.b.x--;
    clickRect.b.y--;
    // Clears a click on the left edge, the right edge or the shadow row before the base class can
    // act on it.
    if (event.what == evMouseDown && !clickRect.contains(makeLocal(event.mouse.where)))
        clearEvent(event);
    TView::handleEvent(event);

    switch (event.what) {
        case evMouseDown: {
            if (!(state & sfDisabled)) {
                // The pressed face sits one cell further right, so the tracked area grows by one
                // cell there. drawState runs only when the pointer crosses its border.
                clickRect.b.x++;
                Boolean down = False;
                do {
                    const TPoint mouse = makeLocal(event.mouse.where);
                    if (down != clickRect.contains(mouse)) {
                        down = !down;
                        drawState(down);
                    }
                } while (mouseEvent(event, evMouseMove));
                if (down) {
                    press();
                    drawState(False);
                }
            }
            clearEvent(event);
            break;
        }
        case evKeyDown: {
            const char c = hotKey(title);
            const ushort key = event.keyDown.keyCode;
            // Alt with the letter works in any phase; the plain letter waits for phPostProcess, so
            // that a focused view can take it as text first.
            const bool altHot = c != 0 && key == getAltCode(c);
            const bool plainHot = c != 0 && owner != nullptr && owner->phase == phPostProcess &&
                                  std::toupper(event.keyDown.charCode()) == c;
            const bool space = (state & sfFocused) && event.keyDown.charCode() == ' ';
            if (altHot || plainHot || space) {
                press();
                clearEvent(event);
            }
            break;
        }
        case evBroadcast:
            switch (event.message.command) {
                case cmDefault:
                    if (amDefault && !(state & sfDisabled)) {
                        press();
                        clearEvent(event);
                    }
                    break;
                case cmGrabDefault:
                case cmReleaseDefault:
                    if (flags & bfDefault) {
                        amDefault = event.message.command == cmReleaseDefault;
                        drawView();
                    }
                    break;
                case cmCommandSetChanged:
                    // True when sfDisabled and the command set disagree, so an unrelated change
                    // costs no redraw. This class's setState repaints only for sfSelected and
                    // sfActive, hence the explicit drawView.
                    if (((state & sfDisabled) != 0) == commandEnabled(command)) {
                        setState(sfDisabled, !commandEnabled(command));
                        drawView();
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void TButton::makeDefault(Boolean enable) {
    if (flags & bfDefault) return;
    message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    amDefault = enable;
    drawView();
}

void TButton::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState & (sfSelected | sfActive)) drawView();
    if (aState & sfFocused) makeDefault(enable);
}

// cmRecordHistory goes out first, so that views keeping a history get it before the command is
// sent.
void TButton::press() {
    message(owner, evBroadcast, cmRecordHistory, nullptr);
    if (flags & bfBroadcast) {
        message(owner, evBroadcast, command, this);
    } else {
        TEvent e = TEvent::command(command, this);
        putEvent(e);
    }
}
