// TMenuView: what the menu bar and the drop-down boxes share: running an open menu modally
// (arrows, Enter, Esc, hot letters, Alt letters of the bar, the mouse), finding items by hot
// letter or hot key, and keeping the items' disabled marks in step with the command set.
#pragma once

#include "tv/menu.h"
#include "tv/view.h"

class TMenuView : public TView {
  public:
    TMenuView(const TRect& bounds, TMenu* aMenu = nullptr, TMenuView* aParent = nullptr);

    // Runs the menu until an item is chosen (its command) or the menu is left (0).
    ushort execute() override;
    // The enabled item whose hot letter is ch, or null.
    TMenuItem* findItem(char ch);
    virtual TRect getItemRect(TMenuItem* item);
    // The help context of the highlighted item of the innermost open menu.
    ushort getHelpCtx() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // The enabled item, in this menu or its submenus, with this hot key.
    TMenuItem* hotKey(ushort keyCode);
    virtual TMenuView* newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    TMenuView* parentMenu;
    TMenu* menu;
    TMenuItem* current = nullptr;

  protected:
    // Draw colours: text and shortcut for normal, selected and disabled items.
    ushort normalColor() { return getColor(0x0301); }
    ushort selectColor() { return getColor(0x0604); }
    ushort normalDisabledColor() { return getColor(0x0202); }
    ushort selectDisabledColor() { return getColor(0x0505); }

  private:
    void doSelect(TEvent& event);
    void nextItem();
    void prevItem();
    void trackKey(Boolean findNext);
    Boolean mouseInOwner(TEvent& e);
    Boolean mouseInMenus(TEvent& e);
    void trackMouse(TEvent& e, Boolean& mouseActive);
    TMenuView* topMenu();
    // Brings the disabled marks up to date; true when any changed.
    static Boolean updateMenu(TMenu* menu);
};
