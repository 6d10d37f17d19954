/*
 * Paints a list position, a total and a marker as one line of text. setValue and a change of the
 * dragging state trigger the repaint; streaming carries the two numbers but not the marker.
 */
#include "editors/db_indicator.h"

#include <cstdint>
#include <cstdio>

const TStreamableClass RDBIndicator("DBIndicator", &DBIndicator::build);

DBIndicator::DBIndicator(const TRect& bounds) : TView(bounds) {
    // Both edges move together, so a resize shifts the view without changing its height.
    growMode = gfGrowLoY | gfGrowHiY;
}

DBIndicator::DBIndicator(StreamableInit) : TView(StreamableInit{}) {}

TStreamable* DBIndicator::build() {
    return new DBIndicator(StreamableInit{});
}

void DBIndicator::draw() {
    const bool dragging = (state & sfDragging) != 0;
    const ushort color = getColor(dragging ? 2 : 1);
    TDrawBuffer b;
    b.moveChar(0, dragging ? '\xC4' : '\xCD', color, size.x);
    char text[24];
    // position counts from zero: 2 with a total of 10 shows as 3:10. A total of 0 ignores it.
    if (total != 0)
        std::snprintf(text, sizeof text, "%s %u:%u ", marker ? "*" : "", position + 1u, total);
    else
        std::snprintf(text, sizeof text, "%s 0:0 ", marker ? "*" : "");
    b.moveStr(0, text, color);
    writeLine(0, 0, size.x, 1, b);
}

const TPalette& DBIndicator::getPalette() const {
    static const TPalette palette("\x02\x03", 2);
    return palette;
}

void DBIndicator::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState == sfDragging) drawView();
}

void DBIndicator::setValue(int aPosition, int aTotal, Boolean aMarker) {
    // Narrowed first, so that the comparison below is between values as stored.
    const auto p = static_cast<ushort>(aPosition);
    const auto t = static_cast<ushort>(aTotal);
    if (p == position && t == total && aMarker == marker) return;
    position = p;
    total = t;
    marker = aMarker;
    drawView();
}

void DBIndicator::write(opstream& os) {
    TView::write(os);
    os << static_cast<std::uint16_t>(position) << static_cast<std::uint16_t>(total);
}

void DBIndicator::read(ipstream& is) {
    TView::read(is);
    // The order and 16-bit width must match write.
    std::uint16_t p = 0, t = 0;
    is >> p >> t;
    position = p;
    total = t;
    marker = False;
}
