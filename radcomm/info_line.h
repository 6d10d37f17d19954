// MInfoLine: the progress line over the status line. It shows infoText (see progress.h) while
// a lengthy operation runs: show_info sets the text and shows the line, hide_info hides it and
// the status line underneath is seen again. There is one; it registers itself as the program's
// progress display for as long as it exists.
#pragma once

#include "core/progress.h"
#include "tv/view.h"

class MInfoLine : public TView, public ProgressDisplay {
  public:
    // Empties infoText. The line starts hidden, so the status line shows until the first
    // show_info.
    explicit MInfoLine(const TRect& bounds);
    ~MInfoLine() override;

    void draw() override;
    // Copies at most 80 characters into infoText; redraws a visible line, shows a hidden one,
    // and puts the screen on the terminal at once.
    void set_text(const char* text) override;
    void hide() override { TView::hide(); }
};
