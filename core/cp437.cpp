/*
 * Converts between code page 437 bytes and Unicode, with one table as the source for both
 * directions. Going out, each byte indexes the table and the character is written as UTF-8. Coming
 * back, each UTF-8 sequence is decoded and checked, then looked up by binary search in a sorted
 * copy of the table, and conversion stops at the first failure. Line feeds and tabs get no special
 * treatment: byte 0x0A becomes ◙, and U+000A has no byte.
 */
#include "core/cp437.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace {

// The position of an entry is its byte, so adding, dropping or moving one shifts the mappings
// after it. The blank stands at both 0x00 and 0x20; the other characters occur once, which keeps
// the reverse lookup unambiguous.
constexpr std::array<char16_t, 256> kToUnicode = {
    // 0x00-0x1F: the glyphs the PC's character generator shows for control codes.
    u' ',
    u'☺',
    u'☻',
    u'♥',
    u'♦',
    u'♣',
    u'♠',
    u'•',
    u'◘',
    u'○',
    u'◙',
    u'♂',
    u'♀',
    u'♪',
    u'♫',
    u'☼',
    u'►',
    u'◄',
    u'↕',
    u'‼',
    u'¶',
    u'§',
    u'▬',
    u'↨',
    u'↑',
    u'↓',
    u'→',
    u'←',
    u'∟',
    u'↔',
    u'▲',
    u'▼',
    // 0x20-0x7F: ASCII, with the house glyph for 0x7F.
    u' ',
    u'!',
    u'"',
    u'#',
    u'$',
    u'%',
    u'&',
    u'\'',
    u'(',
    u')',
    u'*',
    u'+',
    u',',
    u'-',
    u'.',
    u'/',
    u'0',
    u'1',
    u'2',
    u'3',
    u'4',
    u'5',
    u'6',
    u'7',
    u'8',
    u'9',
    u':',
    u';',
    u'<',
    u'=',
    u'>',
    u'?',
    u'@',
    u'A',
    u'B',
    u'C',
    u'D',
    u'E',
    u'F',
    u'G',
    u'H',
    u'I',
    u'J',
    u'K',
    u'L',
    u'M',
    u'N',
    u'O',
    u'P',
    u'Q',
    u'R',
    u'S',
    u'T',
    u'U',
    u'V',
    u'W',
    u'X',
    u'Y',
    u'Z',
    u'[',
    u'\\',
    u']',
    u'^',
    u'_',
    u'`',
    u'a',
    u'b',
    u'c',
    u'd',
    u'e',
    u'f',
    u'g',
    u'h',
    u'i',
    u'j',
    u'k',
    u'l',
    u'm',
    u'n',
    u'o',
    u'p',
    u'q',
    u'r',
    u's',
    u't',
    u'u',
    u'v',
    u'w',
    u'x',
    u'y',
    u'z',
    u'{',
    u'|',
    u'}',
    u'~',
    u'⌂',
    // 0x80-0xFF.
    u'Ç',
    u'ü',
    u'é',
    u'â',
    u'ä',
    u'à',
    u'å',
    u'ç',
    u'ê',
    u'ë',
    u'è',
    u'ï',
    u'î',
    u'ì',
    u'Ä',
    u'Å',
    u'É',
    u'æ',
    u'Æ',
    u'ô',
    u'ö',
    u'ò',
    u'û',
    u'ù',
    u'ÿ',
    u'Ö',
    u'Ü',
    u'¢',
    u'£',
    u'¥',
    u'₧',
    u'ƒ',
    u'á',
    u'í',
    u'ó',
    u'ú',
    u'ñ',
    u'Ñ',
    u'ª',
    u'º',
    u'¿',
    u'⌐',
    u'¬',
    u'½',
    u'¼',
    u'¡',
    u'«',
    u'»',
    u'░',
    u'▒',
    u'▓',
    u'│',
    u'┤',
    u'╡',
    u'╢',
    u'╖',
    u'╕',
    u'╣',
    u'║',
    u'╗',
    u'╝',
    u'╜',
    u'╛',
    u'┐',
    u'└',
    u'┴',
    u'┬',
    u'├',
    u'─',
    u'┼',
    u'╞',
    u'╟',
    u'╚',
    u'╔',
    u'╩',
    u'╦',
    u'╠',
    u'═',
    u'╬',
    u'╧',
    u'╨',
    u'╤',
    u'╥',
    u'╙',
    u'╘',
    u'╒',
    u'╓',
    u'╫',
    u'╪',
    u'┘',
    u'┌',
    u'█',
    u'▄',
    u'▌',
    u'▐',
    u'▀',
    u'α',
    u'ß',
    u'Γ',
    u'π',
    u'Σ',
    u'σ',
    u'µ',
    u'τ',
    u'Φ',
    u'Θ',
    u'Ω',
    u'δ',
    u'∞',
    u'φ',
    u'ε',
    u'∩',
    u'≡',
    u'±',
    u'≥',
    u'≤',
    u'⌠',
    u'⌡',
    u'÷',
    u'≈',
    u'°',
    u'∙',
    u'·',
    u'√',
    u'ⁿ',
    u'²',
    u'■',
    u'\u00A0',
};

