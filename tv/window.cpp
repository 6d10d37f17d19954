/*
 * Implements a framed window as a group of views, the frame being inserted first, in the
 * constructor. Events go to the group before the window looks at them, and what is left drives
 * moving, zooming, closing, Tab focus and selection by number. The bits in flags decide both which
 * commands handleEvent() obeys and which ones setState() enables on selection. zoomRect carries
 * the earlier bounds from one zoom() call to the next.
 */
#include "tv/window.h"

#include "tv/frame.h"
#include "tv/scroll_bar.h"

const TPoint TWindow::minWinSize{16, 6};

TWindow::TWindow(const TRect& bounds, std::string_view aTitle, short aNumber)
    : TGroup(bounds), zoomRect(getBounds()), number(aNumber), title(aTitle) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect;
    growMode = gfGrowAll | gfGrowRel;
    frame = initFrame(getExtent());
    insert(frame);
}

TFrame* TWindow::initFrame(TRect r) {
    return new TFrame(r);
}

const TPalette& TWindow::getPalette() const {
    static const TPalette blue("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8);
    static const TPalette cyan("\x10\x11\x12\x13\x14\x15\x16\x17", 8);
    static const TPalette gray("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8);
    switch (palette) {
        case wpCyanWindow:
            return cyan;
        case wpGrayWindow:
            return gray;
        default:
            return blue;
    }
}

std::string TWindow::getTitle(int maxSize) {
    // A negative maxSize becomes 0 and gives an empty string; cast unclamped, it would turn into a
    // huge count and return the whole title.
    return title.substr(0, static_cast<std::size_t>(std::max(maxSize, 0)));
}

void TWindow::close() {
    if (valid(cmClose)) {
        frame = nullptr;
        destroy(this);
    }
}

void TWindow::zoom() {
    TPoint min, max;
    sizeLimits(min, max);
    // Only the size is compared, not the position. With a max of 80x25, a window at (5,3)-(45,13)
    // saves those bounds and fills (0,0)-(80,25); the next call finds the sizes equal and restores
    // them.
    if (size != max) {
        zoomRect = getBounds();
        TRect r(0, 0, max.x, max.y);
        locate(r);
    } else {
        locate(zoomRect);
    }
}

void TWindow::handleEvent(TEvent& event) {
    // The subviews go first, so Tab moves the focus only if none of them consumed the key.
    TGroup::handleEvent(event);
    // A null infoPtr addresses whichever window receives the command; otherwise it must point to
    // this one.
    auto forMe = [&] { return event.message.infoPtr == nullptr || event.message.infoPtr == this; };
    if (event.what == evCommand) {
        switch (event.message.command) {
            case cmResize:
                if (flags & (wfMove | wfGrow)) {
                    TRect limits = owner != nullptr ? owner->getExtent() : getBounds();
                    TPoint min, max;
                    sizeLimits(min, max);
                    dragView(event, dragMode | (flags & (wfMove | wfGrow)), limits, min, max);
                    clearEvent(event);
                }
                break;
            case cmClose:
                if ((flags & wfClose) && forMe()) {
                    // Cleared before close(), because the window may no longer exist when that
                    // returns.
                    clearEvent(event);
                    if (!(state & sfModal)) {
                        close();
                    } else {
                        // A modal window closes through its modal loop.
                        TEvent e = TEvent::command(cmCancel);
                        putEvent(e);
                    }
                }
                break;
            case cmZoom:
                if ((flags & wfZoom) && forMe()) {
                    zoom();
                    clearEvent(event);
                }
                break;
            default:
                break;
        }
    } else if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbTab) {
            focusNext(False);
            clearEvent(event);
        } else if (event.keyDown.keyCode == kbShiftTab) {
            focusNext(True);
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum) {
        // Here infoPtr holds the window number itself, not an address.
        if (reinterpret_cast<std::intptr_t>(event.message.infoPtr) == number &&
            (options & ofSelectable)) {
            select();
            clearEvent(event);
        }
    }
}

void TWindow::setState(ushort aState, Boolean enable) {
    TGroup::setState(aState, enable);
    if (aState & sfSelected) {
        // Re-enters this method with sfActive, so activation follows selection both ways.
        setState(sfActive, enable);
        TCommandSet windowCommands;
        windowCommands += cmNext;
        windowCommands += cmPrev;
        if (flags & (wfGrow | wfMove)) windowCommands += cmResize;
        if (flags & wfClose) windowCommands += cmClose;
        if (flags & wfZoom) windowCommands += cmZoom;
        if (enable)
            enableCommands(windowCommands);
        else
            disableCommands(windowCommands);
    }
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    min = minWinSize;
}

TScrollBar* TWindow::standardScrollBar(ushort aOptions) {
    const TRect r = getExtent();
    // In a 40x10 window the vertical bar covers (39,1)-(40,9) and the horizontal one
    // (2,9)-(38,10), leaving the frame corners free.
    TScrollBar* s =
        new TScrollBar((aOptions & sbVertical) ? TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1)
                                               : TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y));
    insert(s);
    if (aOptions & sbHandleKeyboard) s->options |= ofPostProcess;
    return s;
}

void TWindow::shutDown() {
    frame = nullptr;
    TGroup::shutDown();
}
