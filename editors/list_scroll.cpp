#include "editors/list_scroll.h"

#include "editors/input_fields.h"
#include "pack/va_names.h"

ListScroll::ListScroll(const TRect& bounds, TScrollInput* aLink, ushort aHelpCtx)
    : TView(bounds), shownValue(static_cast<short>(aLink->value)), link(aLink) {
    helpCtx = aHelpCtx;
    eventMask |= evBroadcast;
}

void ListScroll::draw() {
    TDrawBuffer b;
    const ushort color = getColor(1);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, "No List", color);
    writeLine(0, 0, size.x, 1, b);
}

void ListScroll::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
        event.message.infoPtr == link && link->value != shownValue)
        drawView();
}

void ListScroll::drawValue(const std::vector<const char*>& texts) {
    // Noted here rather than when the bar moves: a value given to the bar by setData is
    // broadcast by nobody, and the next move must still be seen as a change.
    shownValue = static_cast<short>(link->value);
    const char* text = va_value_text(texts, link->value);
    const ushort colors = getColor(0x0301);
    TDrawBuffer b;
    b.moveChar(0, ' ', colors & 0xFF, size.x);
    b.moveCStr(0, text != nullptr ? text : "?", colors);
    writeLine(0, 0, size.x, 1, b);
}

void Secs_Bar::draw() {
    drawValue(va_seconds_texts);
}

void Scan_Rate_Bar::draw() {
    drawValue(va_scan_rate_texts);
}
