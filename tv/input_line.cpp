/*
 * Edits one line of text that may be longer than its view. data holds the text; curPos, firstPos
 * (the first character shown), selStart and selEnd are indexes into it, and equal selection ends
 * mean that nothing is selected. The outer columns are kept for the scroll arrows, so size.x - 2
 * characters show at a time. Keys and the mouse change these fields and then redraw the line.
 * getData and setData exchange the text with a fixed-size record, write and read the whole state
 * with a stream.
 */
#include "tv/input_line.h"

#include <algorithm>
#include <cstring>
#include <memory>

// The name under which streams store the class; build gives read an empty object to fill.
const TStreamableClass RInputLine("TInputLine", &TInputLine::build);

namespace {
// Code page 437 arrows shown where the text goes on beyond the view.
constexpr char leftArrow = '\x11';
constexpr char rightArrow = '\x10';

// Must list the same move keys as the switch in handleEvent; these extend the selection with Shift
// and drop it without.
bool isMoveKey(ushort key) {
    switch (key) {
        case kbLeft:
        case kbRight:
        case kbHome:
        case kbEnd:
        case kbCtrlLeft:
        case kbCtrlRight:
            return true;
        default:
            return false;
    }
}
}  // namespace

TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TView(bounds), maxLen(std::max(aMaxLen - 1, 0)) {
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

TInputLine::TInputLine(StreamableInit) : TView(StreamableInit{}), maxLen(0) {}

TStreamable* TInputLine::build() {
    return new TInputLine(StreamableInit{});
}

const TPalette& TInputLine::getPalette() const {
    // Passive, active, selected text, arrows.
    static const TPalette palette("\x13\x13\x14\x15", 4);
    return palette;
}

// ---------------------------------------------------------------- data

ushort TInputLine::dataSize() {
    // One byte more than maxLen for the terminator: a line made with aMaxLen 21 holds 20
    // characters and has a 21-byte record.
    return static_cast<ushort>(maxLen + 1);
}

void TInputLine::getData(void* rec) {
    auto* bytes = static_cast<char*>(rec);
    // Clears the whole record first, which also supplies the terminator; data must hold at most
    // maxLen characters.
    std::memset(bytes, 0, maxLen + 1);
    std::memcpy(bytes, data.data(), data.size());
}

void TInputLine::setData(void* rec) {
    const auto* bytes = static_cast<const char*>(rec);
    // strnlen stops at maxLen, so a text that fills the record needs no terminator.
    data.assign(bytes, strnlen(bytes, maxLen));
    selectAll(True);
}

void TInputLine::selectAll(Boolean enable) {
    selStart = 0;
    curPos = selEnd = enable ? length() : 0;
    // With 30 characters in 20 columns firstPos becomes 12: characters 12 to 29 show and the
    // cursor stands in the last column.
    firstPos = std::max(0, curPos - size.x + 2);
    drawView();
}

// ---------------------------------------------------------------- drawing

Boolean TInputLine::canScroll(int delta) const {
    if (delta < 0) return firstPos > 0;
    // The 2 stands for the arrow columns: 30 characters in 20 columns scroll right until firstPos
    // is 12.
    if (delta > 0) return length() - firstPos + 2 > size.x;
    return False;
}

void TInputLine::draw() {
    const ushort color = (state & sfFocused) ? getColor(2) : getColor(1);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    if (firstPos < length())
        b.moveStr(1, std::string_view(data).substr(firstPos), color, std::max(size.x - 2, 0));
    if (canScroll(1)) b.moveChar(size.x - 1, rightArrow, getColor(4), 1);
    if (state & sfSelected) {
        if (canScroll(-1)) b.moveChar(0, leftArrow, getColor(4), 1);
        // Clips the selection to the text shown: 3 to 9 with firstPos 5 colours view columns 1 to
        // 4.
        const int l = std::max(selStart - firstPos, 0);
        const int r = std::min(selEnd - firstPos, size.x - 2);
        if (l < r) b.moveChar(l + 1, 0, getColor(3), r - l);
    }
    writeLine(0, 0, size.x, size.y, b);
    setCursor(curPos - firstPos + 1, 0);
}

void TInputLine::makeCursorVisible() {
    // In 20 columns with the cursor at 25, firstPos must lie from 7 to 25. The view has to be at
    // least two columns wide to keep clamp's bounds in order.
    firstPos = std::clamp(firstPos, std::max(curPos - size.x + 2, 0), curPos);
}

// ---------------------------------------------------------------- editing

void TInputLine::deleteSelect() {
    if (selStart >= selEnd) return;
    data.erase(selStart, selEnd - selStart);
    curPos = selStart;
    selStart = selEnd = 0;
}

void TInputLine::typeChar(char c) {
    if (selStart < selEnd)
        deleteSelect();
    else if (overwriting() && curPos < length())
        data.erase(curPos, 1);
    // Overwriting and replacing a selection always make room; inserting into a full line
    // leaves the text as it was.
    if (length() >= maxLen) return;
    data.insert(data.begin() + curPos, c);
    ++curPos;
}

void TInputLine::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // Entering the line selects all its text; leaving it drops the selection and shows the text
    // from its start.
    if (aState == sfSelected || (aState == sfActive && (state & sfSelected)))
        selectAll(enable);
    else if (aState == sfFocused)
        drawView();
}

