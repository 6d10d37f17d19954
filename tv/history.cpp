/*
 * Keeps the lists of earlier texts and offers them beside an input line. The lists live in one map
 * for the whole program, reached through the functions at the top, so THistory objects with the
 * same id share entries. On a click or Down, THistory records the line's text, runs a
 * THistoryWindow modally, copies the selection back on cmOK and then destroys the window. The
 * viewer ends that modal run with cmOK or cmCancel.
 */
#include "tv/history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "tv/group.h"
#include "tv/input_line.h"
#include "tv/scroll_bar.h"

// ---------------------------------------------------------------- the lists

namespace {

std::map<uchar, std::deque<std::string>>& lists() {
    // Made at the first call, so another file's static initialiser can already add entries.
    static std::map<uchar, std::deque<std::string>> all;
    return all;
}

const std::deque<std::string>* find(uchar id) {
    // Looks up with find because operator[] would create an empty list for an unknown id.
    const auto it = lists().find(id);
    return it == lists().end() ? nullptr : &it->second;
}

}  // namespace

void historyAdd(uchar id, std::string_view str) {
    if (str.empty()) return;
    std::deque<std::string>& list = lists()[id];
    // Taking out an equal entry first moves it up: adding "a" to b, a gives a, b. str must not
    // point into this list, as the erase would end its text before the copy.
    const auto old = std::find(list.begin(), list.end(), str);
    if (old != list.end()) list.erase(old);
    list.emplace_front(str);
    // At most one entry was added, so dropping one is enough to hold the limit.
    if (static_cast<int>(list.size()) > maxHistoryEntries) list.pop_back();
}

int historyCount(uchar id) {
    const std::deque<std::string>* list = find(id);
    return list == nullptr ? 0 : static_cast<int>(list->size());
}

std::string historyStr(uchar id, int index) {
    const std::deque<std::string>* list = find(id);
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size())) return {};
    return (*list)[index];
}

void clearHistory() {
    lists().clear();
}

// ---------------------------------------------------------------- THistoryViewer

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar,
                               TScrollBar* aVScrollBar, ushort aHistoryId)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), historyId(aHistoryId) {
    setRange(historyCount(historyId));
    if (hScrollBar != nullptr) hScrollBar->setRange(0, historyWidth() - size.x + 3);
}

const TPalette& THistoryViewer::getPalette() const {
    static const TPalette palette("\x06\x06\x07\x06\x06", 5);
    return palette;
}

void THistoryViewer::getText(char* dest, int item, int maxLen) {
    const std::string s = historyStr(static_cast<uchar>(historyId), item);
    // dest needs room for maxLen + 1 bytes, the last for the terminator; a negative maxLen counts
    // as 0.
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(std::max(maxLen, 0)));
    s.copy(dest, n);
    dest[n] = '\0';
}

int THistoryViewer::historyWidth() const {
    int width = 0;
    for (int i = 0; i < historyCount(static_cast<uchar>(historyId)); ++i)
        width =
            std::max(width, static_cast<int>(historyStr(static_cast<uchar>(historyId), i).size()));
    return width;
}

void THistoryViewer::handleEvent(TEvent& event) {
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
        endModal(cmOK);
        clearEvent(event);
    } else if ((event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
               (event.what == evCommand && event.message.command == cmCancel)) {
        endModal(cmCancel);
        clearEvent(event);
    } else {
        TListViewer::handleEvent(event);
    }
}

void THistoryViewer::selectItem(int) {
    // The item is not passed on, since getSelection reads the viewer's focused entry.
    endModal(cmOK);
}

// ---------------------------------------------------------------- THistoryWindow

THistoryWindow::THistoryWindow(const TRect& bounds, ushort historyId)
    : TWindow(bounds, "", wnNoNumber) {
    // Replaces the default flags, so the window cannot be moved, resized or zoomed.
    flags = wfClose;
    TRect r = getExtent();
    r.grow(-1, -1);
    TScrollBar* h = standardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* v = standardScrollBar(sbVertical | sbHandleKeyboard);
    viewer = new THistoryViewer(r, h, v, historyId);
    insert(viewer);
}

