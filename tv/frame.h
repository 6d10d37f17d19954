// TFrame: a window's border with its title, number and icons. It paints the window's whole
// area (the border and a blank interior), so a window needs no background of its own. Mouse
// actions on it close, zoom, move and resize the window as the window's flags allow.
#pragma once

#include "tv/view.h"

class TFrame : public TView {
  public:
    explicit TFrame(const TRect& bounds);

    void draw() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;

  private:
    void dragWindow(TEvent& event, uchar mode);
    // Tracks the mouse over an icon from column x1 to x2 of the top line; true when the button
    // was released on it.
    bool trackIcon(TEvent& event, int x1, int x2);
};