int TInputLine::mousePos(const TEvent& event) const {
    const TPoint mouse = makeLocal(event.mouse.where);
    // Column 4 with firstPos 10 is character 13; a click right of the text goes to its end.
    return std::clamp(mouse.x - 1 + firstPos, 0, length());
}

void TInputLine::handleMouse(TEvent& event) {
    const int x = makeLocal(event.mouse.where).x;
    const int delta = x < 1 ? -1 : x >= size.x - 1 ? 1 : 0;
    if (delta != 0 && canScroll(delta)) {
        // Holding the button on an arrow keeps the text scrolling.
        do {
            if (canScroll(delta)) {
                firstPos += delta;
                drawView();
            }
        } while (mouseEvent(event, evMouseAuto));
    } else if (event.mouse.eventFlags & meDoubleClick) {
        selectAll(True);
    } else {
        // Dragging selects from where the button went down; beyond an edge it scrolls.
        const int anchor = mousePos(event);
        do {
            const int mx = makeLocal(event.mouse.where).x;
            if (mx < 1 && canScroll(-1))
                --firstPos;
            else if (mx >= size.x - 1 && canScroll(1))
                ++firstPos;
            // Taken after scrolling, so the selection reaches the character that just came into
            // view.
            curPos = mousePos(event);
            selStart = std::min(anchor, curPos);
            selEnd = std::max(anchor, curPos);
            drawView();
        } while (mouseEvent(event, evMouseMove | evMouseAuto));
    }
    clearEvent(event);
}

void TInputLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (!(state & sfSelected)) return;
    if (event.what == evMouseDown) {
        handleMouse(event);
        return;
    }
    if (event.what != evKeyDown) return;

    const ushort key = ctrlToArrow(event.keyDown.keyCode);
    const bool extend = (event.keyDown.controlKeyState & kbShift) && isMoveKey(key);
    // The end of the selection that stays put while Shift and a move key extend it.
    const int anchor = selStart == selEnd ? curPos : curPos == selStart ? selEnd : selStart;
    const auto isBlank = [this](int i) { return data[i] == ' '; };
    switch (key) {
        case kbLeft:
            if (curPos > 0) --curPos;
            break;
        case kbRight:
            if (curPos < length()) ++curPos;
            break;
        case kbHome:
            curPos = 0;
            break;
        case kbEnd:
            curPos = length();
            break;
        case kbCtrlLeft:
            // From the end of "one two" this goes to 4, and from there to 0.
            while (curPos > 0 && isBlank(curPos - 1))
                --curPos;
            while (curPos > 0 && !isBlank(curPos - 1))
                --curPos;
            break;
        case kbCtrlRight:
            while (curPos < length() && !isBlank(curPos))
                ++curPos;
            while (curPos < length() && isBlank(curPos))
                ++curPos;
            break;
        case kbBack:
            if (selStart < selEnd) {
                deleteSelect();
            } else if (curPos > 0) {
                data.erase(--curPos, 1);
            }
            break;
        case kbDel:
            if (selStart < selEnd)
                deleteSelect();
            else if (curPos < length())
                data.erase(curPos, 1);
            break;
        case kbIns:
            setState(sfCursorIns, !overwriting());
            break;
        default: {
            // Unsigned, so characters from 128 up count as text. Keys refused here return with the
            // event uncleared, which is how Down reaches THistory.
            const uchar c = event.keyDown.charCode();
            // Alt with a character is a command key, not text.
            if (c < ' ' || key == kbCtrlBack || (event.keyDown.controlKeyState & kbAltShift))
                return;
            typeChar(static_cast<char>(c));
            break;
        }
    }
    if (extend) {
        // The cursor's end moves while anchor stays: with 3 to 8 selected and the cursor at 3,
        // Shift-Right gives 4 to 8.
        selStart = std::min(anchor, curPos);
        selEnd = std::max(anchor, curPos);
    } else if (isMoveKey(key)) {
        selStart = selEnd = 0;
    }
    makeCursorVisible();
    drawView();
    clearEvent(event);
}

// ---------------------------------------------------------------- persistence

void TInputLine::write(opstream& os) {
    // The order of these values is the stream format; read must match it.
    TView::write(os);
    os << static_cast<std::int16_t>(maxLen) << static_cast<std::int16_t>(curPos)
       << static_cast<std::int16_t>(firstPos) << static_cast<std::int16_t>(selStart)
       << static_cast<std::int16_t>(selEnd);
    os.writeString(data);
}

void TInputLine::read(ipstream& is) {
    TView::read(is);
    std::int16_t v[5];
    for (std::int16_t& x : v)
        is >> x;
    maxLen = std::max<int>(v[0], 0);
    const std::unique_ptr<char[]> text(is.readString());
    data = text ? text.get() : "";
    // A text longer than its line is a damaged stream; the line keeps nothing of it.
    if (length() > maxLen) {
        is.setstate(pstream::failbit);
        data.clear();
    }
    // data is set by now, so stored positions are forced inside it. selEnd is limited from
    // selStart up: 9 and 3 in a text of 5 both become 5.
    curPos = std::clamp<int>(v[1], 0, length());
    firstPos = std::clamp<int>(v[2], 0, length());
    selStart = std::clamp<int>(v[3], 0, length());
    selEnd = std::clamp<int>(v[4], selStart, length());
}
