/*
 * Lays out, draws and operates a group of items, leaving what a press means to subclasses through
 * mark, multiMark, press and movedTo. column, row and findSel share one layout rule, filling
 * columns from top to bottom, so painting and mouse hits agree. handleEvent turns clicks, arrows,
 * hot letters and Space into a change of sel, a press, or both, and stops after the base class
 * while ofSelectable is off. setButtonState keeps that option in step with enableMask, which also
 * decides which items can be reached and how they are coloured.
 */
#include "tv/cluster.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tv/button.h"
#include "tv/group.h"

namespace {
// The marker box takes five cells before an item's text; one blank follows the widest text.
constexpr int boxWidth = 5;
constexpr int columnGap = 1;
}  // namespace

TCluster::TCluster(const TRect& bounds, std::vector<std::string> aStrings)
    : TView(bounds), strings(std::move(aStrings)) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    state |= sfCursorVis;
}

const TPalette& TCluster::getPalette() const {
    // Normal text, selected text, normal shortcut, selected shortcut, disabled text.
    static const TPalette palette("\x10\x11\x12\x12\x1F", 5);
    return palette;
}

// ---------------------------------------------------------------- data

ushort TCluster::dataSize() {
    return sizeof(value);
}

// rec must have room for dataSize() bytes; memcpy lets the field sit at any alignment inside a
// larger record.
void TCluster::getData(void* rec) {
    std::memcpy(rec, &value, sizeof(value));
}

void TCluster::setData(void* rec) {
    std::memcpy(&value, rec, sizeof(value));
    drawView();
}

ushort TCluster::getHelpCtx() {
    if (helpCtx == hcNoContext) return hcNoContext;
    return static_cast<ushort>(helpCtx + sel);
}

// ---------------------------------------------------------------- items

Boolean TCluster::mark(int) {
    return False;
}

uchar TCluster::multiMark(int item) {
    return mark(item) ? 1 : 0;
}

void TCluster::press(int) {}

void TCluster::movedTo(int) {}

// Items from 32 up have no bit in the mask and count as disabled; the range test also keeps the
// shift valid.
Boolean TCluster::buttonState(int item) const {
    return item >= 0 && item < 32 && (enableMask & (ulong32{1} << item)) != 0;
}

void TCluster::setButtonState(ulong32 aMask, Boolean enable) {
    if (enable)
        enableMask |= aMask;
    else
        enableMask &= ~aMask;
    // Only the bits of existing items count: with two items, clearing mask 0x3 turns ofSelectable
    // off although higher bits stay set.
    bool any = false;
    for (int i = 0; i < itemCount(); ++i)
        any = any || buttonState(i);
    if (any)
        options |= ofSelectable;
    else
        options &= ~ofSelectable;
    drawView();
}

// ---------------------------------------------------------------- layout

int TCluster::row(int item) const {
    return item % std::max(size.y, 1);
}

// Adds up the widths of the full columns before the item's own. With size.y 2 and the texts "One",
// "Three" and "Two", item 2 starts at 5 + 5 + 1 = 11.
int TCluster::column(int item) const {
    const int rows = std::max(size.y, 1);
    int x = 0;
    for (int first = 0; first + rows <= item; first += rows) {
        int widest = 0;
        for (int i = first; i < first + rows && i < itemCount(); ++i)
            widest = std::max(widest, cstrlen(strings[i]));
        x += boxWidth + widest + columnGap;
    }
    return x;
}

