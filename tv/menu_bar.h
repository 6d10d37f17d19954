// TMenuBar: the top line with the submenu names. Its submenus open with F10 (cmMenu), Alt and
// the hot letter, or a click; item hot keys (Alt-X and the like) work while the menu is closed.
#pragma once

#include "tv/menu_view.h"

class TMenuBar : public TMenuView {
  public:
    TMenuBar(const TRect& bounds, TMenu* aMenu);
    TMenuBar(const TRect& bounds, TSubMenu& aMenu);
    // Deletes the menu.
    ~TMenuBar() override;

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;
};
