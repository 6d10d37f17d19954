// TListViewer: a list of `range` items in one or more columns, of which one is `focused` and
// the rows shown start at `topItem`. Derived classes supply the text of each item. The arrows,
// PgUp/PgDn, Home/End (first and last visible line) and Ctrl-PgUp/PgDn move the focus; Space
// and a double click select the focused item, which is broadcast to the owner as
// cmListItemSelected. A vertical scroll bar follows the focus and moves it; a horizontal one
// scrolls the text sideways. The viewer does not show or hide its bars: a derived view that
// wants them only while it is active does that itself.
#pragma once

#include "tv/view.h"

class TScrollBar;

class TListViewer : public TView {
  public:
    TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar,
                TScrollBar* aVScrollBar);

    void changeBounds(const TRect& bounds) override;
    void draw() override;
    // Normal (active), normal (inactive), focused, selected, column divider.
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void shutDown() override;

    // Writes the text of `item` into dest: at most maxLen characters and a terminating 0, so
    // dest holds at least maxLen + 1 bytes. The base has no items and writes "".
    virtual void getText(char* dest, int item, int maxLen);
    // The base selects the focused item only.
    virtual Boolean isSelected(int item);
    // Tells the owner that `item` was chosen (cmListItemSelected, infoPtr = this).
    virtual void selectItem(int item);
    // Focuses `item` and scrolls it into view; the vertical bar follows.
    virtual void focusItem(short item);
    // Like focusItem, with the item clamped into the range first; nothing for an empty list.
    void focusItemNum(int item);
    // A new number of items; the focus is kept inside it and the vertical bar follows.
    void setRange(int aRange);

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    int numCols;
    int topItem = 0;
    int focused = 0;
    int range = 0;

    // Shown in the first line of a list without items.
    static const char* const emptyText;

  private:
    // The item under a point in view coordinates.
    int itemAt(TPoint p) const;
    void scrollIntoView(int item);
};
