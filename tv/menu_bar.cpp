/*
 * Shows a menu as one row and maps its items to columns for the mouse code of the base class. draw
 * and getItemRect both start at column 1 and step by name width plus 2; they must keep the same
 * steps, or clicks would hit the wrong item.
 */
#include "tv/menu_bar.h"

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
    growMode = gfGrowHiX;
    options |= ofPreProcess;
}

TMenuBar::TMenuBar(const TRect& bounds, TSubMenu& aMenu) : TMenuBar(bounds, new TMenu(aMenu)) {}

TMenuBar::~TMenuBar() {
    delete menu;
}

void TMenuBar::draw() {
    const ushort cNormal = normalColor();
    const ushort cSelect = selectColor();
    const ushort cNormDisabled = normalDisabledColor();
    const ushort cSelDisabled = selectDisabledColor();
    TDrawBuffer b;
    b.moveChar(0, ' ', cNormal, size.x);
    if (menu != nullptr) {
        int x = 1;
        for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
            if (p->isLine()) continue;
            const int l = cstrlen(p->name);
            if (x + l < size.x) {
                const ushort color = p->disabled ? (p == current ? cSelDisabled : cNormDisabled)
                                                 : (p == current ? cSelect : cNormal);
                b.moveChar(x, ' ', color, 1);
                b.moveCStr(x + 1, p->name, color);
                b.moveChar(x + l + 1, ' ', color, 1);
            }
            x += l + 2;
        }
    }
    writeBuf(0, 0, size.x, 1, b);
}

TRect TMenuBar::getItemRect(TMenuItem* item) {
    TRect r(1, 0, 1, 1);
    // A name 4 columns wide takes 6 with its blanks, so the first item covers columns 1 to 6 and
    // the next starts at 7.
    for (TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
        r.a.x = r.b.x;
        if (!p->isLine()) r.b.x += cstrlen(p->name) + 2;
        if (p == item) return r;
    }
    return TRect(0, 0, 0, 0);
}
