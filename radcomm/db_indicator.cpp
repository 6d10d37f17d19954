/*
 * Turns the position, total and marker stored by setValue into a short text and draws it over a
 * window frame line, asking for a redraw when those values or the dragging state change.
 */
#include "radcomm/db_indicator.h"

#include <string>

const TStreamableClass RDBIndicator("DBIndicator", &DBIndicator::build);

DBIndicator::DBIndicator(const TRect& bounds) : TView(bounds) {
    // Both the top and the bottom edge follow the owner's lower edge, so the row moves without
    // growing taller.
    growMode = gfGrowLoY | gfGrowHiY;
}

DBIndicator::DBIndicator(StreamableInit) : TView(StreamableInit{}) {}

TStreamable* DBIndicator::build() {
    return new DBIndicator(StreamableInit{});
}

const TPalette& DBIndicator::getPalette() const {
    static const TPalette palette("\x02\x03", 2);
    return palette;
}

std::string DBIndicator::text() const {
    std::string s = marker ? "*" : "";
    if (total != 0)
        s += " " + std::to_string(position + 1) + ":" + std::to_string(total);
    else
        s += " 0:0";
    return s + " ";
}

void drawFrameLineText(TView& view, std::string_view text) {
    const bool dragging = (view.state & sfDragging) != 0;
    const ushort color = view.getColor(dragging ? 2 : 1);
    TDrawBuffer b;
    // The line fills the whole row first and the text then overwrites its leftmost cells; the
    // other order would erase the text.
    b.moveChar(0, dragging ? '\xC4' : '\xCD', color, view.size.x);
    b.moveStr(0, text, color);
    view.writeLine(0, 0, view.size.x, 1, b);
}

void DBIndicator::draw() {
    drawFrameLineText(*this, text());
}

void DBIndicator::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // The base class has updated state by now, so the redraw picks the line and colour from the
    // new sfDragging bit.
    if (aState == sfDragging) drawView();
}

void DBIndicator::setValue(ushort aPosition, ushort aTotal, Boolean aMarker) {
    if (position == aPosition && total == aTotal && marker == aMarker) return;
    position = aPosition;
    total = aTotal;
    marker = aMarker;
    drawView();
}

void DBIndicator::write(opstream& os) {
    TView::write(os);
    os.writeWord(position);
    os.writeWord(total);
}

void DBIndicator::read(ipstream& is) {
    TView::read(is);
    position = is.readWord();
    total = is.readWord();
    marker = False;
}
