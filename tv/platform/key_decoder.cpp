#include "tv/platform/key_decoder.h"

#include <algorithm>
#include <array>

#include "core/cp437.h"
#include "core/keys.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr char kBreak = 0x03;  // Ctrl-C; Ctrl-Break reaches a Linux program the same way

// Modifier bits as the xterm sequences number them (parameter - 1); meta counts as Alt.
constexpr int modShift = 1, modAlt = 2, modCtrl = 4, modMeta = 8;

ushort shiftState(int mods) {
    ushort state = 0;
    if (mods & modShift) state |= kbLeftShift;
    if (mods & (modAlt | modMeta)) state |= kbAltShift;
    if (mods & modCtrl) state |= kbCtrlShift;
    return state;
}

// The DOS scan code of each printable ASCII character on a US keyboard.
constexpr std::array<uchar, 128> kAsciiScan = [] {
    struct Row {
        uchar firstScan;
        const char* plain;
        const char* shifted;
    };
    constexpr Row rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
        {0x39, " ", " "},
    };
    std::array<uchar, 128> scan{};
    for (const Row& row : rows)
        for (int i = 0; row.plain[i] != 0; ++i) {
            scan[static_cast<uchar>(row.plain[i])] = static_cast<uchar>(row.firstScan + i);
            scan[static_cast<uchar>(row.shifted[i])] = static_cast<uchar>(row.firstScan + i);
        }
    return scan;
}();

ushort asciiCode(char c) {
    const uchar ch = static_cast<uchar>(c);
    return static_cast<ushort>(kAsciiScan[ch] << 8 | ch);
}

// Alt and a printable character: the code DOS gives for Alt and that key.
ushort altCode(char c) {
    if (c == ' ') return kbAltSpace;
    const uchar scan = kAsciiScan[static_cast<uchar>(c)];
    // The top row (1 .. 0, -, =) has its own Alt codes, 0x78 .. 0x83.
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<ushort>((scan + 0x76) << 8);
    return static_cast<ushort>(scan << 8);
}

void emit(KeyDecoder::Result& out, ushort code, ushort state) {
    out.events.push_back(TEvent::key(code, state));
}

// A control character other than ESC and the break key, as DOS delivers it.
void emitControl(KeyDecoder::Result& out, uchar c, ushort state) {
    switch (c) {
        case 0x00:
            return;  // Ctrl-Space / Ctrl-@: no key here
        case 0x08:
        case 0x7F:
            return emit(out, kbBack, state);
        case 0x09:
            return emit(out, kbTab, state);
        case 0x0D:
            return emit(out, kbEnter, state);
        case 0x0A:
            return emit(out, kbCtrlEnter, state | kbCtrlShift);
        case 0x1C:
            return emit(out, 0x2B1C, state | kbCtrlShift);  // Ctrl-backslash
        case 0x1D:
            return emit(out, 0x1B1D, state | kbCtrlShift);  // Ctrl-]
        case 0x1E:
            return emit(out, 0x071E, state | kbCtrlShift);  // Ctrl-^
        case 0x1F:
            return emit(out, 0x0C1F, state | kbCtrlShift);  // Ctrl-_
    }
    // Ctrl and a letter: the letter's scan code with the control character.
    const uchar scan = kAsciiScan[static_cast<uchar>('a' + c - 1)];
    emit(out, static_cast<ushort>(scan << 8 | c), state | kbCtrlShift);
}

