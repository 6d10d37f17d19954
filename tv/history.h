// History lists: for each list id, the texts typed into the input lines that use that id,
// kept for the run, most recent first. THistory is the small arrow beside an input line that
// records the line's text (when the line loses the focus, and when a button of its dialog is
// pressed) and, when clicked or when Down is pressed in the line, pops up a THistoryWindow
// listing the earlier texts; choosing one (Enter, Space or a double click) puts it into the
// line, Esc or a click outside closes the list and leaves the line alone.
#pragma once

#include <string>
#include <string_view>

#include "tv/list_viewer.h"
#include "tv/window.h"

class TInputLine;

// --- the lists, shared by every history view of the program

// The most entries one list keeps; the oldest goes first.
constexpr int maxHistoryEntries = 20;

// Adds str at the top of list id; an equal entry further down moves up instead of staying
// twice. Empty texts are not recorded.
void historyAdd(uchar id, std::string_view str);
int historyCount(uchar id);
// Entry index of list id (0 = the most recent); "" outside the list.
std::string historyStr(uchar id, int index);
// Forgets every list.
void clearHistory();

// --- the views

class THistoryViewer : public TListViewer {
  public:
    THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                   ushort aHistoryId);

    const TPalette& getPalette() const override;
    void getText(char* dest, int item, int maxLen) override;
    void handleEvent(TEvent& event) override;
    // Choosing an item ends the history window with cmOK.
    void selectItem(int item) override;
    // The width of the longest entry.
    int historyWidth() const;

    ushort historyId;
};

class THistoryWindow : public TWindow {
  public:
    THistoryWindow(const TRect& bounds, ushort historyId);

    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // The focused entry.
    virtual std::string getSelection();

    THistoryViewer* viewer;
};

class THistory : public TView {
  public:
    THistory(const TRect& bounds, TInputLine* aLink, ushort aHistoryId);

    void draw() override;
    // Arrow, sides.
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void shutDown() override;

    virtual THistoryWindow* initHistoryWindow(const TRect& bounds);
    virtual void recordHistory(std::string_view s);

    TInputLine* link;
    ushort historyId;
};
