/*
 * Keeps a window of rows * numCols items over a list and moves it so that the focused item stays
 * visible. Keys, mouse and the vertical bar work out an item number and hand it to focusItemNum,
 * which clamps it; focusItem then stores it, scrolls and updates the bar. draw and itemAt share
 * one layout, filling a column from top to bottom before the next. `focused`, `topItem` and
 * `range` have to agree, so setRange must follow a change in the number of items.
 */
#include "tv/list_viewer.h"

#include <algorithm>
#include <vector>

#include "tv/group.h"
#include "tv/scroll_bar.h"

const char* const TListViewer::emptyText = "<empty>";

namespace {

// Markers around the focused and the selected items when colours cannot tell them apart.
const char specialChars[] = {'\xAF', '\xAE', '\x1A', '\x1B', ' ', ' '};

}  // namespace

TListViewer::TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds),
      hScrollBar(aHScrollBar),
      vScrollBar(aVScrollBar),
      numCols(std::max<int>(aNumCols, 1)) {
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast;
    if (vScrollBar != nullptr) {
        // A page in one column keeps one line of the old page in view; with more columns a page is
        // the whole window and an arrow step one column.
        if (numCols == 1)
            vScrollBar->setStep(size.y - 1, 1);
        else
            vScrollBar->setStep(size.y * numCols, size.y);
    }
    if (hScrollBar != nullptr) hScrollBar->setStep(size.x / numCols, 1);
}

const TPalette& TListViewer::getPalette() const {
    static const TPalette palette("\x1A\x1A\x1B\x1C\x1D", 5);
    return palette;
}

void TListViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    if (hScrollBar != nullptr) hScrollBar->setStep(size.x / numCols, hScrollBar->arStep);
    if (vScrollBar != nullptr) {
        if (numCols == 1)
            vScrollBar->setStep(size.y - 1, vScrollBar->arStep);
        else
            vScrollBar->setStep(size.y * numCols, vScrollBar->arStep);
    }
    scrollIntoView(focused);
}

void TListViewer::draw() {
    const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    const ushort normalColor = getColor(active ? 1 : 2);
    const ushort focusedColor = getColor(3);
    const ushort selectedColor = getColor(4);
    const ushort dividerColor = getColor(5);
    const int indent = hScrollBar != nullptr ? std::max(hScrollBar->value, 0) : 0;
    // The extra 1 pushes the last column's divider past the right edge. With size.x 21 and two
    // columns, colWidth is 11 and the dividers fall at 10 and 21, of which only 10 is inside the
    // view.
    const int colWidth = size.x / numCols + 1;
    std::vector<char> text(static_cast<std::size_t>(colWidth + indent) + 1);

    for (int i = 0; i < size.y; ++i) {
        TDrawBuffer b;
        for (int j = 0; j < numCols; ++j) {
            // Items run down the columns: with 5 rows and topItem 10, row 2 of column 1 shows item
            // 5 + 2 + 10 = 17.
            const int item = j * size.y + i + topItem;
            const int curCol = j * colWidth;
            ushort color;
            int markers;
            // Without the range test an empty list would show its first cell as focused, since
            // `focused` is 0 then.
            if (active && item == focused && range > 0) {
                color = focusedColor;
                setCursor(curCol + 1, i);
                markers = 0;
            } else if (item < range && isSelected(item)) {
                color = selectedColor;
                markers = 2;
            } else {
                color = normalColor;
                markers = 4;
            }
            b.moveChar(curCol, ' ', color, colWidth);
            if (item < range) {
                text[0] = '\0';
                getText(text.data(), item, colWidth + indent);
                const std::string_view s(text.data());
                // substr throws when it starts past the end, so a text scrolled out completely is
                // left blank.
                if (static_cast<int>(s.size()) > indent)
                    b.moveStr(curCol + 1, s.substr(indent), color, colWidth - 2);
                if (showMarkers) {
                    b.putChar(curCol, specialChars[markers]);
                    b.putChar(curCol + colWidth - 2, specialChars[markers + 1]);
                }
            } else if (i == 0 && j == 0) {
                b.moveStr(curCol + 1, emptyText, getColor(1), colWidth - 2);
            }
            b.moveChar(curCol + colWidth - 1, '\xB3', dividerColor, 1);
        }
        writeLine(0, i, size.x, 1, b);
    }
}

void TListViewer::getText(char* dest, int, int) {
    dest[0] = '\0';
}

Boolean TListViewer::isSelected(int item) {
    return item == focused;
}

void TListViewer::selectItem(int) {
    message(owner, evBroadcast, cmListItemSelected, this);
}

// With several columns topItem moves to the start of a column, so whole columns scroll. For 5
// rows, 2 columns and topItem 0, item 12 gives 12 - 2 - 5 = 5: the columns then show 5 to 9 and 10
// to 14.
void TListViewer::scrollIntoView(int item) {
    const int rows = std::max(size.y, 1);
    if (item < topItem)
        topItem = numCols == 1 ? item : item - item % rows;
    else if (item >= topItem + rows * numCols)
        topItem = numCols == 1 ? item - rows + 1 : item - item % rows - rows * (numCols - 1);
    topItem = std::max(topItem, 0);
}

