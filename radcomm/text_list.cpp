#include "radcomm/text_list.h"

#include <algorithm>
#include <cstring>

TextList::TextList(const TRect& bounds, TScrollBar* bar, std::vector<std::string> lines,
                   std::function<void(int item)> focusMoved)
    : TListViewer(bounds, 1, nullptr, bar),
      lines_(std::move(lines)),
      focusMoved_(std::move(focusMoved)) {
    setRange(static_cast<int>(lines_.size()));
}

void TextList::getText(char* dest, int item, int maxLen) {
    dest[0] = '\0';
    if (item < 0 || item >= static_cast<int>(lines_.size()) || maxLen <= 0) return;
    const std::size_t n = std::min(lines_[item].size(), static_cast<std::size_t>(maxLen));
    std::memcpy(dest, lines_[item].data(), n);
    dest[n] = '\0';
}

void TextList::focusItem(short item) {
    TListViewer::focusItem(item);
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
