// The key decoder: terminal bytes in, DOS key codes and mouse events out.
#include "tv/platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keys.h"

namespace {

// The key codes of a result; a mouse event shows as 0xFFFF so that none goes unnoticed.
std::vector<ushort> codes(const KeyDecoder::Result& r) {
    std::vector<ushort> out;
    // The loop assumes each event is either a key or a mouse event, so the 0xFFFF marker keeps the
    // length and order of the list comparable even when a wrong event slips in.
    for (const TEvent& e : r.events)
        out.push_back(e.what == evKeyDown ? e.keyDown.keyCode : 0xFFFF);
    return out;
}

// Events are added in arrival order and the break flag is only ever raised, so joining the results
// of several calls reads like the result of one.
void append(KeyDecoder::Result& to, const KeyDecoder::Result& from) {
    to.events.insert(to.events.end(), from.events.begin(), from.events.end());
    to.breakHit = to.breakHit || from.breakHit;
}

// Everything in one read, then the ESC delay runs out.
KeyDecoder::Result decodeAtOnce(const std::string& bytes) {
    KeyDecoder d;
    // The decoder may hold back bytes it can't settle yet, such as a lone ESC. Without expire()
    // after the feed, those cases would compare against an incomplete list.
    KeyDecoder::Result r = d.feed(bytes, 0);
    append(r, d.expire());
    return r;
}

// The same bytes one read each, all within the ESC delay.
KeyDecoder::Result decodeByteByByte(const std::string& bytes) {
    KeyDecoder d;
    KeyDecoder::Result r;
    // The length-and-character constructor keeps a zero byte as a one-byte read, where a C string
    // would be empty. The clock stays at 0, so no pending sequence times out between bytes.
    for (char c : bytes)
        append(r, d.feed(std::string(1, c), 0));
    append(r, d.expire());
    return r;
}

// The bytes are a std::string so that a case can hold a zero byte. An empty code list means the
// input must produce no event at all.
struct KeyCase {
    std::string bytes;
    std::vector<ushort> codes;
};

// Printable characters carry the scan code a US keyboard gives them.
const KeyCase kCharacterCases[] = {
    {"a", {0x1E61}},
    {"A", {0x1E41}},
    {"1", {0x0231}},
    {" ", {0x3920}},
    {"~", {0x297E}},
    {"/", {0x352F}},
    {"\r", {kbEnter}},
    {"\t", {kbTab}},
    {"\x7F", {kbBack}},
    {"\x08", {kbBack}},
    {"\n", {kbCtrlEnter}},
    {"\x01", {kbCtrlA}},
    {"\x07", {kbCtrlG}},
    {"\x16", {kbCtrlV}},
    {"\x18", {kbCtrlX}},
    {"\x1A", {0x2C1A}},
    {std::string(1, '\0'), {}},
    // UTF-8: characters of the code page arrive as its byte, others are dropped.
    {"\xC3\xA9", {0x0082}},
    {"\xC3\xA4", {0x0084}},
    {"\xE2\x94\x82", {0x00B3}},
    {"\xC2\xA0", {0x00FF}},
    {"\xE2\x82\xAC", {}},
    {"\xF0\x9F\x98\x80", {}},
    {"\xE2\x80\xA2", {}},  // the glyph of 0x07 must not type a control character
    {"\x80"
     "a",
     {0x1E61}},
    {"\xC3"
     "a",
     {0x1E61}},
    {"\xE0\x83\xA9", {}},  // an overlong é
    {"\xFF", {}},
};

// Modified keys carry 1 plus a bit sum as the last parameter: Shift 1, Alt 2, Ctrl 4, meta 8. So
// "1;5C" is 5 - 1 = 4, Ctrl with Right, and "1;9C" is 8, meta. Some literals are split in two
// because a hex escape takes in every hex digit after it: written together, ESC and "a" would be
// the single escape \x1Ba. New rows are best added at the end, since the row index is part of the
// test name.
const KeyCase kSequenceCases[] = {
    // Cursor keys, CSI and SS3 forms.
    {"\x1B[A", {kbUp}},
    {"\x1B[B", {kbDown}},
    {"\x1B[C", {kbRight}},
    {"\x1B[D", {kbLeft}},
    {"\x1BOA", {kbUp}},
    {"\x1BOD", {kbLeft}},
    {"\x1B[H", {kbHome}},
    {"\x1B[F", {kbEnd}},
    {"\x1BOH", {kbHome}},
    {"\x1BOF", {kbEnd}},
    {"\x1B[1~", {kbHome}},
    {"\x1B[4~", {kbEnd}},
    {"\x1B[7~", {kbHome}},
    {"\x1B[8~", {kbEnd}},
    {"\x1B[2~", {kbIns}},
    {"\x1B[3~", {kbDel}},
    {"\x1B[5~", {kbPgUp}},
    {"\x1B[6~", {kbPgDn}},
    // Function keys: SS3, VT220 and Linux console forms.
    {"\x1BOP", {kbF1}},
    {"\x1BOQ", {kbF2}},
    {"\x1BOR", {kbF3}},
    {"\x1BOS", {kbF4}},
    {"\x1B[11~", {kbF1}},
    {"\x1B[12~", {kbF2}},
    {"\x1B[15~", {kbF5}},
    {"\x1B[17~", {kbF6}},
    {"\x1B[18~", {kbF7}},
    {"\x1B[19~", {kbF8}},
    {"\x1B[20~", {kbF9}},
    {"\x1B[21~", {kbF10}},
    {"\x1B[23~", {kbF11}},
    {"\x1B[24~", {kbF12}},
    {"\x1B[[A", {kbF1}},
    {"\x1B[[E", {kbF5}},
    // With modifiers.
    {"\x1B[1;5C", {kbCtrlRight}},
    {"\x1B[1;5D", {kbCtrlLeft}},
    {"\x1B[1;5H", {kbCtrlHome}},
    {"\x1B[1;5F", {kbCtrlEnd}},
    {"\x1B[5;5~", {kbCtrlPgUp}},
    {"\x1B[6;5~", {kbCtrlPgDn}},
    {"\x1B[1;5A", {0x8D00}},
    {"\x1B[1;3A", {0x9800}},
    {"\x1B[2;5~", {kbCtrlIns}},
    {"\x1B[2;2~", {kbShiftIns}},
    {"\x1B[3;5~", {kbCtrlDel}},
    {"\x1B[3;2~", {kbShiftDel}},
    {"\x1B[1;2C", {kbRight}},
    {"\x1B[Z", {kbShiftTab}},
    {"\x1B[1;2P", {kbShiftF1}},
    {"\x1B[1;2R", {0x5600}},
    {"\x1B[21;2~", {kbShiftF10}},
    {"\x1B[15;5~", {0x6200}},
    {"\x1B[1;5P", {kbCtrlF1}},
    {"\x1B[1;3P", {kbAltF1}},
    {"\x1B[21;3~", {kbAltF10}},
    {"\x1B[24;3~", {0x8C00}},
    {"\x1B[1;9C", {0x9D00}},  // meta counts as Alt
    {"\x1BO5C", {kbCtrlRight}},
    // rxvt and the Linux console.
    {"\x1B[25~", {0x5600}},
    {"\x1B[34~", {kbShiftF10}},
    {"\x1B[5^", {kbCtrlPgUp}},
    {"\x1B[3$", {kbShiftDel}},
    {"\x1B[a", {kbUp}},
    {"\x1BOd", {kbCtrlLeft}},
    {"\x1B\x1B[A", {0x9800}},
    // Keypad in application mode.
    {"\x1BOM", {kbEnter}},
    {"\x1BOk", {0x0D2B}},
    {"\x1BOq", {0x0231}},
    // Alt through the ESC prefix.
    {"\x1Bx", {kbAltX}},
    {"\x1BX", {kbAltX}},
    {"\x1B"
     "a",
     {kbAltA}},
    {"\x1Bs", {kbAltS}},
    {"\x1B"
     "1",
     {kbAlt1}},
    {"\x1B"
     "9",
     {kbAlt9}},
    {"\x1B"
     "0",
     {kbAlt0}},
    {"\x1B ", {kbAltSpace}},
    {"\x1B-", {kbAltMinus}},
    {"\x1B=", {kbAltEqual}},
    {"\x1B\x7F", {0x0E00}},
    {"\x1B\r", {0x1C00}},
    {"\x1B\xC3\xA9", {0x0082}},
    // What the ESC delay settles.
    {"\x1B", {kbEsc}},
    {"\x1B\x1B", {kbEsc, kbEsc}},
    {"\x1B\x1Bx", {kbEsc, kbAltX}},
    {"\x1BO", {kbAltO}},
    {"\x1B[", {0x1A00}},
    // Many keys in one read.
    {"\x1B[A\x1B[Bx\x1BOP\r", {kbUp, kbDown, 0x2D78, kbF1, kbEnter}},
    // Unknown sequences vanish whole; what follows them is intact.
    {"\x1B[?1;2ca", {0x1E61}},
    {"\x1B[200~a", {0x1E61}},
    {"\x1B[99~", {}},
    {"\x1B[1;5E", {}},
    {"\x1B[9;5u", {}},
    {"\x1B[2 q", {}},
    {"\x1BOz", {}},
    {"\x1B[1;5", {}},
    {"\x1B[<0;1", {}},
    // A sequence broken by a control character: the fragment goes, the key stays.
    {"\x1B[1;\x01", {kbCtrlA}},
    {"\x1BO\r", {kbAltO, kbEnter}},
};

// Shown as hex in test names and failures.
void PrintTo(const KeyCase& c, std::ostream* os) {
    // GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
    // namespace as KeyCase.
    static const char digits[] = "0123456789ABCDEF";
    // The loop variable is unsigned because a byte such as 0xC3 could be negative as a plain char,
    // and the shift would then index before the table. 0xC3 prints as "C3 ".
    for (unsigned char ch : c.bytes)
        *os << digits[ch >> 4] << digits[ch & 15] << ' ';
}

// The fixture holds no state; it only ties the parameter type to the test, so both tables below
// can run through the same body.
class KeyDecoderCases : public ::testing::TestWithParam<KeyCase> {};

// Read boundaries must not change the outcome: the same bytes give the same codes whether they
// come together or singly. No row in either table holds 0x03, which is why the break flag is
// expected to stay clear.
TEST_P(KeyDecoderCases, DecodeInOneReadAndSplitAcrossReads) {
    const KeyCase& c = GetParam();
    const KeyDecoder::Result atOnce = decodeAtOnce(c.bytes);
    EXPECT_EQ(codes(atOnce), c.codes);
    EXPECT_FALSE(atOnce.breakHit);
    EXPECT_EQ(codes(decodeByteByByte(c.bytes)), c.codes);
}

// The case's number and its bytes: letters and digits as they are, Esc by name, the others in
// hex ("7_Esc_x5B_A" for ESC [ A).
std::string caseName(const ::testing::TestParamInfo<KeyCase>& info) {
    static const char hex[] = "0123456789ABCDEF";
    // GoogleTest needs names that are unique within a suite and made of letters, digits and
    // underscores. The index gives the uniqueness; the zero byte in the character table, for
    // instance, becomes "16_x00".
    std::string name = std::to_string(info.index);
    for (unsigned char ch : info.param.bytes) {
        name += '_';
        // std::isalnum is defined only for values of an unsigned char (and EOF), so the unsigned
        // loop variable matters here for bytes from 0x80 up.
        if (std::isalnum(ch))
            name += static_cast<char>(ch);
        else if (ch == 0x1B)
            name += "Esc";
        else
            name += std::string{'x', hex[ch >> 4], hex[ch & 15]};
    }
    return name;
}

// Each table gets its own prefix, and the index in the case names starts from 0 in each.
INSTANTIATE_TEST_SUITE_P(Characters, KeyDecoderCases, ::testing::ValuesIn(kCharacterCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderCases, ::testing::ValuesIn(kSequenceCases), caseName);

TEST(KeyDecoder, ShiftStatesShowWhatTheSequenceRevealed) {
    // The state comes from the bytes alone. Parameter 6 is 6 - 1 = 5, Shift plus Ctrl, yet the key
    // code is the Ctrl one. Enter is also a control byte but must not report Ctrl. Shift is
    // expected as kbLeftShift throughout.
    const struct {
        std::string bytes;
        ushort code;
        ushort state;
    } cases[] = {
        {"a", 0x1E61, 0},
        {"\x01", kbCtrlA, kbCtrlShift},
        {"\r", kbEnter, 0},
        {"\x1Bx", kbAltX, kbAltShift},
        {"\x1B[1;2C", kbRight, kbLeftShift},
        {"\x1B[1;6C", kbCtrlRight, kbLeftShift | kbCtrlShift},
        {"\x1B[1;5C", kbCtrlRight, kbCtrlShift},
        {"\x1B[1;3A", 0x9800, kbAltShift},
        {"\x1B[Z", kbShiftTab, kbLeftShift},
        {"\x1B[1;2P", kbShiftF1, kbLeftShift},
    };
    for (const auto& c : cases) {
        const KeyDecoder::Result r = decodeAtOnce(c.bytes);
        // This has to be an ASSERT: with no event, the lines after it would index an empty vector.
        ASSERT_EQ(r.events.size(), 1u) << c.bytes;
        EXPECT_EQ(r.events[0].keyDown.keyCode, c.code) << c.bytes;
        EXPECT_EQ(r.events[0].keyDown.controlKeyState, c.state) << c.bytes;
    }
}

TEST(KeyDecoder, BreakKeySetsTheFlagAndIsNoKey) {
    // The break byte is tried alone, between two letters and straight after an ESC. The middle
    // literal is split because "\x03b" would be read as the one escape 0x3B.
    for (const std::string bytes : {"\x03",
                                    "a\x03"
                                    "b",
                                    "\x1B\x03"}) {
        const KeyDecoder::Result r = decodeAtOnce(bytes);
        EXPECT_TRUE(r.breakHit) << bytes;
        for (const TEvent& e : r.events)
            EXPECT_NE(e.keyDown.charCode(), 0x03) << bytes;
    }
    // The keys on both sides of the break byte must survive it, in order.
    EXPECT_EQ(codes(decodeAtOnce("a\x03"
                                 "b")),
              (std::vector<ushort>{0x1E61, 0x3062}));
}

TEST(KeyDecoder, LoneEscWaitsForTheDelayThenIsEsc) {
    KeyDecoder d;
    EXPECT_TRUE(d.feed("\x1B", 100).events.empty());
    // The deadline is an absolute time on the caller's clock, the time passed to feed() plus the
    // delay; -1 means nothing is pending.
    EXPECT_EQ(d.deadline(), 100 + KeyDecoder::escDelayMs);
    EXPECT_EQ(codes(d.expire()), std::vector<ushort>{kbEsc});
    EXPECT_EQ(d.deadline(), -1);
}

TEST(KeyDecoder, KeyWithinTheDelayMakesAnAltKeyAfterItTwoKeys) {
    KeyDecoder within;
    within.feed("\x1B", 0);
    EXPECT_EQ(codes(within.feed("x", KeyDecoder::escDelayMs - 1)), std::vector<ushort>{kbAltX});

    KeyDecoder late;
    late.feed("\x1B", 0);
    // The limit itself counts as late. No expire() is called here: feed() has to settle the
    // overdue ESC from the time it is given before it takes the new byte, so one call returns two
    // keys.
    EXPECT_EQ(codes(late.feed("x", KeyDecoder::escDelayMs)), (std::vector<ushort>{kbEsc, 0x2D78}));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWaitsForItsEnd) {
    KeyDecoder d;
    EXPECT_TRUE(d.feed("\x1B[1;", 0).events.empty());
    EXPECT_EQ(d.deadline(), KeyDecoder::escDelayMs);
    EXPECT_TRUE(d.feed("5", 5).events.empty());
    EXPECT_EQ(d.deadline(), 5 + KeyDecoder::escDelayMs);  // counted from the latest byte
    // "C" completes ESC [ 1 ; 5 C as Ctrl with Right, and "b" in the same read is a key of its
    // own, which leaves nothing pending.
    EXPECT_EQ(codes(d.feed("Cb", 10)), (std::vector<ushort>{kbCtrlRight, 0x3062}));
    EXPECT_EQ(d.deadline(), -1);
}

TEST(KeyDecoder, Utf8SplitAcrossReadsMakesOneCharacter) {
    KeyDecoder d;
    EXPECT_TRUE(d.feed("\xE2", 0).events.empty());
    EXPECT_TRUE(d.feed("\x95", 1).events.empty());
    // E2 95 90 is U+2550, the double horizontal line, and 0xCD is its byte in code page 437. The
    // scan code half stays 0.
    EXPECT_EQ(codes(d.feed("\x90", 2)), std::vector<ushort>{0x00CD});
}

TEST(KeyDecoder, CutOffSequenceIsDroppedAtTheDeadline) {
    KeyDecoder d;
    d.feed("\x1B[1;5", 0);
    EXPECT_TRUE(d.expire().events.empty());
    // Had the fragment or its ESC been kept, this "a" would come out as part of a sequence or as
    // an Alt key.
    EXPECT_EQ(codes(d.feed("a", 50)), std::vector<ushort>{0x1E61});
}

// Mouse reports.

TEvent onlyEvent(const KeyDecoder::Result& r) {
    // A fatal assertion can't be used in a function that returns a value, so the check only
    // records the failure. The empty event returned then lets the caller go on without reading
    // past the end.
    EXPECT_EQ(r.events.size(), 1u);
    return r.events.empty() ? TEvent{} : r.events[0];
}

TEST(KeyDecoderMouse, SgrPressAndReleaseWithZeroBasedCells) {
    KeyDecoder d;
    TEvent down = onlyEvent(d.feed("\x1B[<0;10;5M", 0));
    EXPECT_EQ(down.what, evMouseDown);
    // Reports count cells from 1, as button;column;row, so 10;5 becomes {9, 4}. The final letter
    // tells a press (M) from a release (m).
    EXPECT_EQ(down.mouse.where, (TPoint{9, 4}));
    EXPECT_EQ(down.mouse.buttons, mbLeftButton);
    EXPECT_EQ(down.mouse.eventFlags, 0);
    TEvent up = onlyEvent(d.feed("\x1B[<0;10;5m", 10));
    EXPECT_EQ(up.what, evMouseUp);
    EXPECT_EQ(up.mouse.where, (TPoint{9, 4}));
    // The release report still names button 0, but the event shows the buttons held afterwards,
    // which is none.
    EXPECT_EQ(up.mouse.buttons, 0);
}

TEST(KeyDecoderMouse, ButtonsAndShiftStates) {
    // The low two bits of the first number choose the button; 4, 8 and 16 add Shift, Alt and Ctrl.
    // So 16 is the left button with Ctrl.
    const struct {
        std::string bytes;
        uchar buttons;
        ushort state;
    } cases[] = {
        {"\x1B[<0;1;1M", mbLeftButton, 0},          {"\x1B[<1;1;1M", mbMiddleButton, 0},
        {"\x1B[<2;1;1M", mbRightButton, 0},         {"\x1B[<4;1;1M", mbLeftButton, kbLeftShift},
        {"\x1B[<8;1;1M", mbLeftButton, kbAltShift}, {"\x1B[<16;1;1M", mbLeftButton, kbCtrlShift},
    };
    for (const auto& c : cases) {
        // A new decoder for each row keeps one press from affecting the next, as they all fall on
        // the same cell at the same time.
        KeyDecoder d;
        TEvent e = onlyEvent(d.feed(c.bytes, 0));
        EXPECT_EQ(e.what, evMouseDown) << c.bytes;
        EXPECT_EQ(e.mouse.buttons, c.buttons) << c.bytes;
        EXPECT_EQ(e.mouse.controlKeyState, c.state) << c.bytes;
    }
}

TEST(KeyDecoderMouse, DragIsMoveWithTheButtonHeld) {
    KeyDecoder d;
    // Adding 32 to the button number marks motion, so 32 is a move with the left button down. All
    // four reports arrive in one read and must stay separate events.
    KeyDecoder::Result r = d.feed("\x1B[<0;3;3M\x1B[<32;4;3M\x1B[<32;5;4M\x1B[<0;5;4m", 0);
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[1].what, evMouseMove);
    EXPECT_EQ(r.events[1].mouse.eventFlags, meMouseMoved);
    EXPECT_EQ(r.events[1].mouse.buttons, mbLeftButton);
    EXPECT_EQ(r.events[2].mouse.where, (TPoint{4, 3}));
    EXPECT_EQ(r.events[3].what, evMouseUp);
}

TEST(KeyDecoderMouse, WheelMakesNoEventAndLeavesKeysAlone) {
    KeyDecoder d;
    // Button numbers 64 and 65 are the wheel. Both reports have to be consumed whole, or their
    // digits would turn up as keys ahead of the "q".
    EXPECT_EQ(codes(d.feed("\x1B[<64;1;1M\x1B[<65;1;1Mq", 0)), std::vector<ushort>{0x1071});
}

TEST(KeyDecoderMouse, SecondPressAtTheSamePlaceSoonIsADoubleClick) {
    const char* press = "\x1B[<0;7;2M";
    const char* release = "\x1B[<0;7;2m";
    const struct {
        const char* second;
        // The time runs from the first press at 0, not from the release at 50, and the limit is
        // inclusive: a press at doubleClickMs still counts, one millisecond later does not.
        std::int64_t at;
        bool isDouble;
    } cases[] = {
        {press, KeyDecoder::doubleClickMs, true},
        {press, KeyDecoder::doubleClickMs + 1, false},
        {"\x1B[<0;8;2M", 100, false},  // another cell
        {"\x1B[<2;7;2M", 100, false},  // another button
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        d.feed(press, 0);
        d.feed(release, 50);
        const TEvent second = onlyEvent(d.feed(c.second, c.at));
        EXPECT_EQ(second.mouse.eventFlags == meDoubleClick, c.isDouble) << c.second << c.at;
    }
    // A third quick press starts afresh.
    KeyDecoder d;
    // The second press completes a double click, so the third, though only 20 ms later in the same
    // cell, must count as a first press again.
    d.feed(std::string(press) + release + press + release, 0);
    EXPECT_EQ(onlyEvent(d.feed(press, 20)).mouse.eventFlags, 0);
}

TEST(KeyDecoderMouse, ReportSplitAcrossReads) {
    KeyDecoder d;
    // The read ends inside the report after the column, so "12" has to be kept until the row
    // arrives: 12;3 gives {11, 2}.
    EXPECT_TRUE(d.feed("\x1B[<0;12", 0).events.empty());
    EXPECT_EQ(onlyEvent(d.feed(";3M", 1)).mouse.where, (TPoint{11, 2}));
}

TEST(KeyDecoderMouse, OldStyleReport) {
    KeyDecoder d;
    // In this form three bytes follow ESC [ M, each with 32 added. Space is 0, the left button;
    // "!" is 33, column 1; "&" is 38, row 6, giving {0, 5}. "#" is 35, and the value 3 means
    // release without naming the button.
    const KeyDecoder::Result r = d.feed("\x1B[M !&\x1B[M#!&", 0);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].what, evMouseDown);
    EXPECT_EQ(r.events[0].mouse.where, (TPoint{0, 5}));
    EXPECT_EQ(r.events[1].what, evMouseUp);
}

}  // namespace
