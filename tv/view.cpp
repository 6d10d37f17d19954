/*
 * Places views in a tree of owners, paints them into the screen buffer, and supplies the default
 * handling of focus, events and commands. A move or resize goes through locate, which calls
 * changeBounds and has the owner repaint what was uncovered. Painting runs from drawView through
 * draw and the write methods to writeRow, which climbs the owners and cuts away what cannot be
 * seen. Colours, cursor positions and event requests climb the same owner chain. The command set
 * and the shadow settings are static, so all views share them.
 */
#include "tv/view.h"

#include <algorithm>
#include <climits>

#include "tv/group.h"
#include "tv/program.h"
#include "tv/screen.h"

TPoint TView::shadowSize{2, 1};
uchar TView::shadowAttr = 0x08;
Boolean TView::showMarkers = False;
Boolean TView::commandSetChanged = False;
TView* TView::TheTopView = nullptr;
TCommandSet TView::curCommandSet = TView::initialCommands();

const TStreamableClass RView("TView", &TView::build);

TView::TView(const TRect& bounds) {
    setBounds(bounds);
}

// Leaves the bounds at their defaults, because read fills them from the stream.
TView::TView(StreamableInit) {}

TView::~TView() {
    // Unlinks the view so that the owner keeps no pointer to freed memory.
    if (owner != nullptr) owner->remove(this);
}

TStreamable* TView::build() {
    return new TView(StreamableInit{});
}

// ---------------------------------------------------------------- geometry

void TView::sizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    max = owner != nullptr ? owner->size : TPoint{INT_MAX, INT_MAX};
}

TRect TView::getBounds() const {
    return TRect(origin, origin + size);
}

TRect TView::getExtent() const {
    return TRect(0, 0, size.x, size.y);
}

// The clip is in the owner's coordinates, so the intersection comes first and the shift second. A
// view at (5,2)-(15,6) under a clip of (0,0)-(8,10) gives (5,2)-(8,6), which becomes (0,0)-(3,4).
TRect TView::getClipRect() const {
    TRect r = getBounds();
    if (owner != nullptr) r.intersect(owner->clip);
    r.move(-origin.x, -origin.y);
    return r;
}

void TView::setBounds(const TRect& bounds) {
    origin = bounds.a;
    size = bounds.b - bounds.a;
}

TPoint TView::makeGlobal(TPoint source) const {
    for (const TView* v = this; v != nullptr; v = v->owner)
        source += v->origin;
    return source;
}

TPoint TView::makeLocal(TPoint source) const {
    for (const TView* v = this; v != nullptr; v = v->owner)
        source -= v->origin;
    return source;
}

Boolean TView::mouseInView(TPoint mouse) {
    return getExtent().contains(makeLocal(mouse));
}

Boolean TView::containsMouse(TEvent& event) {
    return (state & sfVisible) != 0 && mouseInView(event.mouse.where);
}

// The caller's bounds are corrected in place: the top left corner stays and the size is clamped.
// The inner std::max keeps the upper limit from falling below the lower one, which std::clamp does
// not allow.
void TView::locate(TRect& bounds) {
    TPoint min, max;
    sizeLimits(min, max);
    bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, min.x, std::max(min.x, max.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, min.y, std::max(min.y, max.y));
    TRect r = getBounds();
    if (bounds == r) return;
    changeBounds(bounds);
    if (owner != nullptr && (state & sfVisible)) {
        // Repaint what the view left uncovered, its shadow included.
        if (state & sfShadow) {
            // changeBounds redraws the view but not its shadow, so the repaint must cover the new
            // place as well as the old. Without a shadow the old rectangle is enough.
            r.Union(bounds);
            r.b += shadowSize;
        }
        owner->redrawRect(r);
    }
}

namespace {
void moveGrow(TView* view, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
              uchar mode) {
    // The size is settled first because the position limits depend on it. By default one cell must
    // stay inside the limits: with limits 0 to 80 and a width of 20, p.x may run from -19 to 79.
    // dmLimitLoX raises the lower end to 0 and dmLimitHiX cuts the upper end to 60.
    s.x = std::min(std::max(s.x, minSize.x), maxSize.x);
    s.y = std::min(std::max(s.y, minSize.y), maxSize.y);
    p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
    p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
    if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
    if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
    // The high limits come after the low ones and win when both cannot hold: a width of 90 in
    // limits 0 to 80 puts p.x at -10.
    if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
    if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
    TRect r(p.x, p.y, p.x + s.x, p.y + s.y);
    view->locate(r);
}
}  // namespace

