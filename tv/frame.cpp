/*
 * Paints a window's border in three parts, top row, middle rows and bottom row, and turns mouse
 * presses on it into close and zoom commands or a drag. Drawing and mouse handling both go by the
 * owner's flags and the frame's own state, and the column numbers of the icons must agree between
 * them. handleEvent() picks the action; trackIcon() follows the mouse over an icon, while
 * dragWindow() hands over to the window's dragView(). A change of the active or dragging state
 * paints the frame again.
 */
#include "tv/frame.h"

#include "tv/group.h"
#include "tv/window.h"

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast;
}

const TPalette& TFrame::getPalette() const {
    // Passive frame, passive title, active frame, active title, icons.
    static const TPalette palette("\x01\x01\x02\x02\x03", 5);
    return palette;
}

void TFrame::draw() {
    auto* window = dynamic_cast<TWindow*>(owner);
    const uchar flags = window != nullptr ? window->flags : 0;
    // A window being dragged does not count as active here, so its icons are hidden until the drag
    // ends.
    const bool active = (state & (sfActive | sfDragging)) == sfActive;
    ushort cFrame, cTitle;
    if (state & sfDragging) {
        cFrame = getColor(0x0505);
        cTitle = getColor(0x0005);
    } else if (!active) {
        cFrame = getColor(0x0101);
        cTitle = getColor(0x0002);
    } else {
        // The low byte gives the palette entry for plain text, the high byte the one for text
        // between tildes: 0x0503 draws the brackets as active frame and the symbol inside as icon.
        cFrame = getColor(0x0503);
        cTitle = getColor(0x0004);
    }
    // Double lines while active, single lines while inactive or dragged.
    const char* const lines = active ? "\xC9\xCD\xBB\xBA\xC8\xBC" : "\xDA\xC4\xBF\xB3\xC0\xD9";
    const int w = size.x;
    TDrawBuffer b;

    b.moveChar(0, lines[1], cFrame, w);
    b.putChar(0, lines[0]);
    b.putChar(w - 1, lines[2]);
    if (window != nullptr) {
        int iconsRight = w;
        if (active && (flags & wfZoom)) {
            TPoint min, max;
            window->sizeLimits(min, max);
            b.moveCStr(w - 5, window->size == max ? "[~\x12~]" : "[~\x18~]", cFrame);
            iconsRight = w - 5;
        }
        // With w = 30 the digit lands in column 27, or in column 23 when the zoom box takes
        // columns 25 to 27.
        if (window->number != wnNoNumber && window->number < 10)
            b.putChar(iconsRight - (iconsRight == w ? 3 : 2),
                      static_cast<char>('0' + window->number));
        if (active && (flags & wfClose)) b.moveCStr(2, "[~\xFE~]", cFrame);
        // The title, with a blank each side, goes between the close box and the zoom box or
        // the window number: a narrow dialog ("Labels", 16 wide) keeps its whole title. The
        // room is the same active or not, so the title does not move.
        const int leftFree = (flags & wfClose) ? 5 : 1;
        int rightFree = (flags & wfZoom) ? w - 5 : w - 2;
        if (window->number != wnNoNumber && window->number < 10) rightFree -= 3;
        // "Labels" at w = 16 with a close box only: leftFree is 5 and rightFree 14, so maxTitle is
        // max(4, 7) = 7. Centring gives x = 5, whose left blank would cover the close box, so x
        // becomes 6 and the blanks take columns 5 and 12.
        const int maxTitle = std::max(w - 12, rightFree - leftFree - 2);
        if (maxTitle > 0) {
            const std::string title = window->getTitle(maxTitle);
            const int len = std::min(static_cast<int>(title.size()), maxTitle);
            if (len > 0) {
                int x = (w - len) / 2;
                if (x - 1 < leftFree) x = leftFree + 1;
                if (x + len >= rightFree) x = std::max(leftFree + 1, rightFree - 1 - len);
                b.moveChar(x - 1, ' ', cTitle, 1);
                b.moveStr(x, title, cTitle, len);
                b.moveChar(x + len, ' ', cTitle, 1);
            }
        }
    }
    writeLine(0, 0, w, 1, b);

    b.moveChar(0, ' ', cFrame, w);
    b.putChar(0, lines[3]);
    b.putChar(w - 1, lines[3]);
    writeLine(0, 1, w, size.y - 2, b);

    b.moveChar(0, lines[1], cFrame, w);
    b.putChar(0, lines[4]);
    b.putChar(w - 1, lines[5]);
    if (active && (flags & wfGrow)) b.moveCStr(w - 2, "~\xC4\xD9~", cFrame);
    writeLine(0, size.y - 1, w, 1, b);
}

bool TFrame::trackIcon(TEvent& event, int x1, int x2) {
    TPoint mouse;
    do {
        mouse = makeLocal(event.mouse.where);
    } while (mouseEvent(event, evMouseMove));
    // The event that ended the loop was fetched after the last look at the position, so the
    // position is worked out again.
    mouse = makeLocal(event.mouse.where);
    return event.what == evMouseUp && mouse.y == 0 && mouse.x >= x1 && mouse.x <= x2;
}

void TFrame::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    auto* window = dynamic_cast<TWindow*>(owner);
    if (event.what != evMouseDown || window == nullptr) return;
    const TPoint mouse = makeLocal(event.mouse.where);
    const uchar flags = window->flags;
    const bool active = (state & sfActive) != 0;
    // The command is queued, not carried out here, so the window closes or zooms after this
    // handler has returned.
    auto post = [&](ushort command) {
        TEvent e = TEvent::command(command, window);
        putEvent(e);
    };
    if (mouse.y == 0) {
        if (active && (flags & wfClose) && mouse.x >= 2 && mouse.x <= 4) {
            if (trackIcon(event, 2, 4)) post(cmClose);
            clearEvent(event);
        } else if (active && (flags & wfZoom) &&
                   ((mouse.x >= size.x - 5 && mouse.x <= size.x - 3) ||
                    (event.mouse.eventFlags & meDoubleClick))) {
            // A double click zooms at once from anywhere on the top row but the close box; a
            // single press must also be released on the icon.
            if ((event.mouse.eventFlags & meDoubleClick) ||
                trackIcon(event, size.x - 5, size.x - 3))
                post(cmZoom);
            clearEvent(event);
        } else if (flags & wfMove) {
            dragWindow(event, dmDragMove);
        }
    } else if (active && (flags & wfGrow) && mouse.x >= size.x - 2 && mouse.y >= size.y - 1) {
        dragWindow(event, dmDragGrow);
    }
}

void TFrame::dragWindow(TEvent& event, uchar mode) {
    // handleEvent() has checked that there is an owner. A window without an owner of its own is
    // limited to its present bounds.
    TGroup* window = owner;
    TRect limits = window->owner != nullptr ? window->owner->getExtent() : window->getBounds();
    TPoint min, max;
    window->sizeLimits(min, max);
    window->dragView(event, window->dragMode | mode, limits, min, max);
    clearEvent(event);
}

void TFrame::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState & (sfActive | sfDragging)) drawView();
}
