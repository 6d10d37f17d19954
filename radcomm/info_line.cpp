/*
 * Draws infoText on one row, indented by a column; set_text fills it and brings the line to the
 * screen without waiting for the event loop.
 */
#include "radcomm/info_line.h"

#include <cstring>

#include "tv/screen.h"

MInfoLine::MInfoLine(const TRect& bounds) : TView(bounds) {
    infoText[0] = '\0';
    state &= ~sfVisible;
    // Top and bottom edges both follow the owner's bottom, so the line stays there while its width
    // grows.
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    setProgressDisplay(this);
}

MInfoLine::~MInfoLine() {
    setProgressDisplay(nullptr);
}

void MInfoLine::draw() {
    TDrawBuffer b;
    const ushort color = getColor(2);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(1, infoText, color);
    writeLine(0, 0, size.x, 1, b);
}

void MInfoLine::set_text(const char* text) {
    std::strncpy(infoText, text, sizeof infoText - 1);
    // strncpy adds no null when it cuts a long text.
    infoText[sizeof infoText - 1] = '\0';
    if (getState(sfVisible))
        drawView();
    else
        show();
    // The operation that shows the text runs before the event loop draws its next screen.
    TScreen::flush();
}
