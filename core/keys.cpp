#include "core/keys.h"

#include <cctype>

ushort ctrlToArrow(ushort keyCode) {
    static const ushort from[] = {kbCtrlS, kbCtrlD, kbCtrlE, kbCtrlX, kbCtrlA, kbCtrlF,
                                  kbCtrlG, kbCtrlV, kbCtrlR, kbCtrlC, kbCtrlH};
    static const ushort to[] = {kbLeft, kbRight, kbUp,   kbDown, kbHome, kbEnd,
                                kbDel,  kbIns,   kbPgUp, kbPgDn, kbBack};
    // Compare the control character only: back-ends differ in the scan code they report.
    const uchar ch = keyCode & 0xFF;
    for (unsigned i = 0; i < sizeof from / sizeof from[0]; ++i)
        if (ch == (from[i] & 0xFF) && ch != 0) return to[i];
    return keyCode;
}

namespace {
// Scan codes of the letters and digits as DOS reports them with Alt held.
const char altLetters[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";  // from scan 0x10
}  // namespace

char getAltChar(ushort keyCode) {
    if ((keyCode & 0xFF) != 0) return 0;
    const unsigned scan = keyCode >> 8;
    if (scan == 0x02) return '\xF0';  // Alt-Space: the system menu
    if (scan >= 0x10 && scan < 0x10 + sizeof altLetters - 1) return altLetters[scan - 0x10];
    if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + scan - 0x78);
    if (scan == 0x81) return '0';
    return 0;
}

ushort getAltCode(char c) {
    if (c == 0) return 0;
    if (c == '\xF0') return kbAltSpace;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (unsigned i = 0; i < sizeof altLetters - 1; ++i)
        if (altLetters[i] == c) return static_cast<ushort>((0x10 + i) << 8);
    if (c >= '1' && c <= '9') return static_cast<ushort>((0x78 + c - '1') << 8);
    if (c == '0') return kbAlt0;
    return 0;
}
