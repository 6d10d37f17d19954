/*
 * Serves list lines through one function, lineOf_, whether they come from a stored vector or are
 * made on demand, and exchanges the focused index as the dialog data.
 */
#include "radcomm/text_list.h"

#include <algorithm>
#include <cstring>
#include <memory>

TextList::TextList(const TRect& bounds, TScrollBar* bar, std::vector<std::string> lines,
                   std::function<void(int item)> focusMoved)
    : TListViewer(bounds, 1, nullptr, bar), focusMoved_(std::move(focusMoved)) {
    auto held = std::make_shared<const std::vector<std::string>>(std::move(lines));
    lineOf_ = [held](int item) { return (*held)[static_cast<std::size_t>(item)]; };
    setRange(static_cast<int>(held->size()));
}

TextList::TextList(const TRect& bounds, TScrollBar* bar, int count, LineOf lineOf)
    : TListViewer(bounds, 1, nullptr, bar), lineOf_(std::move(lineOf)) {
    setRange(count);
}

void TextList::getText(char* dest, int item, int maxLen) {
    dest[0] = '\0';
    if (item < 0 || item >= range || maxLen <= 0) return;
    const std::string line = lineOf_(item);
    // dest needs room for maxLen + 1 bytes: with maxLen 5, an 8-character line gives 5 characters
    // and the terminator at dest[5].
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(maxLen));
    std::memcpy(dest, line.data(), n);
    dest[n] = '\0';
}

void TextList::focusItem(short item) {
    TListViewer::focusItem(item);
    // Empty when no callback was given, as after the constructor that takes a count; calling it
    // then would throw.
    if (focusMoved_) focusMoved_(item);
}

ushort TextList::dataSize() {
    return sizeof(ushort);
}

void TextList::getData(void* rec) {
    *static_cast<ushort*>(rec) = static_cast<ushort>(focused);
}

void TextList::setData(void* rec) {
    focusItemNum(*static_cast<const ushort*>(rec));
}
