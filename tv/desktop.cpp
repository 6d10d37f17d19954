/*
 * Fills the area behind the windows with one repeated character and reorders the windows on
 * command. The desktop inserts its background view first, and it lets the group route each event
 * before it looks at commands itself. Both commands first ask valid(cmReleasedFocus), and a
 * refusal leaves the order as it is though the event is still consumed.
 */
#include "tv/desktop.h"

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

void TDeskTop::shutDown() {
    // Cleared first, so that the pointer does not outlive the view.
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
                for (int i = 0; i < count(); ++i) {
                    TView* p = at(i);
                    if (p != current && (p->state & sfVisible) && (p->options & ofSelectable)) {
                        p->select();
                        // Only one view is selected, since select may reorder the views being
                        // walked.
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