// The keys that sequences name, with their DOS codes plain and with Shift, Ctrl or Alt.
enum Key { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kF1 };
struct KeyCodes {
    ushort plain, shift, ctrl, alt;
};
constexpr KeyCodes kKeyCodes[] = {
    {kbUp, kbUp, 0x8D00, 0x9800},           {kbDown, kbDown, 0x9100, 0xA000},
    {kbLeft, kbLeft, kbCtrlLeft, 0x9B00},   {kbRight, kbRight, kbCtrlRight, 0x9D00},
    {kbHome, kbHome, kbCtrlHome, 0x9700},   {kbEnd, kbEnd, kbCtrlEnd, 0x9F00},
    {kbPgUp, kbPgUp, kbCtrlPgUp, 0x9900},   {kbPgDn, kbPgDn, kbCtrlPgDn, 0xA100},
    {kbIns, kbShiftIns, kbCtrlIns, 0xA200}, {kbDel, kbShiftDel, kbCtrlDel, 0xA300},
    {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},   {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},       {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},       {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},       {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},       {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    {kbF11, 0x8700, 0x8900, 0x8B00},        {kbF12, 0x8800, 0x8A00, 0x8C00},
};

void emitNamed(KeyDecoder::Result& out, int key, int mods) {
    const KeyCodes& codes = kKeyCodes[key];
    // As the BIOS does: Alt wins over Ctrl, Ctrl over Shift.
    const ushort code = (mods & (modAlt | modMeta)) ? codes.alt
                        : (mods & modCtrl)          ? codes.ctrl
                        : (mods & modShift)         ? codes.shift
                                                    : codes.plain;
    emit(out, code, shiftState(mods));
}

// Cursor keys by the final letter of `ESC [ A` / `ESC O A` and their relatives.
int cursorKey(char final) {
    switch (final) {
        case 'A':
            return kUp;
        case 'B':
            return kDown;
        case 'C':
            return kRight;
        case 'D':
            return kLeft;
        case 'H':
            return kHome;
        case 'F':
            return kEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return kF1 + (final - 'P');
    }
    return -1;
}

// `ESC [ n ~`: the VT keys and the function keys. Numbers 25 .. 34 are the shifted F3 .. F10
// of rxvt and the Linux console. Returns the key and adds to `mods`.
int tildeKey(int n, int& mods) {
    switch (n) {
        case 1:
        case 7:
            return kHome;
        case 2:
            return kIns;
        case 3:
            return kDel;
        case 4:
        case 8:
            return kEnd;
        case 5:
            return kPgUp;
        case 6:
            return kPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return kF1 + n - 11;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return kF1 + 5 + n - 17;
        case 23:
            return kF1 + 10;
        case 24:
            return kF1 + 11;
        case 25:
        case 26:
            mods |= modShift;
            return kF1 + 2 + n - 25;
        case 28:
        case 29:
            mods |= modShift;
            return kF1 + 4 + n - 28;
        case 31:
        case 32:
        case 33:
        case 34:
            mods |= modShift;
            return kF1 + 6 + n - 31;
    }
    return -1;
}

// The numeric parameters of a sequence ("1;5" -> {1, 5}; an empty one is 0).
std::vector<int> parameters(std::string_view body) {
    std::vector<int> params(1, 0);
    for (char c : body) {
        if (c == ';') {
            params.push_back(0);
        } else if (c >= '0' && c <= '9') {
            params.back() = std::min(params.back() * 10 + (c - '0'), 99999);
        }
    }
    return params;
}

// The modifier bits of an xterm modifier parameter (1 = none).
int modifiers(const std::vector<int>& params, std::size_t index) {
    return index < params.size() && params[index] > 1 ? params[index] - 1 : 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

KeyDecoder::Result KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
    Result out;
    // Bytes that waited past the deadline are a key of their own, whatever follows now.
    if (deadline_ >= 0 && nowMs >= deadline_) decodePending(true, out);
    pending_.append(bytes);
    now_ = nowMs;
    decodePending(false, out);
    deadline_ = pending_.empty() ? -1 : nowMs + escDelayMs;
    return out;
}

KeyDecoder::Result KeyDecoder::expire() {
    Result out;
    decodePending(true, out);
    deadline_ = -1;
    return out;
}

void KeyDecoder::decodePending(bool atEnd, Result& out) {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        const std::size_t used = decodeOne(std::string_view(pending_).substr(pos), atEnd, out);
        if (used == 0) break;  // an unfinished sequence waits for more
        pos += used;
    }
    pending_.erase(0, pos);
}

// Each decode function takes the bytes from the start of one key and returns how many it used,
// or 0 when the key is cut off and more bytes may complete it (never when atEnd).
std::size_t KeyDecoder::decodeOne(std::string_view s, bool atEnd, Result& out) {
    const uchar c = static_cast<uchar>(s[0]);
    if (c == kEsc) return decodeEscape(s, atEnd, 0, out);
    if (c == kBreak) {
        out.breakHit = true;
        return 1;
    }
    if (c < 0x20 || c == 0x7F) {
        emitControl(out, c, 0);
        return 1;
    }
    if (c < 0x80) {
        emit(out, asciiCode(s[0]), 0);
        return 1;
    }
    // UTF-8: characters with a code page 437 byte arrive as that byte; others are dropped.
    const std::size_t length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0) return 1;  // not a lead byte
    char32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= s.size()) return atEnd ? k : 0;
        const uchar next = static_cast<uchar>(s[k]);
        if ((next & 0xC0) != 0x80) return k;  // broken: drop the lead bytes, decode the rest
        code = code << 6 | (next & 0x3F);
    }
    static constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const int byte = code < shortest[length] ? -1 : unicodeToCp437(code);
    if (byte >= 0x80) emit(out, static_cast<ushort>(byte), 0);
    return length;
}

