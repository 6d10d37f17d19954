// TMenuBox: a framed drop-down list of menu items with their hints at the right, under the
// menu bar or another box.
#pragma once

#include "tv/menu_view.h"

class TMenuBox : public TMenuView {
  public:
    // The box is placed at bounds' top-left corner (or moved left/up to fit in bounds).
    TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;
};