// Runs its own event loop and returns only when the button is released or Enter or Esc is pressed.
// While it runs, sfDragging makes getHelpCtx report hcDragging.
void TView::dragView(TEvent& event, uchar mode, TRect& limits, TPoint minSize, TPoint maxSize) {
    setState(sfDragging, True);
    if (event.what == evMouseDown) {
        if (mode & dmDragMove) {
            // The mouse position is global and origin is relative to the owner. Their difference
            // is taken once and added back on each move, which cancels the mismatch and keeps the
            // grabbed cell under the mouse.
            const TPoint offset = origin - event.mouse.where;
            do {
                moveGrow(this, event.mouse.where + offset, size, limits, minSize, maxSize, mode);
            } while (mouseEvent(event, evMouseMove));
        } else {
            // The same idea for the size: a 20 by 10 view grabbed at (50,15) has offset (-30,-5),
            // so moving to (53,16) makes it 23 by 11.
            const TPoint offset = size - event.mouse.where;
            do {
                moveGrow(this, origin, event.mouse.where + offset, limits, minSize, maxSize, mode);
            } while (mouseEvent(event, evMouseMove));
        }
    } else {
        // Keyboard: arrows move, Shift+arrows resize, Enter keeps, Esc restores.
        const TRect saved = getBounds();
        do {
            // Read afresh on each pass, because moveGrow may have limited the previous step.
            TPoint p = origin;
            TPoint s = size;
            keyEvent(event);
            const bool shift = (event.keyDown.controlKeyState & kbShift) != 0;
            auto change = [&](int dx, int dy) {
                if ((mode & dmDragMove) && !shift) {
                    p.x += dx;
                    p.y += dy;
                } else if ((mode & dmDragGrow) && shift) {
                    s.x += dx;
                    s.y += dy;
                }
            };
            switch (event.keyDown.keyCode) {
                case kbLeft:
                    change(-1, 0);
                    break;
                case kbRight:
                    change(1, 0);
                    break;
                case kbUp:
                    change(0, -1);
                    break;
                case kbDown:
                    change(0, 1);
                    break;
                case kbCtrlLeft:
                    change(-8, 0);
                    break;
                case kbCtrlRight:
                    change(8, 0);
                    break;
                case kbHome:
                    p.x = limits.a.x;
                    break;
                case kbEnd:
                    p.x = limits.b.x - s.x;
                    break;
                case kbPgUp:
                    p.y = limits.a.y;
                    break;
                case kbPgDn:
                    p.y = limits.b.y - s.y;
                    break;
                default:
                    break;
            }
            moveGrow(this, p, s, limits, minSize, maxSize, mode);
        } while (event.keyDown.keyCode != kbEsc && event.keyDown.keyCode != kbEnter);
        if (event.keyDown.keyCode == kbEsc) {
            // locate may alter its argument, so it gets a copy of the const saved bounds.
            TRect r = saved;
            locate(r);
        }
    }
    setState(sfDragging, False);
}

// The owner must already have its new size, with delta the amount it changed by, and must not be
// null if an edge is to grow.
void TView::calcBounds(TRect& bounds, TPoint delta) {
    bounds = getBounds();
    auto grow = [this](int& edge, int ownerSize, int d) {
        const int oldSize = ownerSize - d;
        // The edge is scaled by new size over old, rounded to nearest by adding half the divisor.
        // When the owner grows from 80 to 100, edge 30 becomes (3000 + 40) / 80 = 38, whereas
        // without gfGrowRel it becomes 50. The test on oldSize prevents a division by zero.
        if ((growMode & gfGrowRel) && oldSize > 0)
            edge = (edge * ownerSize + oldSize / 2) / oldSize;
        else
            edge += d;
    };
    if (growMode & gfGrowLoX) grow(bounds.a.x, owner->size.x, delta.x);
    if (growMode & gfGrowHiX) grow(bounds.b.x, owner->size.x, delta.x);
    if (growMode & gfGrowLoY) grow(bounds.a.y, owner->size.y, delta.y);
    if (growMode & gfGrowHiY) grow(bounds.b.y, owner->size.y, delta.y);
    // Only a size the grow mode changed is held to the limits: a view that does not grow keeps
    // its size while the terminal is smaller than it, and is whole again when it grows back.
    TPoint min, max;
    sizeLimits(min, max);
    if (bounds.b.x - bounds.a.x != size.x)
        bounds.b.x =
            bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, min.x, std::max(min.x, max.x));
    if (bounds.b.y - bounds.a.y != size.y)
        bounds.b.y =
            bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, min.y, std::max(min.y, max.y));
}

