/*
 * Shows one help topic at a time in a scrolling view and lets the user move along its cross
 * references. THelpWindow builds two scroll bars and a THelpViewer, which owns the help file and
 * keeps its own copy of the current topic. layout wraps that copy to the view's width and sets the
 * bars' ranges, so it must run after a change of topic or size, before a line or reference is
 * looked up. scrollTo keeps delta, the bars and the screen together, and the bars report back by
 * broadcast.
 */
#include "tv/help_window.h"

#include <algorithm>

#include "tv/group.h"
#include "tv/scroll_bar.h"

// Frame passive, frame active, frame icons, scroll bar page, scroll bar controls, text, cross
// reference, selected cross reference.
const std::string_view cpHelpColor("\x37\x3F\x3A\x13\x13\x30\x3E\x1E", 8);
const std::string_view cpHelpBlackWhite("\x07\x0F\x07\x70\x70\x07\x0F\x70", 8);
const std::string_view cpHelpMonochrome("\x07\x0F\x07\x70\x70\x07\x0F\x70", 8);

namespace {
// The text starts one column in from the window's frame.
constexpr int margin = 1;
}  // namespace

// ---------------------------------------------------------------- THelpViewer

THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                         THelpFile* aHelpFile, ushort context)
    : TView(bounds), hFile(aHelpFile), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar) {
    options |= ofSelectable;
    eventMask |= evBroadcast;
    growMode = gfGrowHiX | gfGrowHiY;
    // aHelpFile must not be null. getTopic returns by value, so laying the topic out here does not
    // touch the file's own.
    topic = hFile->getTopic(context);
    selected = topic.getNumCrossRefs() > 0 ? 0 : -1;
    layout();
}

const TPalette& THelpViewer::getPalette() const {
    static const TPalette palette("\x06\x07\x08", 3);
    return palette;
}

void THelpViewer::layout() {
    // One column stays free on each side: in the 50-column window the viewer is 48 wide, so text
    // wraps at 46. The limit of 1 covers a view too narrow for both margins.
    topic.setWidth(std::max(size.x - 2 * margin, 1));
    // 40 lines in 16 rows scroll up to 24, and a page is 15, so one line stays in sight.
    if (vScrollBar != nullptr)
        vScrollBar->setParams(delta.y, 0, std::max(topic.numLines() - size.y, 0),
                              std::max(size.y - 1, 1), 1);
    // Lines shown as they stand can be wider than the view: 60 characters in 48 columns give 60 +
    // 2 - 48 = 14 columns to scroll.
    if (hScrollBar != nullptr)
        hScrollBar->setParams(delta.x, 0, std::max(topic.maxWidth() + 2 * margin - size.x, 0),
                              std::max(size.x - 1, 1), 1);
    // The bars clamp; the view follows what they allow.
    scrollTo(delta.x, delta.y);
}

void THelpViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    // The base class has set the new size by now. Wrapping again can move the selected reference
    // to another line, so it is brought back into view afterwards.
    layout();
    makeSelectVisible();
}

void THelpViewer::scrollTo(int x, int y) {
    // The same limits as the ranges layout gives the bars; change them together. Text that fits
    // gives 0, which also keeps clamp's bounds in order.
    const int maxY = std::max(topic.numLines() - size.y, 0);
    const int maxX = std::max(topic.maxWidth() + 2 * margin - size.x, 0);
    delta = {std::clamp(x, 0, maxX), std::clamp(y, 0, maxY)};
    if (hScrollBar != nullptr) hScrollBar->setValue(delta.x);
    if (vScrollBar != nullptr) vScrollBar->setValue(delta.y);
    drawView();
}

void THelpViewer::switchToTopic(int number) {
    topic = hFile->topic(number);
    selected = topic.getNumCrossRefs() > 0 ? 0 : -1;
    // Reset before layout, which hands delta to the bars as their value.
    delta = {0, 0};
    layout();
}

void THelpViewer::makeSelectVisible() {
    if (selected < 0) return;
    TPoint loc;
    int length, target;
    topic.getCrossRef(selected, loc, length, target);
    TPoint d = delta;
    if (loc.y < d.y) d.y = loc.y;
    if (loc.y >= d.y + size.y) d.y = loc.y - size.y + 1;
    const int col = loc.x + margin;
    if (col < d.x) d.x = col;
    if (col + length > d.x + size.x) d.x = col + length - size.x;
    scrollTo(d.x, d.y);
}

void THelpViewer::follow(int ref) {
    TPoint loc;
    int length, target;
    topic.getCrossRef(ref, loc, length, target);
    // target is a copy, so it outlives the topic that switchToTopic replaces.
    switchToTopic(target);
}

int THelpViewer::refAt(TPoint p) const {
    const int line = p.y + delta.y;
    const int col = p.x + delta.x - margin;
    for (int i = 0; i < topic.getNumCrossRefs(); ++i) {
        TPoint loc;
        int length, target;
        topic.getCrossRef(i, loc, length, target);
        if (loc.y == line && col >= loc.x && col < loc.x + length) return i;
    }
    return -1;
}