// (Unicode, byte) sorted by Unicode, for the reverse lookup. 0x00 is left out: its blank
// belongs to 0x20.
using ReverseTable = std::array<std::pair<char32_t, uchar>, 255>;

// Byte b goes to slot b - 1, so bytes 1 to 255 fill the 255 entries exactly. Pairs compare by
// their Unicode value first, which gives the order the binary search relies on.
ReverseTable buildReverse() {
    ReverseTable table;
    for (int b = 1; b < 256; ++b)
        table[b - 1] = {kToUnicode[b], static_cast<uchar>(b)};
    std::sort(table.begin(), table.end());
    return table;
}

// The size of c decides the length: é (0xE9) becomes 0xC3 0xA9, and █ (0x2588) becomes 0xE2 0x96
// 0x88.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every character of the table lies in the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t cp437ToUnicode(uchar c) {
    return kToUnicode[c];
}

std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // char may be signed; without the cast a byte such as 0x82 could become a negative index.
    for (char c : text)
        appendUtf8(out, kToUnicode[static_cast<uchar>(c)]);
    return out;
}

int unicodeToCp437(char32_t c) {
    static const ReverseTable table = buildReverse();
    // Paired with byte 0, below any stored byte, c sorts just before its own entry. If c has none,
    // the search stops at the next higher character or at the end, hence both tests below.
    auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, uchar>{c, 0});
    if (it == table.end() || it->first != c) return -1;
    return it->second;
}

namespace {
// Decodes one UTF-8 sequence at text[i]; false for a malformed one.
bool nextCodePoint(std::string_view text, std::size_t& i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    int extra;
    if (b < 0x80) {
        cp = b;
        extra = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
        cp = b & 0x1F;
        extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        cp = b & 0x0F;
        extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
        cp = b & 0x07;
        extra = 3;
    } else {
        // Continuation bytes cannot start a sequence, 0xC0 and 0xC1 could only start overlong
        // forms, and 0xF5 and up would exceed 0x10FFFF.
        return false;
    }
    // Tested before the continuation bytes are read: 0xE2 0x82 at the end of the text needs a
    // third byte that is not there.
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return false;
        cp = cp << 6 | (c & 0x3F);
    }
    // The lowest value allowed for each count of extra bytes, so that a character has one spelling
    // only: 0xE0 0x80 0xAF decodes to 0x2F, below 0x800, and is refused.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // i moves only on success; after a failure it still points at the bad sequence.
    i += extra + 1;
    return true;
}
}  // namespace

// On failure `out` keeps what was converted before the offending character, and `bad` is set only
// for unmapped.
Utf8Convert utf8ToCp437(std::string_view text, std::string& out, char32_t& bad) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        if (!nextCodePoint(text, i, cp)) return Utf8Convert::malformed;
        const int code = unicodeToCp437(cp);
        if (code <= 0) {
            bad = cp;
            return Utf8Convert::unmapped;
        }
        out += static_cast<char>(code);
    }
    return Utf8Convert::ok;
}

std::string codePointName(char32_t c) {
    char name[16];
    // Four digits at least, more when needed: U+0041, U+10FFFF.
    std::snprintf(name, sizeof name, "U+%04" PRIX32, static_cast<std::uint32_t>(c));
    return name;
}