void TView::changeBounds(const TRect& bounds) {
    setBounds(bounds);
    drawView();
}

void TView::growTo(int x, int y) {
    TRect r(origin.x, origin.y, origin.x + x, origin.y + y);
    locate(r);
}

void TView::moveTo(int x, int y) {
    TRect r(x, y, x + size.x, y + size.y);
    locate(r);
}

// ---------------------------------------------------------------- help, data, validity

ushort TView::getHelpCtx() {
    if (state & sfDragging) return hcDragging;
    return helpCtx;
}

Boolean TView::valid(ushort) {
    return True;
}

ushort TView::dataSize() {
    return 0;
}

void TView::getData(void*) {}

void TView::setData(void*) {}

// ---------------------------------------------------------------- drawing

void TView::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

Boolean TView::exposed() const {
    return (state & (sfExposed | sfVisible)) == (sfExposed | sfVisible) && size.x > 0 && size.y > 0;
}

Boolean TView::drawingSuppressed() const {
    // A lock on one owner at any level silences everything below it.
    for (const TGroup* g = owner; g != nullptr; g = g->owner)
        if (g->lockFlag != 0) return True;
    return False;
}

void TView::drawView() {
    if (exposed() && !drawingSuppressed()) draw();
}

// The visible flag must already be cleared, so that the owner's repaint of the area leaves this
// view out.
void TView::drawHide() {
    drawUnderView((state & sfShadow) != 0);
}

void TView::drawShow() {
    // The shadow lies outside the view's own bounds, where draw cannot reach, so the owner has to
    // repaint the area.
    if (state & sfShadow)
        drawUnderView(True);
    else
        drawView();
}

void TView::drawUnderView(Boolean doShadow) {
    if (owner == nullptr) return;
    TRect r = getBounds();
    if (doShadow) r.b += shadowSize;
    owner->redrawRect(r);
}

void TView::hide() {
    if (state & sfVisible) setState(sfVisible, False);
}

void TView::show() {
    if (!(state & sfVisible)) setState(sfVisible, True);
}

