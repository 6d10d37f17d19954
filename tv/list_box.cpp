/*
 * Shows a borrowed collection of C strings through the list viewer. Here newList alone changes
 * `items`, and it resets position and range along with it, so that they fit the new list.
 */
#include "tv/list_box.h"

#include <cstring>

#include "stream/collection.h"

TListBox::TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar) {
    setRange(0);
}

ushort TListBox::dataSize() {
    return sizeof(TListBoxRec);
}

void TListBox::getData(void* rec) {
    TListBoxRec* p = static_cast<TListBoxRec*>(rec);
    p->items = items;
    p->selection = static_cast<ushort>(focused);
}

void TListBox::setData(void* rec) {
    const TListBoxRec* p = static_cast<const TListBoxRec*>(rec);
    newList(p->items);
    // newList moves the focus to item 0, so the saved selection has to come after it; focusItemNum
    // clamps it.
    focusItemNum(p->selection);
    drawView();
}

void TListBox::getText(char* dest, int item, int maxLen) {
    dest[0] = '\0';
    if (items == nullptr || item < 0 || item >= items->getCount() || maxLen <= 0) return;
    const char* s = static_cast<const char*>(items->at(item));
    if (s == nullptr) return;
    std::strncpy(dest, s, static_cast<std::size_t>(maxLen));
    // strncpy adds no zero when s has maxLen or more characters.
    dest[maxLen] = '\0';
}

void TListBox::newList(TCollection* aList) {
    items = aList;
    focused = 0;
    topItem = 0;
    setRange(aList != nullptr ? aList->getCount() : 0);
    if (range > 0) focusItem(0);
    drawView();
}
