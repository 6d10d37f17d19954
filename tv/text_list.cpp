/*
 * Serves list lines through one index-to-text function, lineOf_, whichever constructor was used;
 * getText calls it on each request and stores no result.
 */
#include "tv/text_list.h"

#include <algorithm>
#include <cstring>
#include <memory>

TTextList::TTextList(const TRect& bounds, TScrollBar* aVScrollBar, int count, LineOf lineOf)
    : TListViewer(bounds, 1, nullptr, aVScrollBar), lineOf_(std::move(lineOf)) {
    setRange(count);
}

TTextList::TTextList(const TRect& bounds, TScrollBar* aVScrollBar, std::vector<std::string> aLines)
    : TListViewer(bounds, 1, nullptr, aVScrollBar) {
    // std::function copies its callable, so the lambda shares one vector instead of duplicating
    // the lines.
    auto lines = std::make_shared<const std::vector<std::string>>(std::move(aLines));
    lineOf_ = [lines](int item) { return (*lines)[static_cast<std::size_t>(item)]; };
    setRange(static_cast<int>(lines->size()));
}

void TTextList::getText(char* dest, int item, int maxLen) {
    dest[0] = '\0';
    if (item < 0 || item >= range || maxLen <= 0) return;
    const std::string line = lineOf_(item);
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(maxLen));
    std::memcpy(dest, line.data(), n);
    // dest needs maxLen + 1 bytes: with maxLen 5, an 8-character line fills dest[0] to dest[4] and
    // the terminator goes in dest[5].
    dest[n] = '\0';
}

void TTextList::getData(void* rec) {
    *static_cast<ushort*>(rec) = static_cast<ushort>(focused);
}

void TTextList::setData(void* rec) {
    focusItemNum(*static_cast<const ushort*>(rec));
}