// Writes cells[0..x2-x1) to row y, columns x1..x2-1 of this view. Going up the owner chain,
// the row is clipped to each owner's clip region, the parts under views in front are dropped
// and the parts under their shadows darkened; what is left lands in the screen buffer.
void TView::writeRow(int y, int x1, int x2, const TScreenCell* cells) {
    if (y < 0 || y >= size.y) return;
    // cells[0] belongs to the requested column even when clipping moves x1 to the right, so that
    // column is kept for indexing.
    const int first = x1;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, size.x);
    if (x1 >= x2) return;

    struct Segment {
        int x1, x2;
        bool shadow;
    };
    std::vector<Segment> list{{x1, x2, false}};

    int cellOrigin = first;  // the column, in the current coordinates, of cells[0]
    const TView* cur = this;
    while (true) {
        // One hidden view on the way up hides the whole row, so the climb ends here.
        if (!(cur->state & sfVisible)) return;
        const TGroup* g = cur->owner;
        if (g == nullptr) {
            if (!(cur->state & sfExposed)) return;
            const int sy = y + cur->origin.y;
            if (sy < 0 || sy >= TScreen::screenHeight) return;
            for (const Segment& s : list) {
                for (int x = s.x1; x < s.x2; ++x) {
                    const int sx = x + cur->origin.x;
                    if (sx < 0 || sx >= TScreen::screenWidth) continue;
                    // cellOrigin has been shifted along with the segments, so the difference is
                    // still the index into the caller's array however much was clipped.
                    TScreenCell c = cells[x - cellOrigin];
                    // A shadow replaces the whole attribute and keeps the character, so the text
                    // beneath remains readable in shadowAttr.
                    if (s.shadow) c.attr = shadowAttr;
                    TScreen::cell(sx, sy) = c;
                }
            }
            return;
        }
        if (g->lockFlag != 0) return;
        // Into the owner's coordinates, clipped to its clip region.
        y += cur->origin.y;
        cellOrigin += cur->origin.x;
        if (y < g->clip.a.y || y >= g->clip.b.y) return;
        std::vector<Segment> next;
        for (Segment s : list) {
            s.x1 = std::max(s.x1 + cur->origin.x, g->clip.a.x);
            s.x2 = std::min(s.x2 + cur->origin.x, g->clip.b.x);
            if (s.x1 < s.x2) next.push_back(s);
        }
        list.swap(next);
        // The views in front of cur.
        const int index = g->indexOf(cur);
        // The list of subviews runs from back to front, so only higher indexes can cover cur.
        // Going in that order also lets a nearer view cover the shadow of one behind it.
        for (int i = index + 1; i < g->count() && !list.empty(); ++i) {
            const TView* front = g->at(i);
            if (!(front->state & sfVisible)) continue;
            const TRect b = front->getBounds();
            next.clear();
            for (const Segment& s : list) {
                // A covered segment leaves up to two pieces: 0 to 20 behind a view at 5 to 12
                // leaves 0 to 5 and 12 to 20, with the right ends exclusive.
                if (y >= b.a.y && y < b.b.y && s.x1 < b.b.x && s.x2 > b.a.x) {
                    // Hidden behind `front`: keep what sticks out on either side.
                    if (s.x1 < b.a.x) next.push_back({s.x1, b.a.x, s.shadow});
                    if (s.x2 > b.b.x) next.push_back({b.b.x, s.x2, s.shadow});
                } else {
                    next.push_back(s);
                }
            }
            list.swap(next);
            if (!(front->state & sfShadow)) continue;
            // The shadow: a strip below (shifted right) and a strip on the right (shifted down).
            int sx1 = 0, sx2 = 0;
            // For a front view at (10,3)-(20,8) and a shadow size of (2,1), row 8 is darkened in
            // columns 12 to 21 and rows 4 to 7 in columns 20 and 21.
            if (y >= b.b.y && y < b.b.y + shadowSize.y) {
                sx1 = b.a.x + shadowSize.x;
                sx2 = b.b.x + shadowSize.x;
            } else if (y >= b.a.y + shadowSize.y && y < b.b.y) {
                sx1 = b.b.x;
                sx2 = b.b.x + shadowSize.x;
            }
            if (sx1 >= sx2) continue;
            next.clear();
            for (const Segment& s : list) {
                // Pieces already in shadow pass through unchanged, since a second shadow would
                // give the same attribute. Others are split into up to three parts, with only the
                // middle one marked.
                if (s.shadow || s.x2 <= sx1 || s.x1 >= sx2) {
                    next.push_back(s);
                    continue;
                }
                if (s.x1 < sx1) next.push_back({s.x1, sx1, false});
                next.push_back({std::max(s.x1, sx1), std::min(s.x2, sx2), true});
                if (s.x2 > sx2) next.push_back({sx2, s.x2, false});
            }
            list.swap(next);
        }
        if (list.empty()) return;
        // The next round treats the group as the view being drawn, so the group's own siblings in
        // front can cover the row too.
        cur = g;
    }
}

// buf must hold h rows of w cells each. The step between rows stays w even when part of a row is
// clipped.
void TView::writeBuf(int x, int y, int w, int h, const TScreenCell* buf) {
    if (drawingSuppressed()) return;
    for (int row = 0; row < h; ++row)
        writeRow(y + row, x, x + w, buf + static_cast<std::size_t>(row) * w);
}

void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
    // A draw buffer holds one line; a multi-line writeBuf repeats it like writeLine.
    writeLine(x, y, w, h, buf);
}

