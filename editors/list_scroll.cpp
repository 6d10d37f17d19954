#include "editors/list_scroll.h"

#include <array>

#include "editors/input_fields.h"

namespace {

// Entry 0 has no value of the bars' ranges.
constexpr std::array<std::string_view, 11> secsTexts = {"?",      "1 sec",  "2 secs", "3 secs",
                                                        "4 secs", "5 secs", "6 secs", "7 secs",
                                                        "8 secs", "9 secs", "10 secs"};
constexpr std::array<std::string_view, 9> scanRateTexts = {
    "?", "100 ms", "200 ms", "500 ms", "700 ms", "1 sec", "1.5 sec", "2 sec", "5 sec"};

}  // namespace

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

void ListScroll::drawValue(std::span<const std::string_view> texts) {
    // Noted here rather than when the bar moves: a value given to the bar by setData is
    // broadcast by nobody, and the next move must still be seen as a change.
    shownValue = static_cast<short>(link->value);
    const bool known = link->value > 0 && static_cast<std::size_t>(link->value) < texts.size();
    const ushort colors = getColor(0x0301);
    TDrawBuffer b;
    b.moveChar(0, ' ', colors & 0xFF, size.x);
    b.moveCStr(0, known ? texts[link->value] : texts[0], colors);
    writeLine(0, 0, size.x, 1, b);
}

void Secs_Bar::draw() {
    drawValue(secsTexts);
}

void Scan_Rate_Bar::draw() {
    drawValue(scanRateTexts);
}
