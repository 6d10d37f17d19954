/*
 * Chains status definitions and key items, picks the chain for the current help context, draws it
 * as one row of labels and turns keys and clicks into commands. The item list that findItems
 * selects is shared by drawing, mouse lookup and key lookup. The first two walk it with the same
 * cell widths, so a change to one needs the same change to the other. update brings the list in
 * line with the current context and redraws only when that context has changed.
 */
#include "tv/status_line.h"

// Only the address of s2 is linked in, and ~TStatusLine later deletes it, so the item must come
// from new. Returning the head lets a left-to-right sum work: in d1 + i1 + d2 + i2, i2 lands in
// d2, by then the last definition.
TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2) {
    TStatusDef* def = &s1;
    while (def->next != nullptr)
        def = def->next;
    if (def->items == nullptr) {
        def->items = &s2;
    } else {
        TStatusItem* cur = def->items;
        while (cur->next != nullptr)
            cur = cur->next;
        cur->next = &s2;
    }
    return s1;
}

TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2) {
    TStatusDef* def = &s1;
    while (def->next != nullptr)
        def = def->next;
    def->next = &s2;
    return s1;
}

TStatusItem& operator+(TStatusItem& s1, TStatusItem& s2) {
    TStatusItem* def = &s1;
    while (def->next != nullptr)
        def = def->next;
    def->next = &s2;
    return s1;
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef& aDefs) : TView(bounds), defs(&aDefs) {
    options |= ofPreProcess;
    // TView's default mask has no broadcasts, and handleEvent needs them to redraw when commands
    // are enabled or disabled.
    eventMask |= evBroadcast;
    // Top and bottom both follow the owner's lower edge, so the height stays the same, while only
    // the right edge moves sideways and the row widens.
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    findItems();
}

TStatusLine::~TStatusLine() {
    while (defs != nullptr) {
        TStatusDef* d = defs;
        defs = defs->next;
        while (d->items != nullptr) {
            TStatusItem* item = d->items;
            d->items = item->next;
            delete item;
        }
        delete d;
    }
}

const TPalette& TStatusLine::getPalette() const {
    // Text, disabled text, shortcut, selected, disabled selected, shortcut selected.
    static const TPalette palette("\x02\x03\x04\x05\x06\x07", 6);
    return palette;
}

void TStatusLine::findItems() {
    TStatusDef* p = defs;
    // Both ends of a range are inclusive. If no definition matches, items becomes null and no
    // labels are drawn.
    while (p != nullptr && (helpCtx < p->min || helpCtx > p->max))
        p = p->next;
    items = p != nullptr ? p->items : nullptr;
}

void TStatusLine::draw() {
    drawSelect(nullptr);
}

void TStatusLine::drawSelect(TStatusItem* selected) {
    const ushort cNormal = getColor(0x0301);
    const ushort cSelect = getColor(0x0604);
    const ushort cNormDisabled = getColor(0x0202);
    const ushort cSelDisabled = getColor(0x0505);
    TDrawBuffer b;
    b.moveChar(0, ' ', cNormal, size.x);
    int i = 0;
    for (TStatusItem* t = items; t != nullptr; t = t->next) {
        if (t->text.empty()) continue;
        const int l = cstrlen(t->text);
        // The last text cell is i + l, so a label may lose its trailing blank but no text: in 80
        // columns, i = 70 and l = 9 fill cells 71 to 79.
        if (i + l < size.x) {
            const ushort color = commandEnabled(t->command)
                                     ? (t == selected ? cSelect : cNormal)
                                     : (t == selected ? cSelDisabled : cNormDisabled);
            b.moveChar(i, ' ', color, 1);
            b.moveCStr(i + 1, t->text, color);
            b.moveChar(i + l + 1, ' ', color, 1);
        }
        i += l + 2;
    }
    if (i < size.x - 2) {
        const std::string h = hint(helpCtx);
        if (!h.empty()) {
            b.moveStr(i, "\xB3 ", cNormal);
            i += 2;
            b.moveStr(i, h, cNormal, size.x - i);
        }
    }
    writeLine(0, 0, size.x, 1, b);
}

TStatusItem* TStatusLine::itemMouseIsIn(TPoint mouse) {
    if (mouse.y != 0) return nullptr;
    int i = 0;
    for (TStatusItem* t = items; t != nullptr; t = t->next) {
        if (t->text.empty()) continue;
        // A label takes its text plus a blank on each side, as in drawSelect: 7 visible characters
        // at column 0 cover cells 0 to 8, and the next label starts at 9.
        const int k = i + cstrlen(t->text) + 2;
        if (mouse.x >= i && mouse.x < k) return t;
        i = k;
    }
    return nullptr;
}

void TStatusLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    switch (event.what) {
        case evMouseDown: {
            TStatusItem* t = nullptr;
            do {
                TStatusItem* under = itemMouseIsIn(makeLocal(event.mouse.where));
                if (under != t) drawSelect(t = under);
            } while (mouseEvent(event, evMouseMove));
            if (t != nullptr && commandEnabled(t->command)) {
                TEvent e = TEvent::command(t->command);
                putEvent(e);
            }
            clearEvent(event);
            drawView();
            break;
        }
        case evKeyDown:
            for (TStatusItem* t = items; t != nullptr; t = t->next) {
                // Items without text are matched too, and a disabled match does not end the
                // search, so a later item with the same key can still answer.
                if (event.keyDown.keyCode == t->keyCode && commandEnabled(t->command)) {
                    // The key becomes the command, in place.
                    event = TEvent::command(t->command);
                    return;
                }
            }
            break;
        case evBroadcast:
            if (event.message.command == cmCommandSetChanged) drawView();
            break;
        default:
            break;
    }
}

std::string TStatusLine::hint(ushort) {
    return {};
}

void TStatusLine::update() {
    TView* p = TopView();
    const ushort h = p != nullptr ? p->getHelpCtx() : hcNoContext;
    if (helpCtx != h) {
        // findItems reads helpCtx, so it must be stored first.
        helpCtx = h;
        findItems();
        drawView();
    }
}
