/*
 * Sizes a drop-down box to its menu and draws it, one row per item between two frame lines.
 * boxRect computes the size before the base constructor runs, and the columns it sets aside have
 * to match the positions draw writes to.
 */
#include "tv/menu_box.h"

namespace {
TRect boxRect(const TRect& bounds, TMenu* menu) {
    int w = 10;
    int h = 2;
    if (menu != nullptr) {
        for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
            if (!p->isLine()) {
                // Three columns on each side of the name: blank, frame, blank. A name of 4 with a
                // hint of 5 needs 4 + 6 + 5 + 2 = 17; draw then puts the name at 3 and the hint at
                // 9.
                int l = cstrlen(p->name) + 6;
                if (p->isSubMenu())
                    l += 3;
                else if (!p->param.empty())
                    l += cstrlen(p->param) + 2;
                w = std::max(l, w);
            }
            ++h;
        }
    }
    TRect r = bounds;
    // Without room to the right the box is pushed back from the edge: with r.a.x 70, r.b.x 80 and
    // w 17 it starts at 63.
    if (r.a.x + w < r.b.x)
        r.b.x = r.a.x + w;
    else
        r.a.x = r.b.x - w;
    if (r.a.y + h < r.b.y)
        r.b.y = r.a.y + h;
    else
        r.a.y = r.b.y - h;
    return r;
}

// One blank column on each side of the frame lines.
constexpr char top[] = " \xDA\xC4\xBF ";
constexpr char bottom[] = " \xC0\xC4\xD9 ";
constexpr char middle[] = " \xB3 \xB3 ";
constexpr char separator[] = " \xC3\xC4\xB4 ";
}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(boxRect(bounds, aMenu), aMenu, aParentMenu) {
    state |= sfShadow;
    options |= ofPreProcess;
}

void TMenuBox::draw() {
    const ushort cNormal = normalColor();
    const ushort cSelect = selectColor();
    const ushort cNormDisabled = normalDisabledColor();
    const ushort cSelDisabled = selectDisabledColor();
    TDrawBuffer b;
    // Of the five characters, two form each side and the third fills the middle. Just the fill
    // takes `color`, so a highlight stays inside the frame.
    auto frameLine = [&](const char* chars, ushort color) {
        b.moveBuf(0, chars, cNormal, 2);
        b.moveChar(2, chars[2], color, size.x - 4);
        b.moveBuf(size.x - 2, chars + 3, cNormal, 2);
    };
    int y = 0;
    frameLine(top, cNormal);
    writeBuf(0, y++, size.x, 1, b);
    for (TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
        if (p->isLine()) {
            frameLine(separator, cNormal);
        } else {
            ushort color = cNormal;
            if (p->disabled)
                color = p == current ? cSelDisabled : cNormDisabled;
            else if (p == current)
                color = cSelect;
            frameLine(middle, color);
            b.moveCStr(3, p->name, color);
            if (p->isSubMenu())
                b.putChar(size.x - 4, '\x10');
            else if (!p->param.empty())
                b.moveStr(size.x - 3 - static_cast<int>(p->param.size()), p->param, color);
        }
        writeBuf(0, y++, size.x, 1, b);
    }
    frameLine(bottom, cNormal);
    writeBuf(0, y, size.x, 1, b);
}

TRect TMenuBox::getItemRect(TMenuItem* item) {
    // Row 0 is the frame, and separators take a row too.
    int y = 1;
    for (TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr && p != item;
         p = p->next)
        ++y;
    return TRect(2, y, size.x - 2, y + 1);
}
