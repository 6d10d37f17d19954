/*
 * Shows free memory as the sum of the system's figure and the allocator's unused bytes. heapSize
 * returns that sum and also rewrites heapStr, which draw prints; update compares the sum with
 * oldTotal to decide on a redraw.
 */
#include "radcomm/heap_view.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "radcomm/free_memory.h"

THeapView::THeapView(const TRect& bounds) : TView(bounds) {
    heapStr[0] = '\0';
    growMode = gfGrowLoX | gfGrowHiX;
    newTotal = heapSize();
}

std::string THeapView::formatTotal(long total) {
    char text[24];
    // 999,999,999 still fits as nine digits; 1,000,000,000 becomes "  976562K", eight places and
    // the letter.
    if (total <= 999'999'999L)
        std::snprintf(text, sizeof text, "%9ld", total);
    else if (total / 1024 <= 99'999'999L)
        std::snprintf(text, sizeof text, "%8ldK", total / 1024);
    else
        std::snprintf(text, sizeof text, "%8ldM", total / (1024 * 1024));
    return text;
}

long THeapView::heapSize() {
    const auto now = std::chrono::steady_clock::now();
    // A default time point means that nothing has been read yet, which forces the first reading.
    // Later calls within a second reuse systemFree_ but ask the allocator afresh.
    if (sampled_ == std::chrono::steady_clock::time_point{} ||
        now - sampled_ >= std::chrono::seconds(1)) {
        systemFree_ = free_memory();
        sampled_ = now;
    }
    const long total = static_cast<long>(systemFree_ + mallinfo2().fordblks);
    const std::string text = formatTotal(total);
    std::strncpy(heapStr, text.c_str(), sizeof heapStr - 1);
    heapStr[sizeof heapStr - 1] = '\0';
    return total;
}

void THeapView::update() {
    newTotal = heapSize();
    if (newTotal != oldTotal) {
        oldTotal = newTotal;
        drawView();
    }
}

void THeapView::draw() {
    TDrawBuffer b;
    const ushort color = getColor(2);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, heapStr, color);
    writeLine(0, 0, size.x, 1, b);
}
