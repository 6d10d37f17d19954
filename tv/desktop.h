// TDeskTop: the area between the menu bar and the status line that holds the windows, over a
// patterned TBackground. cmNext and cmPrev cycle through the windows. When the terminal changes
// size, the windows and dialogs that do not grow with it stay on it: a centred one is centred
// again, any other is moved back in as far as it runs out, and one larger than the desktop shows
// its top left corner (the rest is clipped).
#pragma once

#include "tv/group.h"

class TBackground : public TView {
  public:
    TBackground(const TRect& bounds, char aPattern);

    void draw() override;
    const TPalette& getPalette() const override;

    char pattern;
};

class TDeskTop : public TGroup {
  public:
    explicit TDeskTop(const TRect& bounds);

    void changeBounds(const TRect& bounds) override;
    void handleEvent(TEvent& event) override;
    void shutDown() override;

    TBackground* background = nullptr;
    static const char defaultBkgrnd = '\xB0';
};
