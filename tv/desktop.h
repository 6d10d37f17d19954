// TDeskTop: the area between the menu bar and the status line that holds the windows, over a
// patterned TBackground. cmNext and cmPrev cycle through the windows.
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

    void handleEvent(TEvent& event) override;
    void shutDown() override;

    TBackground* background = nullptr;
    static const char defaultBkgrnd = '\xB0';
};