const TPalette& THistoryWindow::getPalette() const {
    // Frame passive and active, frame icons, scroll bar page and controls, list normal and
    // focused: the history entries of the dialog palette.
    static const TPalette palette("\x13\x13\x15\x18\x19\x13\x14", 7);
    return palette;
}

void THistoryWindow::handleEvent(TEvent& event) {
    // A click beside the list closes it, as Esc does.
    if (event.what == evMouseDown && !mouseInView(event.mouse.where)) {
        endModal(cmCancel);
        clearEvent(event);
        return;
    }
    TWindow::handleEvent(event);
}

std::string THistoryWindow::getSelection() {
    return historyStr(static_cast<uchar>(viewer->historyId), viewer->focused);
}

// ---------------------------------------------------------------- THistory

THistory::THistory(const TRect& bounds, TInputLine* aLink, ushort aHistoryId)
    : TView(bounds), link(aLink), historyId(aHistoryId) {
    // Sees keys after the focused view has passed on them; TInputLine leaves Down uncleared, so it
    // arrives here.
    options |= ofPostProcess;
    eventMask |= evBroadcast;
}

const TPalette& THistory::getPalette() const {
    static const TPalette palette("\x16\x17", 2);
    return palette;
}

void THistory::draw() {
    TDrawBuffer b;
    // The tildes switch between the two bytes of the colour pair: the sides take the low one, 2,
    // and the arrow the high one, 1.
    b.moveCStr(0, "\xDE~\x19~\xDD", getColor(0x0102));
    writeLine(0, 0, size.x, size.y, b);
}

void THistory::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (link == nullptr) return;
    const bool open = event.what == evMouseDown ||
                      (event.what == evKeyDown && ctrlToArrow(event.keyDown.keyCode) == kbDown &&
                       (link->state & sfFocused));
    if (open) {
        if (!link->focus()) {
            clearEvent(event);
            return;
        }
        // Must come before the window is made, as the viewer counts the entries in its
        // constructor.
        recordHistory(link->data);
        // Over the line, from the row above it to seven rows below, inside the owner.
        TRect r = link->getBounds();
        // A line on row 5 gives a window on rows 4 to 11, one column wider on each side, if the
        // owner has room.
        r.a.x--;
        r.b.x++;
        r.a.y--;
        r.b.y += 7;
        r.intersect(owner->getExtent());
        r.b.y--;
        THistoryWindow* w = initHistoryWindow(r);
        if (w != nullptr) {
            // The line's own text was just recorded as entry 0, so the entry before it is the
            // likely choice; an empty line offers the most recent entry.
            if (!link->data.empty() && w->viewer->range > 1) w->viewer->focusItem(1);
            if (owner->execView(w) == cmOK) {
                // Read before destroy takes the window away, and cut to what the line can hold.
                // Assigning data directly leaves the cursor and selection stale until selectAll
                // sets them.
                link->data = w->getSelection().substr(0, static_cast<std::size_t>(link->maxLen));
                link->selectAll(True);
                link->drawView();
            }
            destroy(w);
        }
        clearEvent(event);
    } else if (event.what == evBroadcast) {
        if ((event.message.command == cmReleasedFocus && event.message.infoPtr == link) ||
            event.message.command == cmRecordHistory)
            recordHistory(link->data);
    }
}

THistoryWindow* THistory::initHistoryWindow(const TRect& bounds) {
    THistoryWindow* w = new THistoryWindow(bounds, historyId);
    w->helpCtx = link->helpCtx;
    return w;
}

void THistory::recordHistory(std::string_view s) {
    historyAdd(static_cast<uchar>(historyId), s);
}

void THistory::shutDown() {
    // handleEvent returns early on a null link, so the line is not touched after this.
    link = nullptr;
    TView::shutDown();
}
