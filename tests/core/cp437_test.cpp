// The code page 437 table: what each byte shows as, and typed characters back to bytes.
#include "core/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The bytes are taken as unsigned char because a negative char would index before the start of
// digits.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Cp437, BytesShowAsTheirUtf8Glyphs) {
    // Byte 0x00 is expected to show as a space, and the other low bytes as the pictures code page
    // 437 has for them, such as an arrow for 0x1B.
    const struct {
        uchar byte;
        const char* utf8;
    } cases[] = {
        {0x00, "20"},       {0x01, "E2 98 BA"}, {0x07, "E2 80 A2"}, {0x0A, "E2 97 99"},
        {0x1B, "E2 86 90"}, {0x41, "41"},       {0x7F, "E2 8C 82"}, {0x82, "C3 A9"},
        {0xB0, "E2 96 91"}, {0xB3, "E2 94 82"}, {0xC4, "E2 94 80"}, {0xC9, "E2 95 94"},
        {0xCD, "E2 95 90"}, {0xDB, "E2 96 88"}, {0xE1, "C3 9F"},    {0xF0, "E2 89 A1"},
        {0xFE, "E2 96 A0"}, {0xFF, "C2 A0"},
    };
    for (const auto& c : cases) {
        const std::string text(1, static_cast<char>(c.byte));
        EXPECT_EQ(hex(cp437ToUtf8(text)), c.utf8) << "byte " << int(c.byte);
    }
    EXPECT_EQ(hex(cp437ToUtf8("\xC9\xCD\xBB")), "E2 95 94 E2 95 90 E2 95 97");
}

// The three ranges shut out are those below 0x20, 0x7F, and 0x80 to 0x9F. U+00A0 is just outside
// them and must stay allowed, since byte 0xFF shows as it.
TEST(Cp437, NoByteShowsAsAControlCharacter) {
    for (int b = 0; b < 256; ++b) {
        const char32_t c = cp437ToUnicode(static_cast<uchar>(b));
        EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << "byte " << b;
    }
}

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
    std::set<char32_t> seen;
    // The loop starts at 1 because byte 0 shares its blank with 0x20. Were any other glyph used
    // twice, the way back could return only one of its two bytes.
    for (int b = 1; b < 256; ++b) {
        const char32_t c = cp437ToUnicode(static_cast<uchar>(b));
        EXPECT_TRUE(seen.insert(c).second) << "glyph of byte " << b << " is not unique";
        EXPECT_EQ(unicodeToCp437(c), b);
    }
    EXPECT_EQ(unicodeToCp437(U' '), 0x20);  // the blank of 0x00 types as a space
}

// A control code is not a glyph: 0x1B has no byte, although the arrow U+2190 does come back as
// byte 0x1B.
TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
    EXPECT_EQ(unicodeToCp437(U'€'), -1);
    EXPECT_EQ(unicodeToCp437(U'😀'), -1);
    EXPECT_EQ(unicodeToCp437(0), -1);
    EXPECT_EQ(unicodeToCp437(0x1B), -1);
}

}  // namespace
