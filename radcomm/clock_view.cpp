/*
 * update formats the local time into curTime and asks for a redraw when it differs from lastTime;
 * a failed conversion leaves the old text standing.
 */
#include "radcomm/clock_view.h"

#include <cstring>

TClockView::TClockView(const TRect& bounds) : TView(bounds) {
    std::strcpy(lastTime, "        ");
    std::strcpy(curTime, "        ");
    // Both side edges follow the owner's right edge, so the clock keeps its width.
    growMode = gfGrowLoX | gfGrowHiX;
}

void TClockView::draw() {
    TDrawBuffer b;
    const ushort color = getColor(2);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, curTime, color);
    writeLine(0, 0, size.x, 1, b);
}

std::time_t TClockView::now() {
    return std::time(nullptr);
}

void TClockView::update() {
    const std::time_t t = now();
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return;
    std::strftime(curTime, sizeof curTime, "%H:%M:%S", &local);
    if (std::strcmp(curTime, lastTime) != 0) {
        drawView();
        std::strcpy(lastTime, curTime);
    }
}
