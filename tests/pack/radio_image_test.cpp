// The pack to the radio: the packed-BCD helpers and the exact bytes of both memory images, and
// the round trip pack -> images -> pack of the shipped default packs and of a pack at the limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "pack/pack_file.h"
#include "pack_bytes.h"
#include "radio_image_fixture.h"
#include "shipped_packs.h"
#include "stream/file_helpers.h"
#include "support/scripted_decider.h"

namespace {

// Copies `count` bytes starting at offset `from`. Nothing is checked here, so from + count has to
// stay inside the buffer; the fixture sizes both buffers for a whole image, whatever length is in
// use.
Bytes slice(const std::vector<uchar>& image, int from, int count) {
    return Bytes(image.begin() + from, image.begin() + from + count);
}

// The helpers turn a number into one decimal digit per four bits and back, and the inputs sit at
// their edges. No input is rejected: too large a number either loses its upper digits or becomes
// all ones, so callers have to check ranges beforehand.
TEST(Bcd, ConvertsBothWays) {
    EXPECT_EQ(sitobcd(0), 0x0000);
    EXPECT_EQ(sitobcd(9999), 0x9999);
    EXPECT_EQ(sitobcd(1234), 0x1234);
    EXPECT_EQ(sitobcd(12345), 0x2345);  // digits above the fourth are lost
    // The cut-off is the number 0x9999, not 9999: 0x9999 is 39321 and still converts, keeping the
    // last four digits 9321, while 39322 on the next line gives all ones.
    EXPECT_EQ(sitobcd(0x9999), 0x9321);
    EXPECT_EQ(sitobcd(0x999A), 0xFFFF);
    EXPECT_EQ(sitobcd(-1), 0xFFFF);  // taken as unsigned

    EXPECT_EQ(litobcd(26000000), 0x26000000u);
    EXPECT_EQ(litobcd(0), 0u);
    EXPECT_EQ(litobcd(99999999), 0x99999999u);
    EXPECT_EQ(litobcd(123456789), 0x23456789u);
    // The 32-bit helper has the same kind of cut-off, at the number 0x99999999.
    EXPECT_EQ(litobcd(0x9999999A), 0xFFFFFFFFu);

    // The way back weighs each group of four bits by its decimal place without testing it. 0x00A0
    // is ten tens, so 100, and 0xFFFF is 15 * 1111 = 16665.
    EXPECT_EQ(bcdtosi(0x1234), 1234);
    EXPECT_EQ(bcdtosi(0x00A0), 100);  // a group above 9 counts with its own value
    EXPECT_EQ(bcdtosi(0xFFFF), 16665);
    EXPECT_EQ(bcdtoli(0x00500000), 500000);
    EXPECT_EQ(bcdtoli(0x99999999), 99999999);
    EXPECT_EQ(bcdtoli(0xFFFFFFFF), 166666665);
}

// Pins the byte layout that the other cases compare against. Multi-byte fields go low byte first
// and most are packed BCD: selcall 1234 stands at offset 33 as 34 12. The times are binary counts
// of 10 ms: 58 02 at offset 35 is 0x0258 = 600, so 6 s.
TEST(PackToRadio, NewPackWithSelcall1234) {
    version_A pack;
    const RadioImages images = imagesOf(pack, 1234);
    // 37 fixed bytes, no label slots, and the one zero byte that closes the label list.
    EXPECT_EQ(images.firstLength, 38);
    // One count byte and twelve band slots of 8 bytes, used or not: 1 + 12 * 8 = 97.
    EXPECT_EQ(images.secondLength, 97);
    // Byte 0 is the checksum: 0x92 XOR the second image's non-zero bytes 01, 60, 01 and 26 gives
    // 0xD4. A change to the default band therefore changes this byte too.
    EXPECT_EQ(
        slice(images.first, 0, 38),
        hexBytes("D4 50 C1 00 00 40 E2 18 00 00 00 46 00 90 01 03 00 00 50 00 00 00 00 26 00 10"
                 "00 00 01 00 00 00 00 34 12 58 02 00"));
    // One band, 1600000 to 26000000 Hz, each edge as eight BCD digits with the low byte first; the
    // eleven unused slots make up the 88 zeros.
    EXPECT_EQ(slice(images.second, 0, 97),
              cat({hexBytes("01 00 00 60 01 00 00 00 26"), Bytes(88, 0)}));
}

// One setting of a new pack changed, and the bytes of the first image that show it.
struct SettingCase {
    // Added to each failed check, since one loop runs the whole table.
    const char* name;
    // Applied to a fresh new pack, so each case differs from the defaults by its own setting
    // alone.
    std::function<void(version_A&)> change;
    // Offset in the first image of the first byte to compare.
    int at;
    // Hex text; its length decides how many bytes are compared. Neighbouring settings share a
    // byte, so their default bits are part of the value.
    const char* bytes;
};

// Lock bits at offsets 6 and 8 are inverted, a set bit meaning unlocked, while the key and menu
// words are not. At offset 8, selcall locks 5 (binary 101) invert to 010 and move up two bits,
// giving 08; no locks give 111, so 1C. Low power at offset 7 is inverted as well: it clears bit
// 0x10 of the default 18. Scan rate is an index, not a duration: 1 sends 10 units of 10 ms and 8
// sends 500.
const SettingCase settingCases[] = {
    {"marine", [](version_A& p) { p.statics->config |= cfg_marine; }, 2, "D1"},
    {"tuner 836", [](version_A& p) { p.statics->auto_tuner = 1; }, 2, "C5"},
    {"tuner 837", [](version_A& p) { p.statics->auto_tuner = 2; }, 2, "C9"},
    {"backlight on", [](version_A& p) { p.statics->backlight = 3; }, 2, "C3"},
    {"no tx programming", [](version_A& p) { p.statics->config &= ~cfg_tx_freq_prog; }, 2, "41"},
    {"no overwrite", [](version_A& p) { p.statics->config &= ~cfg_prepgmd_overwrite; }, 2, "81"},
    {"pulsed alarm", [](version_A& p) { p.statics->config |= cfg_pulsed_alarm; }, 3, "02"},
    {"all keys locked", [](version_A& p) { p.locks->key_locks = key_all_bits; }, 4, "FF 7F"},
    {"key 2182 locked", [](version_A& p) { p.locks->key_locks = key_2182; }, 4, "00 60"},
    {"clarifier 1 kHz", [](version_A& p) { p.statics->clarifier = 3; }, 5, "C0"},
    {"no mode locked", [](version_A& p) { p.locks->mode_locks = 0; }, 6, "FA"},
    {"all modes locked", [](version_A& p) { p.locks->mode_locks = mode_all_bits; }, 6, "02"},
    {"no mute locked", [](version_A& p) { p.locks->mute_locks = 0; }, 6, "E6"},
    {"all mutes locked", [](version_A& p) { p.locks->mute_locks = mute_all_bits; }, 6, "E0"},
    {"auto tuning", [](version_A& p) { p.statics->config |= cfg_auto_tuning; }, 7, "98"},
    {"selcall mute", [](version_A& p) { p.statics->mute = 3; }, 7, "78"},
    {"low power", [](version_A& p) { p.statics->config |= cfg_low_power; }, 7, "08"},
    {"no blanker", [](version_A& p) { p.statics->config &= ~cfg_noise_blanker; }, 7, "10"},
    {"display both", [](version_A& p) { p.statics->display = 3; }, 7, "1E"},
    {"scrambler", [](version_A& p) { p.statics->config |= cfg_scrambler; }, 7, "19"},
    {"no selcall locked", [](version_A& p) { p.locks->selcall_locks = 0; }, 8, "1C"},
    {"group unlocked", [](version_A& p) { p.locks->selcall_locks = 5; }, 8, "08"},
    {"all menus locked", [](version_A& p) { p.locks->menu_locks = menu_all_bits; }, 9, "FF 38"},
    {"cloning menu", [](version_A& p) { p.locks->menu_locks = menu_cloning; }, 9, "00 10"},
    {"scan 100 ms", [](version_A& p) { p.statics->scan_rate = 1; }, 11, "0A 00"},
    {"scan 5 s", [](version_A& p) { p.statics->scan_rate = 8; }, 11, "F4 01"},
    {"dwell 10 s", [](version_A& p) { p.statics->scan_dwell = 10; }, 13, "E8 03"},
    {"ssl level 10", [](version_A& p) { p.statics->ssl_level = 10; }, 15, "0A"},
    {"preamble 10 s", [](version_A& p) { p.statics->selcall_preamble = 10; }, 35, "E8 03"},
};

// Checks the sending direction against fixed bytes. The round trip below could not notice a bit
// that both directions misplace in the same way.
TEST(PackToRadio, EachSettingHasItsBits) {
    for (const SettingCase& c : settingCases) {
        version_A pack;
        c.change(pack);
        const RadioImages images = imagesOf(pack, 1234);
        const Bytes expected = hexBytes(c.bytes);
        EXPECT_EQ(slice(images.first, c.at, static_cast<int>(expected.size())), expected) << c.name;
    }
}

// The locks a radio gives back of a pack: the key lock word carries the clarifier in its top two
// bits, and only the menu locks with a meaning are sent.
_valocks_record locksBack(const version_A& sent) {
    _valocks_record l = *sent.locks;
    // The low 14 bits are the keys. With clarifier 1, the lock of key 2182 is 0x2000 | 0x4000 =
    // 0x6000, which the image holds as 00 60.
    l.key_locks = static_cast<ushort>((l.key_locks & 0x3FFF) | (sent.statics->clarifier & 3) << 14);
    l.menu_locks &= menu_all_bits;
    return l;
}

// Runs the same table through both directions. The receiving pack starts with the defaults, so a
// setting that the receive fails to read shows up as the default in place of the changed value.
TEST(PackToRadio, EachSettingComesBack) {
    for (const SettingCase& c : settingCases) {
        version_A sent;
        c.change(sent);
        const RadioImages images = asReceived(imagesOf(sent, 1234));
        version_A back;
        RadioIdentity record;
        // The lengths passed are those after padding to whole packets, as a transfer counts them,
        // so the receive has to cope with 0xFF after the used bytes.
        ASSERT_EQ(
            back.data_from_radio(images.first.data(), images.second.data(), images.firstLength,
                                 images.secondLength, record, textDecider()),
            cmYes);
        // Compares the whole record as raw bytes, so a setting that disturbs another field fails
        // as well.
        EXPECT_EQ(std::memcmp(back.statics.get(), sent.statics.get(), sizeof *sent.statics), 0)
            << c.name;
        const _valocks_record locks = locksBack(sent);
        EXPECT_EQ(std::memcmp(back.locks.get(), &locks, sizeof locks), 0) << c.name;
    }
}

// Lays down the 12 bytes of one channel: label, a zero, the number as BCD, then receive and
// transmit frequency. The frequencies are BCD in steps of 10 Hz: 2182000 Hz becomes 218200, stored
// as 00 82 21. The top byte of each shares its space with settings, so 25999990 Hz leaves its
// leading 2 inside C6 and AE.
TEST(PackToRadio, ChannelSlots) {
    struct Case {
        const char* name;
        _vachan_record channel;
        const char* slot;
    };
    // The label byte is the position less one in seven bits, so label 99 is 62 and no label wraps
    // round to 7F. The pre-programmed option adds the top bit, which makes it FF.
    const Case cases[] = {
        {"marine channel 12",
         {12, 2182000, 0, 1, 1, 1, 0, 1},
         "00 00 12 00 00 82 21 04 00 00 00 54"},
        {"no label", {12, 2182000, 0, 0, 1, 1, 0, 1}, "7F 00 12 00 00 82 21 04 00 00 00 54"},
        {"no label, pre-programmed",
         {9999, 500000, 0, 0, 0, 0, opt_preprogrammed | opt_low_power, 0},
         "FF 00 99 99 00 00 05 00 00 00 00 00"},
        {"label 99, everything set",
         {1, 25999990, 25999990, 99, 2, 3, opt_all_modes | opt_scan, 2},
         "62 00 01 00 99 99 59 C6 99 99 59 AE"},
        {"USB selcall scanned",
         {250, 8291000, 8291100, 5, 1, 0, opt_scan, 2},
         "04 00 50 02 00 91 82 C4 10 91 82 40"},
    };
    for (const Case& c : cases) {
        version_A pack;
        pack.channels->insert(std::make_unique<_vachan_record>(c.channel));
        const RadioImages images = imagesOf(pack, 1);
        // The band table has a fixed size, so the first channel slot starts at 97 however many
        // bands there are, and one channel makes 97 + 12 = 109.
        EXPECT_EQ(images.secondLength, 109) << c.name;
        EXPECT_EQ(slice(images.second, 97, 12), hexBytes(c.slot)) << c.name;
    }
}

TEST(PackToRadio, ChannelCountAndLowestNumber) {
    version_A pack;
    // Without channels the lowest number is sent as 1, beside a count of 0.
    EXPECT_EQ(slice(imagesOf(pack, 1).first, 28, 4), hexBytes("01 00 00 00"));  // no channels

    // Given out of order on purpose: insert() files the channels by number, which the slots below
    // show.
    for (short number : {340, 17, 2000})
        pack.channels->insert(std::make_unique<_vachan_record>(
            _vachan_record{number, 4125000, 4125000, 0, 1, 0, 0, 1}));
    const RadioImages images = imagesOf(pack, 1);
    EXPECT_EQ(slice(images.first, 28, 4), hexBytes("17 00 03 00"));
    EXPECT_EQ(images.secondLength, 97 + 3 * 12);
    EXPECT_EQ(slice(images.second, 97 + 2, 2), hexBytes("17 00"));  // in channel-number order
    // Offset 26 is the number field of the third slot: 2 * 12 + 2.
    EXPECT_EQ(slice(images.second, 97 + 26, 2), hexBytes("00 20"));

    // A pack file may hold its channels out of order: the slots keep that order, the lowest
    // number is still the lowest.
    pack.channels->atInsert(
        0, std::make_unique<_vachan_record>(_vachan_record{900, 4125000, 4125000, 0, 1, 0, 0, 1}));
    const RadioImages unordered = imagesOf(pack, 1);
    EXPECT_EQ(slice(unordered.first, 28, 4), hexBytes("17 00 04 00"));
    EXPECT_EQ(slice(unordered.second, 97 + 2, 2), hexBytes("00 09"));
}

// Labels are found by position, so the empty one still takes a slot of ten blanks; leaving it out
// would shift the labels after it. The fixed " No Label" entry at position 0 is not sent, hence a
// count of 4.
TEST(PackToRadio, LabelSlotsAreBlankFilledWithoutTerminator) {
    version_A pack;
    pack.labels->append("MARINE VHF");  // exactly 10 characters
    pack.labels->append("");
    pack.labels->append("RFDS");
    pack.labels->append("TWELVE CHARS");  // a file may hold 12: only 10 are sent
    const RadioImages images = imagesOf(pack, 1);
    EXPECT_EQ(images.first[32], 4);
    EXPECT_EQ(images.firstLength, 38 + 40);
    // Label slots start at offset 37; the zero that closes the list comes after the last one and
    // is counted in the length.
    EXPECT_EQ(slice(images.first, 37, 41),
              cat({Bytes{'M', 'A', 'R', 'I', 'N', 'E', ' ', 'V', 'H', 'F'}, Bytes(10, ' '),
                   Bytes{'R', 'F', 'D', 'S'}, Bytes(6, ' '),
                   Bytes{'T', 'W', 'E', 'L', 'V', 'E', ' ', 'C', 'H', 'A'}, Bytes{0}}));
}

// The bands are inserted with the higher one first, yet the lower one leads in the list and so in
// the image.
TEST(PackToRadio, BandSlotsInListOrderThenZeros) {
    version_A pack;
    pack.txbands->freeAll();
    pack.txbands->insert(std::make_unique<vatxband_record_>(vatxband_record_{4000000, 4438000}));
    pack.txbands->insert(std::make_unique<vatxband_record_>(vatxband_record_{2000000, 2999990}));
    const RadioImages images = imagesOf(pack, 1);
    EXPECT_EQ(slice(images.second, 0, 17),
              hexBytes("02 00 00 00 02 90 99 99 02 00 00 00 04 00 80 43 04"));
    // Ten unused slots of 8 bytes.
    EXPECT_EQ(slice(images.second, 17, 80), Bytes(80, 0));
    EXPECT_EQ(images.first[0], 0xC3);  // 0x92 XOR the 97 bytes
}

// Before a send: a value that its image field cannot carry is found, with its channel; what a
// receive gives (label 128, channel 0, frequencies up to the field's top) passes.
TEST(PackToRadio, ValuesTheImageCannotCarryAreFound) {
    const struct {
        std::function<void(version_A&)> change;
        std::string problem;  // empty: the pack can be sent
    } cases[] = {
        {[](version_A&) {}, ""},
        {[](version_A& p) { p.channels->channel(0)->label = 128; }, ""},
        {[](version_A& p) { p.channels->channel(0)->number = 0; }, ""},
        {[](version_A& p) { p.channels->channel(1)->number = 9999; }, ""},
        {[](version_A& p) { p.channels->channel(0)->rx_freq = 39999990; }, ""},
        {[](version_A& p) { p.channels->channel(0)->number = -1; },
         "channel -1: the number does not fit the radio's four digits (0..9999)"},
        {[](version_A& p) { p.channels->channel(1)->number = 32767; },
         "channel 32767: the number does not fit the radio's four digits (0..9999)"},
        {[](version_A& p) { p.channels->channel(1)->rx_freq = 4294967295u; },
         "channel 8: receive frequency 4294967.295 kHz does not fit the radio's field (up to "
         "39999.99 kHz)"},
        {[](version_A& p) { p.channels->channel(1)->tx_freq = 40000000; },
         "channel 8: transmit frequency 40000.00 kHz does not fit the radio's field (up to "
         "39999.99 kHz)"},
        {[](version_A& p) { p.channels->channel(0)->tx_freq = 2182005; },
         "channel 5: transmit frequency 2182.005 kHz is not on a 10 Hz step, as the radio's field "
         "needs"},
        {[](version_A& p) { p.channels->channel(0)->label = 999; },
         "channel 5: label position 999 does not fit the radio's field (0..128)"},
        {[](version_A& p) { p.txbands->band(0)->high = 100000000; },
         "transmit band 1: upper edge 100000.00 kHz does not fit the radio's eight digits (up to "
         "99999.999 kHz)"},
    };
    // The changes write straight into the two records, so they can set what an ordinary insert
    // would not reorder. Index 0 is channel 5 and index 1 is channel 8; the messages name the
    // channel number, not the index.
    for (const auto& c : cases) {
        version_A pack;
        pack.channels->insert(
            std::make_unique<_vachan_record>(_vachan_record{5, 2182000, 2182000, 0, 1, 1, 0, 1}));
        pack.channels->insert(
            std::make_unique<_vachan_record>(_vachan_record{8, 4125000, 0, 0, 1, 0, 0, 1}));
        c.change(pack);
        const ImageProblem problem = image_problem(pack);
        // 4294967295 Hz is both out of range and off the 10 Hz step. The expected text names the
        // range, so the first problem reported is that one.
        EXPECT_EQ(problem.found() ? problem.text() : "", c.problem);
    }
}

// Every hundredth channel of the full-size pack has no label and comes back with label 128. That
// position is past the list but maps to 7F again, so it must not count as a problem.
TEST(PackToRadio, AReceivedPackCanBeSentAgain) {
    const RadioImages images = asReceived(imagesOf(*fullSizePack(), 1));
    version_A back;
    RadioIdentity record;
    ASSERT_EQ(back.data_from_radio(images.first.data(), images.second.data(), images.firstLength,
                                   images.secondLength, record, textDecider()),
              cmYes);
    EXPECT_FALSE(image_problem(back).found()) << image_problem(back).text();
}

// What the radio gives back of a pack: everything except that labels come back blank-filled to
// 10 characters, a channel without a label comes back pointing past the label list, and the key
// locks carry the clarifier.
void expectRoundTrip(const version_A& sent, ushort selcall) {
    const RadioImages images = asReceived(imagesOf(sent, selcall));
    version_A back;
    // The label and the channel put in here must be gone afterwards: a receive replaces the lists
    // and does not add to them. The count checks below would show a leftover.
    back.labels->append("old");
    back.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{7, 4125000, 0, 1, 0, 0, 0, 0}));
    RadioIdentity record;
    ScriptedDecider script;
    ASSERT_EQ(back.data_from_radio(images.first.data(), images.second.data(), images.firstLength,
                                   images.secondLength, record, script),
              cmYes);
    // The script records the questions it is asked. A matching checksum and radio type must raise
    // none, or an ordinary receive would stop for an answer.
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(record.version, 0x50);
    EXPECT_EQ(record.selcall_id, selcall);
    EXPECT_EQ(std::memcmp(back.statics.get(), sent.statics.get(), sizeof *sent.statics), 0);
    const _valocks_record locks = locksBack(sent);
    EXPECT_EQ(std::memcmp(back.locks.get(), &locks, sizeof locks), 0);

    ASSERT_EQ(back.labels->getCount(), sent.labels->getCount());
    // Position 0 never travels, so the receiving pack has to supply it itself.
    EXPECT_STREQ(back.labels->label(0)->text, " No Label");
    for (ccIndex k = 1; k < sent.labels->getCount(); ++k) {
        // Builds the text as its slot carries it: cut to ten characters first, then filled up with
        // blanks.
        std::string padded = std::string(sent.labels->label(k)->text).substr(0, 10);
        padded.resize(10, ' ');
        EXPECT_EQ(back.labels->label(k)->text, padded);
    }
    ASSERT_EQ(back.txbands->getCount(), sent.txbands->getCount());
    for (ccIndex j = 0; j < sent.txbands->getCount(); ++j) {
        EXPECT_EQ(back.txbands->band(j)->low, sent.txbands->band(j)->low);
        EXPECT_EQ(back.txbands->band(j)->high, sent.txbands->band(j)->high);
    }
    ASSERT_EQ(back.channels->getCount(), sent.channels->getCount());
    for (ccIndex i = 0; i < sent.channels->getCount(); ++i) {
        _vachan_record expected = *sent.channels->channel(i);
        // No label is sent as 7F, and reading adds one: 127 + 1 = 128.
        if (expected.label == 0) expected.label = 128;
        EXPECT_EQ(std::memcmp(back.channels->channel(i), &expected, sizeof expected), 0)
            << "channel " << expected.number;
    }
}

TEST(RoundTrip, NewPack) {
    expectRoundTrip(version_A(), 1234);
}

TEST(RoundTrip, FullSizePack) {
    expectRoundTrip(*fullSizePack(), 9876);
}

// Tries real default packs beside the constructed ones.
TEST(RoundTrip, ShippedDefaultPacks) {
    for (const char* name : kShippedPacks) {
        SCOPED_TRACE(name);
        const PackLoadResult loaded = loadShippedPack(name);
        ASSERT_TRUE(loaded.ok()) << plainMessageText(pack_file_message(loaded));
        // The loader hands out a general pack. The pointer is borrowed from `loaded`, which has to
        // outlive its use.
        const auto* versionA = dynamic_cast<version_A*>(loaded.pack.get());
        ASSERT_NE(versionA, nullptr);
        // Keeps the channel comparison from passing on an empty list.
        EXPECT_GT(versionA->channels->getCount(), 0);
        expectRoundTrip(*versionA, 4321);
    }
}

}  // namespace
