/*
 * Paints a repeated character over the desktop area and places and cycles the other subviews above
 * it. The constructor inserts the background first, at the back, and keeps a pointer to it as a
 * marker: resizing skips that view, and cmPrev puts the current window directly in front of it. A
 * resize runs TGroup's own pass first and then corrects only the positions.
 */
#include "tv/desktop.h"

#include <algorithm>

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
    TDrawBuffer b;
    b.moveChar(0, pattern, getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

const TPalette& TBackground::getPalette() const {
    static const TPalette palette("\x01", 1);
    return palette;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    background = new TBackground(getExtent(), defaultBkgrnd);
    insert(background);
}

void TDeskTop::changeBounds(const TRect& bounds) {
    TGroup::changeBounds(bounds);
    lock();
    forEach([this](TView* p) {
        if (p == background) return;
        // In a room of 80, a view 30 long at 60 runs out and moves to 50; one 100 long gets -20,
        // which the max turns into 0.
        const auto place = [](int at, int length, int room, bool centred) {
            if (centred) at = (room - length) / 2;
            if (at + length > room) at = room - length;
            return std::max(at, 0);
        };
        const int x = place(p->origin.x, p->size.x, size.x, (p->options & ofCenterX) != 0);
        const int y = place(p->origin.y, p->size.y, size.y, (p->options & ofCenterY) != 0);
        // Its size stays: moveTo would hold it to the desktop's.
        if (x != p->origin.x || y != p->origin.y)
            p->changeBounds(TRect(x, y, x + p->size.x, y + p->size.y));
    });
    unlock();
}

void TDeskTop::shutDown() {
    // Cleared first, because the group's shutDown destroys the view it points to.
    background = nullptr;
    TGroup::shutDown();
}

void TDeskTop::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what != evCommand) return;
    switch (event.message.command) {
        case cmNext:
            // The window at the back comes to the front.
            if (valid(cmReleasedFocus)) {
                // Index 0 is the back, so the search stops at the rearmost view that can be
                // selected.
                for (int i = 0; i < count(); ++i) {
                    TView* p = at(i);
                    if (p != current && (p->state & sfVisible) && (p->options & ofSelectable)) {
                        p->select();
                        break;
                    }
                }
            }
            clearEvent(event);
            break;
        case cmPrev:
            // The front window goes to the back.
            if (valid(cmReleasedFocus) && current != nullptr) current->putInFrontOf(background);
            clearEvent(event);
            break;
        default:
            break;
    }
}
