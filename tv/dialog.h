// TDialog: a grey, movable window that is usually run modally. Esc posts cmCancel, Enter
// broadcasts cmDefault to the default button, and cmOK, cmCancel, cmYes and cmNo end it when
// modal. Closing with cmCancel is always valid.
#pragma once

#include <string_view>

#include "tv/window.h"

class TDialog : public TWindow {
  public:
    TDialog(const TRect& bounds, std::string_view aTitle);

    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    Boolean valid(ushort command) override;
};