void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
    // The width test also keeps a negative w from becoming a huge vector size.
    if (drawingSuppressed() || w <= 0) return;
    std::vector<TScreenCell> line(w);
    for (int i = 0; i < w; ++i)
        line[i] = buf.cell(i);
    for (int row = 0; row < h; ++row)
        writeRow(y + row, x, x + w, line.data());
}

void TView::writeChar(int x, int y, char c, uchar color, int count) {
    if (count <= 0) return;
    TDrawBuffer b;
    b.moveChar(0, c, mapColor(color), count);
    writeLine(x, y, count, 1, b);
}

void TView::writeStr(int x, int y, std::string_view str, uchar color) {
    TDrawBuffer b;
    const int n = b.moveStr(0, str, mapColor(color));
    writeLine(x, y, n, 1, b);
}

// ---------------------------------------------------------------- cursor

void TView::blockCursor() {
    setState(sfCursorIns, True);
}

void TView::normalCursor() {
    setState(sfCursorIns, False);
}

void TView::hideCursor() {
    setState(sfCursorVis, False);
}

void TView::showCursor() {
    setState(sfCursorVis, True);
}

void TView::setCursor(int x, int y) {
    cursor = {x, y};
    drawCursor();
}

void TView::drawCursor() {
    // There is one screen cursor, so only the focused view may place it.
    if (state & sfFocused) resetCursor();
}

void TView::resetCursor() {
    const ushort need = sfVisible | sfCursorVis | sfFocused;
    bool visible = (state & need) == need;
    TPoint p = cursor;
    if (visible && !getExtent().contains(p)) visible = false;
    // The cursor shows only where the view itself would show a cell.
    const TView* cur = this;
    while (visible && cur->owner != nullptr) {
        const TGroup* g = cur->owner;
        // p moves into the owner's coordinates before it is compared with the owner's extent and
        // with the siblings in front, whose bounds use that system.
        p += cur->origin;
        if (!(g->state & sfVisible) || !g->getExtent().contains(p)) visible = false;
        for (int i = g->indexOf(cur) + 1; visible && i < g->count(); ++i) {
            const TView* front = g->at(i);
            if ((front->state & sfVisible) && front->getBounds().contains(p)) visible = false;
        }
        cur = g;
    }
    if (visible) p += cur->origin;
    // Called even when the cursor is not visible, so that one shown earlier is turned off. By now
    // cur is the outermost view, and its sfExposed flag decides whether there is a screen to show
    // the cursor on.
    TScreen::setCursor(p, visible && (cur->state & sfExposed), (state & sfCursorIns) != 0);
}

// ---------------------------------------------------------------- colours

const TPalette& TView::getPalette() const {
    // Length 0 makes mapColor pass the index on to the owner unchanged.
    static const TPalette empty("", 0);
    return empty;
}

uchar TView::mapColor(uchar index) {
    if (index == 0) return errorAttr;
    // Each palette turns the index into one for the next owner, and what the last one yields is
    // the screen attribute. In a status line, index 1 becomes 2 through its own palette, and the
    // owner's palette then looks up 2. Zero or an index past the end of a palette gives errorAttr.
    for (TView* v = this; v != nullptr; v = v->owner) {
        const TPalette& p = v->getPalette();
        if (p.length() == 0) continue;
        if (index > p.length()) return errorAttr;
        index = p[index];
        if (index == 0) return errorAttr;
    }
    return index;
}

ushort TView::getColor(ushort color) {
    ushort result = 0;
    // A high byte of 0 means that no second colour is wanted and stays 0, whereas a low byte of 0
    // maps to errorAttr.
    if (color & 0xFF00) result = static_cast<ushort>(mapColor(color >> 8) << 8);
    result |= mapColor(color & 0xFF);
    return result;
}

// ---------------------------------------------------------------- state

