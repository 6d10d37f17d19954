/*
 * Builds menus as linked chains on the heap. The "+" operators add at the tail and return the
 * head, so a long expression grows the chain from left to right; the finished TMenu deletes the
 * chain it was given.
 */
#include "tv/menu.h"

#include "tv/view.h"

TMenuItem::TMenuItem(std::string_view aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx,
                     std::string_view aParam, TMenuItem* aNext)
    : next(aNext),
      name(aName),
      command(aCommand),
      disabled(!TView::commandEnabled(aCommand)),
      keyCode(aKeyCode),
      helpCtx(aHelpCtx),
      param(aParam) {}

TMenuItem::~TMenuItem() {
    delete subMenu;
}

void TMenuItem::append(TMenuItem* aNext) {
    TMenuItem* p = this;
    while (p->next != nullptr)
        p = p->next;
    p->next = aNext;
}

TSubMenu::TSubMenu(std::string_view aName, ushort aKeyCode, ushort aHelpCtx)
    : TMenuItem(aName, 0, aKeyCode, aHelpCtx) {
    // Command 0 stands for no command, so the enabled state the base constructor looked up for it
    // does not count.
    disabled = False;
}

TMenu::~TMenu() {
    while (items != nullptr) {
        TMenuItem* p = items;
        // Moved on before the delete: an item does not delete its successor, and p->next is gone
        // afterwards.
        items = items->next;
        delete p;
    }
}

TMenuItem& newLine() {
    return *new TMenuItem("", 0, 0, hcNoContext);
}

TSubMenu& operator+(TSubMenu& s, TMenuItem& i) {
    TMenuItem* sub = &s;
    while (sub->next != nullptr)
        sub = sub->next;
    if (sub->subMenu == nullptr)
        sub->subMenu = new TMenu(i);
    else
        sub->subMenu->items->append(&i);
    return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2) {
    s1.append(&s2);
    return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2) {
    i1.append(&i2);
    return i1;
}
