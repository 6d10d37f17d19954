// The value texts beside the configuration editor's scroll bars: a one-line view that names
// the value of its scroll input ("700 ms", "10 secs"). The text is taken from the input when it
// is drawn and follows every change of the bar, so it is right from the first draw on and
// whatever moved the bar. A value that a pack from outside holds beyond the table shows "?".
// The views take no part in the dialog's data record.
#pragma once

#include <vector>

#include "tv/view.h"

class TScrollInput;

class ListScroll : public TView {
  public:
    ListScroll(const TRect& bounds, TScrollInput* aLink, ushort aHelpCtx);

    // "No List": only the derived views name values.
    void draw() override;
    void handleEvent(TEvent& event) override;

    // The value the text shows, as of the last draw.
    short shownValue;
    TScrollInput* link;

  protected:
    // Writes the text of the link's value in one of the pack's tables (pack/va_names.h) over
    // the view's width.
    void drawValue(const std::vector<const char*>& texts);
};

// Seconds: "1 sec" for 1, "2 secs" up to "10 secs".
class Secs_Bar : public ListScroll {
  public:
    using ListScroll::ListScroll;
    void draw() override;
};

// The scan rates 1 to 8: "100 ms" to "5 sec".
class Scan_Rate_Bar : public ListScroll {
  public:
    using ListScroll::ListScroll;
    void draw() override;
};