void TView::setState(ushort aState, Boolean enable) {
    // The flag changes before anything else, because the drawing and cursor code below reads the
    // new state.
    if (enable)
        state |= aState;
    else
        state &= ~aState;
    if (owner == nullptr) return;
    // This compares the whole argument, so a call that combines several flags changes the bits but
    // triggers none of these actions.
    switch (aState) {
        case sfVisible:
            // Exposure has to be set before drawShow, since drawView paints nothing in a view that
            // is not exposed.
            if (owner->state & sfExposed) setState(sfExposed, enable);
            if (enable)
                drawShow();
            else
                drawHide();
            if (options & ofSelectable) {
                // The owner picks again if a selectable view appears while none is current, or if
                // the current one is hidden.
                if (enable ? owner->current == nullptr : owner->current == this)
                    owner->resetCurrent();
            }
            break;
        case sfCursorVis:
        case sfCursorIns:
            drawCursor();
            break;
        case sfShadow:
            drawUnderView(True);
            break;
        case sfFocused:
            resetCursor();
            message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
            break;
        default:
            break;
    }
}

void TView::select() {
    if (!(options & ofSelectable)) return;
    if (options & ofTopSelect)
        makeFirst();
    else if (owner != nullptr)
        owner->setCurrent(this, normalSelect);
}

Boolean TView::focus() {
    if (state & (sfSelected | sfModal)) return True;
    if (owner == nullptr) return True;
    // The owners are focused first, from the outside in, so a refusal higher up returns before the
    // selection at this level is touched.
    if (!owner->focus()) return False;
    TView* cur = owner->current;
    // Only a current view with ofValidate is asked, and its refusal leaves the focus where it was.
    if (cur != nullptr && (cur->options & ofValidate) && !cur->valid(cmReleasedFocus)) return False;
    select();
    return True;
}

void TView::makeFirst() {
    if (owner == nullptr) return;
    putInFrontOf(owner->last());
}

void TView::putInFrontOf(TView* target) {
    if (owner == nullptr || target == this || (target != nullptr && target->owner != owner)) return;
    std::vector<TView*>& list = owner->subviews;
    const auto self = std::find(list.begin(), list.end(), this);
    if (self == list.end()) return;
    list.erase(self);
    // Looked up after the erase, which invalidates earlier iterators. In front means later in the
    // list: moving a in front of b turns [a, b, c] into [b, a, c]. The check at the top ensures
    // that a non-null target belongs to the same owner.
    const auto pos =
        target == nullptr ? list.begin() : std::find(list.begin(), list.end(), target) + 1;
    list.insert(pos, this);
    if (state & sfVisible) drawUnderView((state & sfShadow) != 0);
    if (options & ofSelectable) owner->resetCurrent();
}

// May return null when no owner is modal, so callers have to test the result.
TView* TView::TopView() {
    if (TheTopView != nullptr) return TheTopView;
    TView* p = this;
    while (p != nullptr && !(p->state & sfModal))
        p = p->owner;
    return p;
}

// ---------------------------------------------------------------- events

void TView::handleEvent(TEvent& event) {
    // A press on an unselected view is used up by selecting it. Only with ofFirstClick, and if the
    // focus was granted, does the event survive for the derived class to act on.
    if (event.what == evMouseDown && !(state & (sfSelected | sfDisabled)) &&
        (options & ofSelectable)) {
        if (!focus() || !(options & ofFirstClick)) clearEvent(event);
    }
}

void TView::getEvent(TEvent& event) {
    if (owner != nullptr)
        owner->getEvent(event);
    else if (TProgram::application != nullptr && TProgram::application != this)
        TProgram::application->getEvent(event);
    else
        event.what = evNothing;
}

void TView::putEvent(TEvent& event) {
    if (owner != nullptr)
        owner->putEvent(event);
    else if (TProgram::application != nullptr && TProgram::application != this)
        TProgram::application->putEvent(event);
}

void TView::clearEvent(TEvent& event) {
    event.what = evNothing;
    // message returns this pointer to its caller as the view that handled the event.
    event.message.infoPtr = this;
}

Boolean TView::eventAvail() {
    return TProgram::application != nullptr && TProgram::application->eventAvail();
}

Boolean TView::mouseEvent(TEvent& event, ushort mask) {
    // Events outside the mask are taken from the source and dropped while waiting, except the
    // button release, which ends the wait.
    do {
        getEvent(event);
    } while (!(event.what & (mask | evMouseUp)));
    return event.what != evMouseUp;
}