int TCluster::findSel(TPoint p) const {
    if (!getExtent().contains(p)) return -1;
    const int rows = std::max(size.y, 1);
    // Items on one row lie `rows` apart, so only the candidates of row p.y are tested. The last of
    // them reaches to the right edge of the view.
    for (int i = p.y; i < itemCount(); i += rows) {
        const int next = i + rows < itemCount() ? column(i + rows) : size.x;
        if (p.x >= column(i) && p.x < next) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- drawing

void TCluster::drawMultiBox(std::string_view icon, std::string_view marker) {
    const ushort cNorm = getColor(0x0301);
    const ushort cSel = getColor(0x0402);
    const ushort cDis = getColor(0x0505);
    const int rows = std::max(size.y, 1);
    TDrawBuffer b;
    for (int y = 0; y < size.y; ++y) {
        b.moveChar(0, ' ', cNorm, size.x);
        for (int i = y; i < itemCount(); i += rows) {
            ushort color = cNorm;
            if (!buttonState(i))
                color = cDis;
            else if (i == sel && (state & sfSelected))
                color = cSel;
            const int x = column(i);
            const int end = i + rows < itemCount() ? column(i + rows) : size.x;
            b.moveChar(x, ' ', color, end - x);
            b.moveStr(x, icon, color);
            const uchar m = multiMark(i);
            if (m < marker.size()) b.putChar(x + 2, marker[m]);
            b.moveCStr(x + boxWidth, strings[i], color);
            if (showMarkers && i == sel && (state & sfSelected)) {
                b.putChar(x, '\xAF');
                b.putChar(end - 1, '\xAE');
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
    setCursor(column(sel) + 2, row(sel));
}

// ---------------------------------------------------------------- events

void TCluster::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState == sfSelected) drawView();
}

void TCluster::moveSel(int item) {
    if (item == sel) return;
    sel = item;
    movedTo(sel);
    drawView();
}

void TCluster::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (!(options & ofSelectable)) return;
    const int n = itemCount();
    if (event.what == evMouseDown) {
        TPoint mouse = makeLocal(event.mouse.where);
        const int i = findSel(mouse);
        // A click on a disabled item or on blank space leaves sel where it was.
        if (i != -1 && buttonState(i)) sel = i;
        drawView();
        do {
            mouse = makeLocal(event.mouse.where);
            if (findSel(mouse) == sel)
                showCursor();
            else
                hideCursor();
        } while (mouseEvent(event, evMouseMove));
        showCursor();
        mouse = makeLocal(event.mouse.where);
        // Presses only if the button is let go over the item sel names: pressing down on item 2
        // and releasing on item 1 moves sel to 2 but presses nothing.
        if (findSel(mouse) == sel && buttonState(sel)) {
            press(sel);
            drawView();
        }
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown || n == 0) return;

    const int rows = std::max(size.y, 1);
    const ushort key = ctrlToArrow(event.keyDown.keyCode);
    if (state & sfFocused) {
        // The next enabled item from `start` in steps of `step`, or sel when there is none.
        auto nextEnabled = [&](int start, auto step) {
            int s = start;
            for (int k = 0; k < n; ++k) {
                if (buttonState(s)) return s;
                s = step(s);
            }
            return sel;
        };
        auto down = [n](int s) { return (s + 1) % n; };
        auto up = [n](int s) { return (s + n - 1) % n; };
        // Right goes along the row, then on to the next row of the first column.
        auto right = [n, rows](int s) {
            // With 5 items in 2 rows, Right from 4 finds no item 6 and goes on to item 1 in the
            // next row; from 3 it wraps to item 0.
            if (s + rows < n) return s + rows;
            const int r = (s % rows + 1) % rows;
            return r < n ? r : 0;
        };
        // Left goes back along the row, then to the end of the row above.
        auto left = [n, rows](int s) {
            if (s - rows >= 0) return s - rows;
            const int r = (s % rows + rows - 1) % rows;
            int last = r;
            // With 5 items in 2 rows, Left from 1 turns to row 0 and runs through 0 and 2 to 4,
            // its last item.
            while (last + rows < n)
                last += rows;
            // When the view has more rows than items, r can name an empty row. With 2 items in 3
            // rows, Left from 0 gives r = 2, and the minimum brings it back to item 1.
            return std::min(last, n - 1);
        };
        int target = -1;
        switch (key) {
            case kbUp:
                target = nextEnabled(up(sel), up);
                break;
            case kbDown:
                target = nextEnabled(down(sel), down);
                break;
            case kbRight:
                target = nextEnabled(right(sel), right);
                break;
            case kbLeft:
                target = nextEnabled(left(sel), left);
                break;
            default:
                break;
        }
        // The key is consumed even when nextEnabled gave back sel, so an arrow with nowhere to go
        // does not travel on.
        if (target != -1) {
            moveSel(target);
            clearEvent(event);
            return;
        }
    }

    const bool plainAllowed =
        (owner != nullptr && owner->phase == phPostProcess) || (state & sfFocused);
    for (int i = 0; i < n; ++i) {
        const char c = hotKey(strings[i]);
        if (c == 0) continue;
        const bool hit = event.keyDown.keyCode == getAltCode(c) ||
                         (plainAllowed && std::toupper(event.keyDown.charCode()) == c);
        if (!hit) continue;
        // A disabled item or a refused focus presses nothing and leaves sel alone, but the key is
        // still consumed below.
        if (buttonState(i) && focus()) {
            sel = i;
            movedTo(sel);
            press(sel);
            drawView();
        }
        clearEvent(event);
        return;
    }

    if ((state & sfFocused) && event.keyDown.charCode() == ' ' && buttonState(sel)) {
        press(sel);
        drawView();
        clearEvent(event);
    }
}
