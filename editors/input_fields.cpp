#include "editors/input_fields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "editors/format_freq.h"
#include "tv/msgbox.h"
#include "tv/screen.h"

const TStreamableClass RKeyInputLine("TKeyInputLine", &TKeyInputLine::build);
const TStreamableClass RIntInputLine("TIntInputLine", &TIntInputLine::build);
const TStreamableClass RLongInputLine("TLongInputLine", &TLongInputLine::build);
const TStreamableClass RFreqInputLine("TFreqInputLine", &TFreqInputLine::build);
const TStreamableClass RScrollInput("TScrollInput", &TScrollInput::build);

namespace {

// The frequency line's buffer: nine characters and the zero.
constexpr int freqBufferSize = 10;
// The key a typed '.' arrives as.
constexpr ushort kbPoint = 0x342E;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void rejectKey(TView* view, TEvent& event) {
    view->clearEvent(event);
    if (TScreen::backend() != nullptr) TScreen::backend()->beep();
}

// The number keys of the integer lines: printable characters other than digits are refused
// (a minus sign too); control keys and the rest pass.
bool isRefusedNumberKey(const TEvent& event) {
    const uchar c = event.keyDown.charCode();
    return event.what == evKeyDown && c >= 32 && c <= 126 && !isDigit(static_cast<char>(c));
}

// The text's leading number (an optional sign and digits, as atol reads it), 0 without any.
// It saturates instead of wrapping, so a long run of digits never reads as a small value.
long long leadingValue(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The range check both integer lines share; the value comes from the text, "0" when empty.
Boolean checkRange(TInputLine* line, long long minVal, long long maxVal) {
    if (line->data.empty()) {
        line->data = "0";
        line->drawView();
    }
    const long long value = leadingValue(line->data);
    if (value >= minVal && value <= maxVal) return True;
    line->select();
    messageBox(mfError | mfOKButton, "\x03Number must be from %lld to %lld.", minVal, maxVal);
    line->selectAll(True);
    return False;
}

// What setData shows: the whole text, even beyond the typing limit, all selected.
void showText(TInputLine* line, const char* text) {
    line->data = text;
    line->selectAll(True);
}

template <class T>
T clampTo(long long v) {
    return static_cast<T>(
        std::clamp<long long>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

Boolean skipsChecks(ushort command) {
    return command == cmCancel || command == cmValid;
}

}  // namespace

// ---------------------------------------------------------------- TKeyInputLine

TKeyInputLine::TKeyInputLine(const TRect& bounds, int aMaxLen, ushort aHelpCtx)
    : TInputLine(bounds, aMaxLen) {
    helpCtx = aHelpCtx;
}

TKeyInputLine::TKeyInputLine(StreamableInit) : TInputLine(StreamableInit{}) {}

TStreamable* TKeyInputLine::build() {
    return new TKeyInputLine(StreamableInit{});
}

Boolean TKeyInputLine::valid(ushort command) {
    if (skipsChecks(command)) return True;
    if (data.empty()) {
        select();
        messageBox("\x03This field cannot be empty.", mfError | mfOKButton);
        return False;
    }
    return TInputLine::valid(command);
}

// ---------------------------------------------------------------- TNumberInputLine

template <class T>
TNumberInputLine<T>::TNumberInputLine(const TRect& bounds, int aMaxLen, T aMinVal, T aMaxVal,
                                      ushort aHelpCtx)
    : TInputLine(bounds, aMaxLen), minVal(aMinVal), maxVal(aMaxVal) {
    helpCtx = aHelpCtx;
}

template <class T>
TNumberInputLine<T>::TNumberInputLine(StreamableInit)
    : TInputLine(StreamableInit{}), minVal(0), maxVal(0) {}

template <class T>
void TNumberInputLine<T>::getData(void* rec) {
    const auto v = clampTo<T>(leadingValue(data));
    std::memcpy(rec, &v, sizeof v);
}

template <class T>
void TNumberInputLine<T>::setData(void* rec) {
    T v;
    std::memcpy(&v, rec, sizeof v);
    showText(this, std::to_string(v).c_str());
}

template <class T>
void TNumberInputLine<T>::handleEvent(TEvent& event) {
    if (isRefusedNumberKey(event)) {
        rejectKey(this, event);
        return;
    }
    TInputLine::handleEvent(event);
}

template <class T>
Boolean TNumberInputLine<T>::valid(ushort command) {
    if (skipsChecks(command)) return True;
    return checkRange(this, minVal, maxVal) && TInputLine::valid(command);
}

template <class T>
void TNumberInputLine<T>::write(opstream& os) {
    TInputLine::write(os);
    os << minVal << maxVal;
}

template <class T>
void TNumberInputLine<T>::read(ipstream& is) {
    TInputLine::read(is);
    is >> minVal >> maxVal;
}

template class TNumberInputLine<std::int16_t>;
template class TNumberInputLine<std::int32_t>;

TStreamable* TIntInputLine::build() {
    return new TIntInputLine(StreamableInit{});
}

TStreamable* TLongInputLine::build() {
    return new TLongInputLine(StreamableInit{});
}

// ---------------------------------------------------------------- TFreqInputLine

TFreqInputLine::TFreqInputLine(const TRect& bounds, ulong32 aMinVal, ulong32 aMaxVal,
                               ushort aHelpCtx)
    : TInputLine(bounds, freqBufferSize), minVal(aMinVal), maxVal(aMaxVal) {
    helpCtx = aHelpCtx;
}

TFreqInputLine::TFreqInputLine(StreamableInit)
    : TInputLine(StreamableInit{}), minVal(0), maxVal(0) {}

TStreamable* TFreqInputLine::build() {
    return new TFreqInputLine(StreamableInit{});
}

ushort TFreqInputLine::dataSize() {
    return sizeof(ulong32);
}

void TFreqInputLine::getData(void* rec) {
    const ulong32 v = getValue();
    std::memcpy(rec, &v, sizeof v);
}

void TFreqInputLine::setData(void* rec) {
    std::memcpy(&lastValue, rec, sizeof lastValue);
    char text[freqTextSize];
    format_freq(text, lastValue);
    showText(this, text);
}

ulong32 TFreqInputLine::getValue() {
    const std::string& text = data;
    const std::size_t point = text.find('.');
    // Digits beyond what 32 bits of hertz can hold only make the value saturate.
    constexpr unsigned long long cap = std::numeric_limits<ulong32>::max();
    unsigned long long khz = 0;
    for (std::size_t i = 0; i < std::min(point, text.size()) && isDigit(text[i]); ++i)
        khz = std::min(khz * 10 + (text[i] - '0'), cap);
    unsigned long long hz = khz * 1000;
    // Only digits count as decimals: anything else ends the fraction.
    if (point != std::string::npos) {
        unsigned scale = 100;
        for (std::size_t i = point + 1; i < text.size() && i <= point + 2 && isDigit(text[i]);
             ++i, scale /= 10)
            hz += static_cast<unsigned>(text[i] - '0') * scale;
    }
    return static_cast<ulong32>(std::min(hz, cap));
}

bool TFreqInputLine::acceptChar(char c) {
    const std::size_t point = data.find('.');
    const int len = static_cast<int>(data.size());
    const int intLen = point == std::string::npos ? len : static_cast<int>(point);
    const int fracLen = len - intLen;

    // A number typed over a selection may have more integer digits than the field allows: it
    // is cut to five and a point before anything is added.
    if (point == std::string::npos && intLen > 5) {
        data.resize(5);
        data += '.';
        curPos = std::min(curPos, static_cast<int>(data.size()));
        firstPos = std::min(firstPos, curPos);
    }
    const bool hasPoint = data.find('.') != std::string::npos;
    const char under = curPos < static_cast<int>(data.size()) ? data[curPos] : '\0';
    // The fifth digit typed after four brings the point along; it comes as a key of its own
    // after this one, so it passes this filter too.
    const auto queuePoint = [&] {
        if (!hasPoint && intLen == 4 && curPos == 4) {
            TEvent e = TEvent::key(kbPoint);
            putEvent(e);
        }
    };

    if (overwriting()) {
        if (isDigit(c)) {
            if (!isDigit(under) && !(intLen <= 5 && fracLen <= 2)) return false;
            queuePoint();
            return true;
        }
        if (c == '.') return (!hasPoint && curPos > 3) || under == '.';
        return false;
    }
    if (isDigit(c)) {
        if (intLen > 5 || fracLen > 2) return false;
        // Moving the point left takes the fifth digit into the fraction: with a decimal there
        // already, a digit typed just before the point would be a third one.
        if (intLen == 5 && curPos == 5 && fracLen == 2) return false;
        queuePoint();
        if (intLen == 5 && curPos < 6) {
            // A full integer part makes room by moving its point one place to the left; a
            // digit typed just before the point then stays behind the digit it followed.
            if (data.size() > 5)
                data[5] = data[4];
            else
                data += data[4];
            data[4] = '.';
            if (curPos == 5) curPos = 6;
        }
        return true;
    }
    if (c == '.') return !hasPoint && intLen > 2;
    return false;
}

void TFreqInputLine::handleEvent(TEvent& event) {
    // With text selected the key replaces it, whatever it is.
    if (event.what == evKeyDown && selStart >= selEnd) {
        const uchar c = event.keyDown.charCode();
        bool accepted = true;
        if (c >= 32 && c <= 126) {
            accepted = acceptChar(static_cast<char>(c));
        } else {
            // The point stays while decimals follow it.
            const std::size_t point = data.find('.');
            const int intLen = point == std::string::npos ? static_cast<int>(data.size())
                                                          : static_cast<int>(point);
            const int fracLen = static_cast<int>(data.size()) - intLen;
            const auto at = [this](int i) {
                return i >= 0 && i < static_cast<int>(data.size()) ? data[i] : '\0';
            };
            switch (ctrlToArrow(event.keyDown.keyCode)) {
                case kbDel:
                    accepted = !(at(curPos) == '.' && fracLen > 1 && intLen > 0);
                    break;
                case kbBack:
                    accepted = !(at(curPos - 1) == '.' && fracLen > 1);
                    break;
                default:
                    break;
            }
        }
        if (!accepted) {
            drawView();  // a repaired text shows even when the key is refused
            rejectKey(this, event);
            return;
        }
    }
    TInputLine::handleEvent(event);
}

Boolean TFreqInputLine::valid(ushort command) {
    if (skipsChecks(command)) return True;
    if (data.empty()) {
        data = "0";
        drawView();
    }
    const ulong32 value = getValue();
    if (value >= minVal && value <= maxVal) return TInputLine::valid(command);
    char low[freqTextSize];
    char high[freqTextSize];
    format_freq(low, minVal);
    format_freq(high, maxVal);
    select();
    messageBox(mfError | mfOKButton, "\x03 Frequency must be from %skHz to %skHz .", low, high);
    selectAll(True);
    return False;
}

void TFreqInputLine::write(opstream& os) {
    TInputLine::write(os);
    os << minVal << maxVal;
}

void TFreqInputLine::read(ipstream& is) {
    TInputLine::read(is);
    is >> minVal >> maxVal;
}

// ---------------------------------------------------------------- TScrollInput

TScrollInput::TScrollInput(const TRect& bounds, ushort aHelpCtx) : TScrollBar(bounds) {
    helpCtx = aHelpCtx;
    options |= ofSelectable;
}

TScrollInput::TScrollInput(StreamableInit) : TScrollBar(StreamableInit{}) {}

TStreamable* TScrollInput::build() {
    return new TScrollInput(StreamableInit{});
}

ushort TScrollInput::dataSize() {
    return sizeof(std::int16_t);
}

void TScrollInput::getData(void* rec) {
    const auto v = clampTo<std::int16_t>(value);
    std::memcpy(rec, &v, sizeof v);
}

void TScrollInput::setData(void* rec) {
    std::int16_t v;
    std::memcpy(&v, rec, sizeof v);
    value = v;
}