void TView::keyEvent(TEvent& event) {
    do {
        getEvent(event);
    } while (event.what != evKeyDown);
}

void TView::endModal(ushort command) {
    TView* top = TopView();
    // Passes the command to the modal view. When this view is itself the modal one, the base does
    // nothing, which also prevents endless recursion.
    if (top != nullptr && top != this) top->endModal(command);
}

ushort TView::execute() {
    return cmCancel;
}

// ---------------------------------------------------------------- life cycle

void TView::shutDown() {
    // Hiding comes first, while the owner is still known and can repaint the area.
    hide();
    if (owner != nullptr) owner->remove(this);
}

void destroy(TView* p) {
    if (p == nullptr) return;
    // shutDown is virtual and must run before delete: once ~TView is running, a virtual call no
    // longer reaches a derived class's version.
    p->shutDown();
    delete p;
}

void* message(TView* receiver, ushort what, ushort command, void* infoPtr) {
    if (receiver == nullptr) return nullptr;
    TEvent event;
    event.what = what;
    event.message.command = command;
    event.message.infoPtr = infoPtr;
    // The receiver runs before this call returns, and the event never enters a queue.
    receiver->handleEvent(event);
    return event.what == evNothing ? event.message.infoPtr : nullptr;
}

// ---------------------------------------------------------------- command sets

TCommandSet TView::initialCommands() {
    TCommandSet s;
    for (int i = 0; i < 256; ++i)
        s.enableCmd(i);
    // These window commands start out disabled, so they stay unavailable until something enables
    // them.
    for (ushort cmd : {cmZoom, cmClose, cmResize, cmNext, cmPrev})
        s.disableCmd(cmd);
    return s;
}

Boolean TView::commandEnabled(ushort command) {
    // The set covers commands 0 to 255 only, so higher numbers cannot be disabled.
    return command > 255 || curCommandSet.has(command);
}

void TView::disableCommands(const TCommandSet& commands) {
    // Edits a copy and hands it to setCommands, so that a change is noticed by comparison and
    // disabling something already disabled does not raise commandSetChanged.
    TCommandSet s = curCommandSet;
    s.disableCmd(commands);
    setCommands(s);
}

void TView::enableCommands(const TCommandSet& commands) {
    TCommandSet s = curCommandSet;
    s.enableCmd(commands);
    setCommands(s);
}

void TView::disableCommand(ushort command) {
    TCommandSet s = curCommandSet;
    s.disableCmd(command);
    setCommands(s);
}

void TView::enableCommand(ushort command) {
    TCommandSet s = curCommandSet;
    s.enableCmd(command);
    setCommands(s);
}

void TView::getCommands(TCommandSet& commands) {
    commands = curCommandSet;
}

void TView::setCommands(const TCommandSet& commands) {
    // The comparison must come before the assignment. The flag is only raised here, so a second
    // call that changes nothing does not cancel an earlier change.
    if (!(commands == curCommandSet)) commandSetChanged = True;
    curCommandSet = commands;
}

// ---------------------------------------------------------------- persistence

void TView::write(opstream& os) {
    // Coordinates are stored in 16 bits, so they must lie within -32768 to 32767. The order and
    // width of the fields must match read exactly.
    os << static_cast<std::int16_t>(origin.x) << static_cast<std::int16_t>(origin.y)
       << static_cast<std::int16_t>(size.x) << static_cast<std::int16_t>(size.y)
       << static_cast<std::int16_t>(cursor.x) << static_cast<std::int16_t>(cursor.y) << growMode
       << dragMode << helpCtx << state << options << eventMask;
}

void TView::read(ipstream& is) {
    std::int16_t v[6];
    for (std::int16_t& x : v)
        is >> x;
    origin = {v[0], v[1]};
    size = {v[2], v[3]};
    cursor = {v[4], v[5]};
    is >> growMode >> dragMode >> helpCtx >> state >> options >> eventMask;
    // A view read back is not yet part of any screen.
    state &= ~(sfActive | sfSelected | sfFocused | sfExposed | sfModal | sfDragging);
    // The owner is not part of the stream, so the view starts out unattached.
    owner = nullptr;
}