std::size_t KeyDecoder::decodeEscape(std::string_view s, bool atEnd, int mods, Result& out) {
    if (s.size() == 1) {
        if (!atEnd) return 0;
        emit(out, kbEsc, 0);
        return 1;
    }
    const char next = s[1];
    if (next == '[') return decodeCsi(s, atEnd, mods, out);
    if (next == 'O') return decodeSs3(s, atEnd, mods, out);
    if (next == kEsc) {
        // ESC before a whole sequence is Alt with that key (rxvt); otherwise it is Esc alone.
        if (s.size() == 2) {
            if (!atEnd) return 0;
        } else if (s[2] == '[' || s[2] == 'O') {
            const std::size_t used = decodeEscape(s.substr(1), atEnd, modAlt, out);
            return used == 0 ? 0 : used + 1;
        }
        emit(out, kbEsc, 0);
        return 1;
    }
    // ESC and a key typed with it: the key with Alt.
    const uchar c = static_cast<uchar>(next);
    if (c == kBreak) {
        out.breakHit = true;
        return 2;
    }
    switch (c) {
        case 0x08:
        case 0x7F:
            emit(out, 0x0E00, kbAltShift);
            return 2;  // Alt-Backspace
        case 0x09:
            emit(out, 0xA500, kbAltShift);
            return 2;  // Alt-Tab
        case 0x0D:
            emit(out, 0x1C00, kbAltShift);
            return 2;  // Alt-Enter
    }
    if (c < 0x20) {
        emitControl(out, c, kbAltShift);
        return 2;
    }
    if (c < 0x7F) {
        emit(out, altCode(next), kbAltShift);
        return 2;
    }
    // Alt and a non-ASCII character: the character, marked with Alt.
    Result inner;
    const std::size_t used = decodeOne(s.substr(1), atEnd, inner);
    if (used == 0) return 0;
    for (TEvent& e : inner.events) {
        e.keyDown.controlKeyState |= kbAltShift;
        out.events.push_back(e);
    }
    return used + 1;
}

std::size_t KeyDecoder::decodeCsi(std::string_view s, bool atEnd, int mods, Result& out) {
    const std::size_t n = s.size();
    if (n == 2) {
        if (!atEnd) return 0;
        emit(out, altCode('['), kbAltShift);  // ESC [ alone was Alt-[
        return 2;
    }
    if (s[2] == '[') {
        // Linux console F1 .. F5: ESC [ [ A .. E.
        if (n < 4) return atEnd ? n : 0;
        if (s[3] >= 'A' && s[3] <= 'E') emitNamed(out, kF1 + s[3] - 'A', mods);
        return 4;
    }
    if (s[2] == 'M') {
        // The old mouse report for terminals without SGR mode: three raw bytes follow.
        if (n < 6) return atEnd ? n : 0;
        const int code = static_cast<uchar>(s[3]) - 32;
        mouse(code, static_cast<uchar>(s[4]) - 33, static_cast<uchar>(s[5]) - 33,
              (code & 3) == 3 && (code & 64) == 0, out);
        return 6;
    }
    std::size_t j = 2;
    while (j < n && s[j] >= 0x30 && s[j] <= 0x3F)
        ++j;  // parameters
    const std::size_t paramEnd = j;
    // rxvt ends Shift keys with '$', which is otherwise an intermediate byte.
    const bool rxvtShift = j < n && s[j] == '$' && j > 2 && isDigit(s[2]);
    while (!rxvtShift && j < n && s[j] >= 0x20 && s[j] <= 0x2F)
        ++j;  // intermediates
    if (j == n) return atEnd ? n : 0;
    const char final = s[j];
    if (!rxvtShift && (final < 0x40 || final > 0x7E)) {
        // Not a sequence after all. Right after the bracket it was Alt-[ and another key.
        if (j == 2) {
            emit(out, altCode('['), kbAltShift);
            return 2;
        }
        return j;  // a broken sequence: dropped, the odd byte is decoded on its own
    }
    const std::string_view body = s.substr(2, paramEnd - 2);
    if (paramEnd != j) return j + 1;  // intermediates: nothing a key sends
    if (!body.empty() && body[0] == '<') {
        const std::vector<int> p = parameters(body.substr(1));
        if ((final == 'M' || final == 'm') && p.size() == 3)
            mouse(p[0], p[1] - 1, p[2] - 1, final == 'm', out);
        return j + 1;
    }
    if (!body.empty() && !isDigit(body[0]) && body[0] != ';') return j + 1;  // private replies
    const std::vector<int> p = parameters(body);
    int keyMods = mods | modifiers(p, 1);
    int key = -1;
    switch (final) {
        case '~':
            key = tildeKey(p[0], keyMods);
            break;
        // rxvt marks modifiers in the final byte.
        case '$':
            key = tildeKey(p[0], keyMods);
            keyMods |= modShift;
            break;
        case '^':
            key = tildeKey(p[0], keyMods);
            keyMods |= modCtrl;
            break;
        case '@':
            key = tildeKey(p[0], keyMods);
            keyMods |= modCtrl | modShift;
            break;
        case 'a':
        case 'b':
        case 'c':
        case 'd':
            key = cursorKey(static_cast<char>(final - 'a' + 'A'));
            keyMods |= modShift;
            break;
        case 'Z':
            emit(out, kbShiftTab, shiftState(keyMods | modShift));
            return j + 1;
        default:
            key = cursorKey(final);
    }
    if (key >= 0) emitNamed(out, key, keyMods);
    return j + 1;
}

