/*
 * Keeps a value inside a range, shows it as a thumb between two arrows, and turns clicks, drags
 * and keys into new values. The event code hands each new value to setValue, and from there
 * setParams clamps it, stores it, redraws the bar and tells the owner through scrollDraw. getPos
 * turns the value into a cell for drawing and hit testing; the drag code in handleEvent does the
 * reverse when the button is released.
 */
#include "tv/scroll_bar.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tv/group.h"

const TStreamableClass RScrollBar("TScrollBar", &TScrollBar::build);

namespace {

const char vChars[5] = {'\x1E', '\x1F', '\xB1', '\xFE', '\xB2'};
const char hChars[5] = {'\x11', '\x10', '\xB1', '\xFE', '\xB2'};

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    // The base constructor has already set the size that isVertical reads. A vertical bar moves
    // with its owner's right edge and stretches downwards; a horizontal one moves with the bottom
    // edge and stretches sideways.
    if (isVertical()) {
        growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
        std::memcpy(chars, vChars, sizeof chars);
    } else {
        growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        std::memcpy(chars, hChars, sizeof chars);
    }
    // A bar that takes the focus shows the cursor on its thumb, so the user sees where the
    // keys go; bars that are not selectable never hold the cursor.
    state |= sfCursorVis;
}

// Leaves chars unset; read() must fill it before the bar is drawn.
TScrollBar::TScrollBar(StreamableInit) : TView(StreamableInit{}) {}

TStreamable* TScrollBar::build() {
    return new TScrollBar(StreamableInit{});
}

const TPalette& TScrollBar::getPalette() const {
    // Page area, arrows, thumb.
    static const TPalette palette("\x04\x05\x05", 3);
    return palette;
}

int TScrollBar::getSize() {
    return std::max(3, isVertical() ? size.y : size.x);
}

// Scales the value onto cells 1 to getSize() - 2, between the arrows. Adding r / 2 rounds to the
// nearest cell: with 12 cells, range 0 to 100 and value 30, (30 * 9 + 50) / 100 = 3, so the thumb
// is in cell 4. The product is taken in 64 bits so that wide ranges do not overflow, and an empty
// range returns early because r is the divisor.
int TScrollBar::getPos() {
    const int r = maxVal - minVal;
    if (r == 0) return 1;
    const long long pos = ((static_cast<long long>(value) - minVal) * (getSize() - 3) + r / 2) / r;
    // A value given from outside the range (setData of a derived input) puts the thumb at the
    // nearer end instead of over an arrow.
    return static_cast<int>(std::clamp(pos, 0LL, static_cast<long long>(getSize() - 3))) + 1;
}

void TScrollBar::draw() {
    drawPos(getPos());
}

// Draws from `pos` and never reads the value, which lets a drag move the thumb before any value is
// set.
void TScrollBar::drawPos(int pos) {
    const int s = getSize() - 1;
    const ushort page = getColor(1);
    const ushort arrow = getColor(2);
    TDrawBuffer b;
    b.moveChar(0, chars[0], arrow, 1);
    if (maxVal == minVal) {
        b.moveChar(1, chars[4], page, s - 1);
    } else {
        b.moveChar(1, chars[2], page, s - 1);
        b.moveChar(pos, chars[3], getColor(3), 1);
    }
    b.moveChar(s, chars[1], arrow, 1);
    if (isVertical()) {
        setCursor(0, pos);
        // The buffer runs along the bar in both directions; here it is written one cell wide and
        // size.y high, so consecutive cells land on consecutive rows.
        writeBuf(0, 0, 1, size.y, b.data());
    } else {
        setCursor(pos, 0);
        writeLine(0, 0, size.x, 1, b);
    }
}

// Returns -1 when the mouse is more than one cell away from the bar. The thumb is tested first, as
// its cell would otherwise count as page area. The horizontal codes 0 to 3 become the vertical
// ones by adding 4, so sbPageLeft (2) turns into sbPageUp (6).
int TScrollBar::getPartCode(TPoint mouse, int pos) {
    TRect extent = getExtent();
    extent.grow(1, 1);
    if (!extent.contains(mouse)) return -1;
    const int mark = isVertical() ? mouse.y : mouse.x;
    if (mark == pos) return sbIndicator;
    int part;
    if (mark < 1)
        part = sbLeftArrow;
    else if (mark < pos)
        part = sbPageLeft;
    else if (mark < getSize() - 1)
        part = sbPageRight;
    else
        part = sbRightArrow;
    return isVertical() ? part + 4 : part;
}