void THelpViewer::draw() {
    const ushort normal = getColor(1);
    const ushort keyword = getColor(2);
    const ushort selectedKeyword = getColor(3);
    for (int y = 0; y < size.y; ++y) {
        const int line = delta.y + y;
        TDrawBuffer b;
        b.moveChar(0, ' ', normal, size.x);
        const std::string text = std::string(margin, ' ') + topic.getLine(line);
        // A short line can end left of the view, and substr throws for a start past the end.
        if (delta.x < static_cast<int>(text.size()))
            b.moveStr(0, std::string_view(text).substr(delta.x), normal, size.x);
        for (int i = 0; i < topic.getNumCrossRefs(); ++i) {
            TPoint loc;
            int length, target;
            topic.getCrossRef(i, loc, length, target);
            if (loc.y != line) continue;
            // Clips the reference to the view: at column 10 with length 8 and delta.x 13 it covers
            // view columns 0 to 5. The character 0 passed below keeps the text and changes only
            // its colour.
            const int from = std::max(loc.x + margin - delta.x, 0);
            const int to = std::min(loc.x + margin + length - delta.x, static_cast<int>(size.x));
            if (from < to)
                b.moveChar(from, 0, i == selected ? selectedKeyword : keyword, to - from);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void THelpViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    const int refs = topic.getNumCrossRefs();
    if (event.what == evKeyDown) {
        const int page = std::max(size.y - 1, 1);
        switch (ctrlToArrow(event.keyDown.keyCode)) {
            case kbTab:
                if (refs > 0) {
                    selected = (selected + 1) % refs;
                    makeSelectVisible();
                    drawView();
                }
                break;
            case kbShiftTab:
                if (refs > 0) {
                    // Adding refs first keeps the remainder from being negative: from 0 of 3
                    // references it goes to 2.
                    selected = (selected + refs - 1) % refs;
                    makeSelectVisible();
                    drawView();
                }
                break;
            case kbEnter:
                if (selected >= 0) follow(selected);
                break;
            case kbUp:
                scrollTo(delta.x, delta.y - 1);
                break;
            case kbDown:
                scrollTo(delta.x, delta.y + 1);
                break;
            case kbPgUp:
                scrollTo(delta.x, delta.y - page);
                break;
            case kbPgDn:
                scrollTo(delta.x, delta.y + page);
                break;
            case kbHome:
            case kbCtrlPgUp:
                scrollTo(0, 0);
                break;
            case kbEnd:
            case kbCtrlPgDn:
                scrollTo(0, topic.numLines());
                break;
            case kbLeft:
                scrollTo(delta.x - 1, delta.y);
                break;
            case kbRight:
                scrollTo(delta.x + 1, delta.y);
                break;
            default:
                // Returning before clearEvent leaves the key for others; THelpWindow gets Esc this
                // way.
                return;
        }
        clearEvent(event);
    } else if (event.what == evMouseDown) {
        const int ref = refAt(makeLocal(event.mouse.where));
        if (ref >= 0) {
            selected = ref;
            drawView();
            if (event.mouse.eventFlags & meDoubleClick) follow(ref);
        }
        clearEvent(event);
    } else if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
               event.message.infoPtr != nullptr &&
               (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
        // The null test above matters when a bar is missing: a broadcast with a null infoPtr would
        // otherwise match it.
        const TPoint d{hScrollBar != nullptr ? hScrollBar->value : delta.x,
                       vScrollBar != nullptr ? vScrollBar->value : delta.y};
        if (d != delta) {
            delta = d;
            drawView();
        }
    }
}

void THelpViewer::shutDown() {
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    TView::shutDown();
}

// ---------------------------------------------------------------- THelpWindow

THelpWindow::THelpWindow(THelpFile* hFile, ushort context)
    : TWindow(TRect(0, 0, 50, 18), "Help", wnNoNumber) {
    options |= ofCentered;
    TRect r = getExtent();
    r.grow(-1, -1);
    // Without sbHandleKeyboard the bars ignore the keys, which the viewer turns into scrolling
    // itself.
    TScrollBar* h = standardScrollBar(sbHorizontal);
    TScrollBar* v = standardScrollBar(sbVertical);
    viewer = new THelpViewer(r, h, v, hFile, context);
    insert(viewer);
}

const TPalette& THelpWindow::getPalette() const {
    // The help entries after the 63 standard ones of the application's palette.
    static const TPalette palette("\x40\x41\x42\x43\x44\x45\x46\x47", 8);
    return palette;
}

void THelpWindow::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    const bool close = (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
                       (event.what == evCommand && event.message.command == cmCancel);
    if (!close) return;
    clearEvent(event);
    if (state & sfModal)
        endModal(cmCancel);
    else
        TWindow::close();
}