std::size_t KeyDecoder::decodeSs3(std::string_view s, bool atEnd, int mods, Result& out) {
    const std::size_t n = s.size();
    if (n == 2 && !atEnd) return 0;
    std::size_t j = 2;
    while (j < n && (isDigit(s[j]) || s[j] == ';'))
        ++j;  // an old-style modifier
    if (j == n && !atEnd) return 0;
    if (j == n || s[j] < 0x40 || s[j] > 0x7E) {
        if (j == 2) {
            emit(out, altCode('O'), kbAltShift);  // ESC O was Alt-O
            return 2;
        }
        return j;
    }
    const char final = s[j];
    const std::vector<int> p = parameters(s.substr(2, j - 2));
    const int keyMods = mods | modifiers(p, p.size() - 1);
    if (final >= 'a' && final <= 'd') {
        // rxvt: Ctrl with the cursor keys.
        emitNamed(out, cursorKey(static_cast<char>(final - 'a' + 'A')), keyMods | modCtrl);
    } else if (const int key = cursorKey(final); key >= 0) {
        emitNamed(out, key, keyMods);
    } else if (final == 'M') {
        emit(out, kbEnter, shiftState(keyMods));  // keypad Enter
    } else {
        // The keypad in application mode sends the character's own letter.
        static constexpr std::string_view letters = "jklmnopqrstuvwxyX";
        static constexpr std::string_view chars = "*+,-./0123456789=";
        if (const std::size_t k = letters.find(final); k != std::string_view::npos)
            emit(out, asciiCode(chars[k]), 0);
    }
    return j + 1;
}

void KeyDecoder::mouse(int code, int x, int y, bool release, Result& out) {
    if (code & (64 | 128)) return;  // the wheel and extra buttons: no event
    TEvent e;
    e.mouse.where = {std::max(x, 0), std::max(y, 0)};
    e.mouse.controlKeyState =
        shiftState((code & 4 ? modShift : 0) | (code & 8 ? modAlt : 0) | (code & 16 ? modCtrl : 0));
    static constexpr uchar buttonOf[] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
    const uchar button = buttonOf[code & 3];
    if (code & 32) {
        e.what = evMouseMove;
        e.mouse.eventFlags = meMouseMoved;
        if (buttons_ == 0) buttons_ = button;  // the press came before we were listening
    } else if (release) {
        e.what = evMouseUp;
        buttons_ = button == 0 ? 0 : buttons_ & ~button;
    } else {
        if (button == 0) return;
        e.what = evMouseDown;
        buttons_ |= button;
        const bool isDouble = button == lastDownButtons_ && e.mouse.where == lastDownWhere_ &&
                              now_ - lastDownTime_ <= doubleClickMs && !lastDownWasDouble_;
        if (isDouble) e.mouse.eventFlags = meDoubleClick;
        lastDownButtons_ = button;
        lastDownWhere_ = e.mouse.where;
        lastDownTime_ = now_;
        lastDownWasDouble_ = isDouble;
    }
    e.mouse.buttons = buttons_;
    out.events.push_back(e);
}