void TScrollBar::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        // The owner hears of the click before the value can change.
        message(owner, evBroadcast, cmScrollBarClicked, this);
        const int clickPart = getPartCode(makeLocal(event.mouse.where), getPos());
        if (clickPart == sbIndicator) {
            // Drag the thumb; the value is taken when the button is released near the bar.
            TRect extent = getExtent();
            extent.grow(1, 1);
            const int s = getSize() - 1;
            int p = getPos();
            bool tracking;
            do {
                const TPoint mouse = makeLocal(event.mouse.where);
                tracking = extent.contains(mouse);
                // Away from the bar the thumb jumps back to the cell of the current value, showing
                // that a release there changes nothing.
                const int i =
                    tracking ? std::clamp(isVertical() ? mouse.y : mouse.x, 1, std::max(1, s - 1))
                             : getPos();
                if (i != p) {
                    drawPos(i);
                    p = i;
                }
            } while (mouseEvent(event, evMouseMove));
            // Inverse of getPos, again rounded: with 12 cells s is 11 and span 9, so cell 6 in the
            // range 0 to 90 gives (5 * 90 + 4) / 9 = 50. A bar of 3 cells has span 0, which must
            // not reach the division.
            if (tracking && s > 2) {
                const int span = s - 2;
                setValue(static_cast<int>(
                    ((static_cast<long long>(p) - 1) * (maxVal - minVal) + span / 2) / span +
                    minVal));
            } else {
                drawView();
            }
        } else if (clickPart >= 0) {
            // Arrows and page areas step once per press, and again on every auto-repeat
            // event while the button is held over the same part.
            do {
                // The part is worked out again with the thumb's present position, so paging stops
                // once the thumb arrives under the mouse.
                if (getPartCode(makeLocal(event.mouse.where), getPos()) == clickPart)
                    setValue(value + scrollStep(clickPart));
            } while (mouseEvent(event, evMouseAuto));
        }
        clearEvent(event);
    } else if (event.what == evKeyDown && (state & sfVisible)) {
        // sbIndicator stands for "no step" here: the keys that jump to an end of the range set
        // `target` themselves.
        int part = sbIndicator;
        int target = value;
        const ushort key = ctrlToArrow(event.keyDown.keyCode);
        if (!isVertical()) {
            switch (key) {
                case kbLeft:
                    part = sbLeftArrow;
                    break;
                case kbRight:
                    part = sbRightArrow;
                    break;
                case kbCtrlLeft:
                    part = sbPageLeft;
                    break;
                case kbCtrlRight:
                    part = sbPageRight;
                    break;
                case kbHome:
                    target = minVal;
                    break;
                case kbEnd:
                    target = maxVal;
                    break;
                // An unused key returns before clearEvent, so the event stays available to other
                // views.
                default:
                    return;
            }
        } else {
            switch (key) {
                case kbUp:
                    part = sbUpArrow;
                    break;
                case kbDown:
                    part = sbDownArrow;
                    break;
                case kbPgUp:
                    part = sbPageUp;
                    break;
                case kbPgDn:
                    part = sbPageDown;
                    break;
                case kbCtrlPgUp:
                    target = minVal;
                    break;
                case kbCtrlPgDn:
                    target = maxVal;
                    break;
                default:
                    return;
            }
        }
        clearEvent(event);
        if (part != sbIndicator) target = value + scrollStep(part);
        setValue(target);
    }
}

void TScrollBar::scrollDraw() {
    message(owner, evBroadcast, cmScrollBarChanged, this);
}

// Bit 1 of the part code picks the page step and bit 0 the forward direction, which holds for both
// orientations: sbPageUp (6) gives -pgStep, sbDownArrow (5) gives +arStep.
int TScrollBar::scrollStep(int part) {
    const int step = (part & 2) ? pgStep : arStep;
    return (part & 1) ? step : -step;
}

void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
    // The maximum is raised to the minimum first, because std::clamp needs ordered bounds.
    aMax = std::max(aMax, aMin);
    aValue = std::clamp(aValue, aMin, aMax);
    const int oldValue = value;
    pgStep = aPgStep;
    arStep = aArStep;
    // New steps alone cause no redraw. All fields are stored before the broadcast, so a receiver
    // sees the new state, and one that sets the same value again ends here without another
    // broadcast.
    if (oldValue != aValue || minVal != aMin || maxVal != aMax) {
        value = aValue;
        minVal = aMin;
        maxVal = aMax;
        drawView();
        if (oldValue != aValue) scrollDraw();
    }
}

void TScrollBar::setRange(int aMin, int aMax) {
    // Narrowing the range can move the value: 80 in a new range of 0 to 50 becomes 50 and is
    // broadcast.
    setParams(value, aMin, aMax, pgStep, arStep);
}

void TScrollBar::setStep(int aPgStep, int aArStep) {
    setParams(value, minVal, maxVal, aPgStep, aArStep);
}

void TScrollBar::setValue(int aValue) {
    setParams(aValue, minVal, maxVal, pgStep, arStep);
}

// read() relies on this order and on the 16-bit width, so the two must change together. Numbers
// outside -32768 to 32767 do not survive storing.
void TScrollBar::write(opstream& os) {
    TView::write(os);
    for (int v : {value, minVal, maxVal, pgStep, arStep})
        os << static_cast<std::int16_t>(v);
    os.writeBytes(chars, sizeof chars);
}

void TScrollBar::read(ipstream& is) {
    TView::read(is);
    std::int16_t v[5] = {};
    for (std::int16_t& x : v)
        is >> x;
    // Assigned directly, without the clamping, redraw and broadcast of setParams.
    value = v[0];
    minVal = v[1];
    maxVal = v[2];
    pgStep = v[3];
    arStep = v[4];
    is.readBytes(chars, sizeof chars);
}
