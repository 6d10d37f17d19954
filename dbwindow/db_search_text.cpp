/*
 * Holds one string and paints it over the frame line; setText redraws only when the string
 * differs.
 */
#include "dbwindow/db_search_text.h"

#include "radcomm/db_indicator.h"

DBSearchText::DBSearchText(const TRect& bounds) : TView(bounds) {
    growMode = gfGrowLoY | gfGrowHiY;
}

const TPalette& DBSearchText::getPalette() const {
    static const TPalette palette("\x02\x03", 2);
    return palette;
}

void DBSearchText::draw() {
    drawFrameLineText(*this, text_.empty() ? std::string() : " Search: " + text_ + " ");
}

void DBSearchText::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // The base call comes first, so this redraw already sees the new dragging state.
    if (aState == sfDragging) drawView();
}

void DBSearchText::setText(const std::string& aText) {
    if (aText == text_) return;
    text_ = aText;
    drawView();
}