void TListViewer::focusItem(short item) {
    // Set before the bar, so that a cmScrollBarChanged caused by setValue finds the two equal and
    // does not focus again.
    focused = item;
    scrollIntoView(item);
    if (vScrollBar != nullptr) vScrollBar->setValue(item);
    drawView();
}

void TListViewer::focusItemNum(int item) {
    if (range == 0) return;
    focusItem(static_cast<short>(std::clamp(item, 0, range - 1)));
}

void TListViewer::setRange(int aRange) {
    range = std::max(aRange, 0);
    // The inner max keeps the upper bound at 0 for an empty list; clamp needs it not below the
    // lower one.
    focused = std::clamp(focused, 0, std::max(range - 1, 0));
    // A list that shrank fills its rows again instead of showing empty ones below its end.
    const int rows = std::max(size.y, 1);
    topItem = std::min(topItem, std::max(0, range - rows * numCols));
    // Several columns need topItem at the start of a column. Rounding down can leave the focused
    // item beyond the window, which scrollIntoView corrects.
    topItem -= topItem % (numCols == 1 ? 1 : rows);
    scrollIntoView(focused);
    if (vScrollBar != nullptr)
        vScrollBar->setParams(focused, 0, range - 1, vScrollBar->pgStep, vScrollBar->arStep);
    drawView();
}

// The inverse of the layout in draw. The result can lie past the end of the list; callers clamp or
// test it.
int TListViewer::itemAt(TPoint p) const {
    const int colWidth = size.x / numCols + 1;
    return p.y + size.y * (p.x / colWidth) + topItem;
}

void TListViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        // The double click is a property of the press, not of the release that ends the loop.
        const bool doubleClick = (event.mouse.eventFlags & meDoubleClick) != 0;
        int newItem =
            mouseInView(event.mouse.where) ? itemAt(makeLocal(event.mouse.where)) : focused;
        do {
            // Focuses the item found for the previous event; the one found last is focused after
            // the loop.
            if (newItem != focused) focusItemNum(newItem);
            const TPoint mouse = makeLocal(event.mouse.where);
            if (mouseInView(event.mouse.where)) {
                newItem = itemAt(mouse);
            } else if (numCols == 1) {
                // Dragging above or below the list scrolls it one line per mouse event.
                if (mouse.y < 0)
                    newItem = focused - 1;
                else if (mouse.y >= size.y)
                    newItem = focused + 1;
            } else {
                // Leaving at the side moves one column. Above or below goes to the ends of the
                // focused column: with 5 rows and item 7 focused, to 5 or 9.
                if (mouse.x < 0)
                    newItem = focused - size.y;
                else if (mouse.x >= size.x)
                    newItem = focused + size.y;
                else if (mouse.y < 0)
                    newItem = focused - focused % size.y;
                else if (mouse.y >= size.y)
                    newItem = focused - focused % size.y + size.y - 1;
            }
        } while (mouseEvent(event, evMouseMove | evMouseAuto));
        focusItemNum(newItem);
        // newItem is not clamped here: in a one-column list of 3, a double click on row 5 focuses
        // item 2 but selects nothing.
        if (doubleClick && newItem >= 0 && newItem < range) selectItem(newItem);
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        int newItem;
        if (event.keyDown.charCode() == ' ' && focused < range) {
            selectItem(focused);
            newItem = focused;
        } else {
            switch (ctrlToArrow(event.keyDown.keyCode)) {
                case kbUp:
                    newItem = focused - 1;
                    break;
                case kbDown:
                    newItem = focused + 1;
                    break;
                case kbRight:
                    // Left uncleared, so that another view can still use the key.
                    if (numCols == 1) return;
                    newItem = focused + size.y;
                    break;
                case kbLeft:
                    if (numCols == 1) return;
                    newItem = focused - size.y;
                    break;
                case kbPgDn:
                    newItem = focused + size.y * numCols;
                    break;
                case kbPgUp:
                    newItem = focused - size.y * numCols;
                    break;
                case kbHome:
                    newItem = topItem;
                    break;
                case kbEnd:
                    newItem = topItem + size.y * numCols - 1;
                    break;
                case kbCtrlPgDn:
                    newItem = range - 1;
                    break;
                case kbCtrlPgUp:
                    newItem = 0;
                    break;
                default:
                    return;
            }
        }
        focusItemNum(newItem);
        clearEvent(event);
    } else if (event.what == evBroadcast) {
        const void* bar = event.message.infoPtr;
        // A missing bar is null, so a broadcast with a null infoPtr would otherwise pass for it.
        if (bar == nullptr || (bar != vScrollBar && bar != hScrollBar)) return;
        if (event.message.command == cmScrollBarClicked) {
            focus();
        } else if (event.message.command == cmScrollBarChanged) {
            if (bar == vScrollBar && vScrollBar->value != focused)
                focusItemNum(vScrollBar->value);
            else
                drawView();
        }
    }
}

void TListViewer::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState & (sfSelected | sfActive)) drawView();
}

void TListViewer::shutDown() {
    // The bars may go before this view; nothing may reach them from here on.
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    TView::shutDown();
}
