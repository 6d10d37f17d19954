// The radio to the pack: the two checks and their questions, and what the conversion makes of
// the bytes a radio may send, including data beyond the limits and the received lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pack_bytes.h"
#include "radio_image_fixture.h"
#include "support/scripted_decider.h"

namespace {

// Words in the images have the low byte first: 600 is 0x0258 and is stored as 58 02. The caller
// must keep `at` + 1 inside the image, as nothing is checked here.
void put16(std::vector<uchar>& image, int at, unsigned value) {
    image[at] = static_cast<uchar>(value);
    image[at + 1] = static_cast<uchar>(value >> 8);
}

void putBytes(std::vector<uchar>& image, int at, const Bytes& bytes) {
    // This overwrites bytes in place and never makes the image longer, so `at` plus the number of
    // bytes must stay within the buffer.
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
}

// Makes first image byte 0 the checksum of the second image again.
void seal(RadioImages& images) {
    // The slot count in first image bytes 30-31 sets how much is covered: 97 bytes for the count
    // byte and 12 bands of 8 bytes, then 12 bytes for each channel slot, cut at 6144. Call this
    // after the last change to the count or the covered bytes; the received length plays no part.
    const long slots = images.first[30] | images.first[31] << 8;
    uchar check = 0x92;
    for (long i = 0; i < std::min(97 + 12 * slots, 6144L); ++i)
        check ^= images.second[i];
    images.first[0] = check;
}

// A new pack as a radio would send it back, with selcall identity 1234.
RadioImages newPackImages() {
    return asReceived(imagesOf(version_A(), 1234));
}

// Channel slots: the images with `slots` channel slots, received whole.
RadioImages withChannelSlots(const std::vector<Bytes>& slots) {
    RadioImages images = newPackImages();
    put16(images.first, 30, static_cast<unsigned>(slots.size()));
    for (std::size_t i = 0; i < slots.size(); ++i)
        putBytes(images.second, 97 + 12 * static_cast<int>(i), slots[i]);
    // Rounds up to whole 16-byte packets: one slot ends at 97 + 12 = 109, and (109 + 15) / 16 * 16
    // gives 112. The seal comes last because it reads both the slot count and the slots.
    images.secondLength = static_cast<short>((97 + 12 * slots.size() + 15) / 16 * 16);
    seal(images);
    return images;
}

// Without a script, a question gets the safe answer and the conversion does not go on.
ushort convert(version_A& pack, const RadioImages& images, RadioIdentity& record,
               Decider& decider = textDecider()) {
    return pack.data_from_radio(images.first.data(), images.second.data(), images.firstLength,
                                images.secondLength, record, decider);
}

// Entry 0 is the built-in " No Label", so the result has one entry more than the labels received.
std::vector<std::string> labelTexts(const version_A& pack) {
    std::vector<std::string> out;
    for (ccIndex i = 0; i < pack.labels->getCount(); ++i)
        out.push_back(pack.labels->label(i)->text);
    return out;
}

// What a pack holds, to see that it did not change.
std::vector<uchar> contentOf(const version_A& pack) {
    // The pack is compared through its images, with a fixed selcall identity of 0 so that only the
    // pack can make a difference. Settings that the images do not carry are not seen.
    RadioImages images = imagesOf(pack, 0);
    images.first.insert(images.first.end(), images.second.begin(), images.second.end());
    return images.first;
}

const ushort questionOptions = mfError | mfYesButton | mfNoButton | mfCancelButton;
// The literals are split after \x03 because a hex escape takes every hex digit that follows:
// "\x03ERROR" would start with the one character 0x3E, and the C of "Continue" would be swallowed
// in the same way.
const std::string checksumQuestion =
    "\x03"
    "ERROR: Checksum incorrect\n\x03"
    "Continue with conversion ?";
const std::string typeQuestion =
    "\x03"
    "ERROR: Radio type incorrect\n\x03"
    "Continue with conversion ?";

TEST(RadioToPack, ChecksumMismatchAsks) {
    struct Case {
        ushort answer;
        ushort result;
    };
    for (const Case c : {Case{cmYes, cmYes}, Case{cmNo, cmNo}, Case{cmCancel, cmCancel}}) {
        RadioImages images = newPackImages();
        // Flipping one bit of the stored checksum makes it wrong for certain, while the data it
        // covers stays good. After the answer yes, the conversion must therefore still give a
        // normal result.
        images.first[0] ^= 1;
        version_A pack;
        pack.labels->append("KEEP");
        const auto before = contentOf(pack);
        RadioIdentity record;
        // The starting values differ from those in the image, 1234 and 0x50, so the test can tell
        // a record that was written from one left alone.
        record.selcall_id = 55;
        record.version = 0x51;
        ScriptedDecider script({c.answer});
        EXPECT_EQ(convert(pack, images, record, script), c.result);
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].text, checksumQuestion);
        EXPECT_EQ(script.shown[0].options, questionOptions);
        if (c.result == cmYes) {
            // A conversion replaces the label list and does not add to it: "KEEP" is gone, and
            // only the built-in entry is left.
            EXPECT_EQ(labelTexts(pack), std::vector<std::string>{" No Label"});
            EXPECT_EQ(record.selcall_id, 1234);
            EXPECT_EQ(record.version, 0x50);
        } else {
            // Any answer but yes returns that answer and leaves both the pack and the record as
            // they were, so nothing may be stored before the question is settled.
            EXPECT_EQ(contentOf(pack), before);
            EXPECT_EQ(record.selcall_id, 55);
            EXPECT_EQ(record.version, 0x51);
        }
    }
}

// Only the upper hex digit of byte 1 is compared, and it must be 5: 0x53 and 0x5F pass without a
// question, 0x43 asks. The whole byte, not just the digit, is stored as the version.
TEST(RadioToPack, RadioTypeIsTheModelDigit) {
    struct Case {
        uchar type;
        std::vector<ushort> answers;
        std::vector<std::string> questions;
        ushort result;
    };
    const Case cases[] = {
        {0x53, {}, {}, cmYes},
        {0x5F, {}, {}, cmYes},
        {0x43, {cmNo}, {typeQuestion}, cmNo},
        {0x43, {cmYes}, {typeQuestion}, cmYes},
        {0x00, {cmCancel}, {typeQuestion}, cmCancel},
    };
    for (const Case& c : cases) {
        RadioImages images = newPackImages();
        // Byte 1 belongs to the first image, which the checksum does not cover, so no seal() is
        // needed and only the type question can appear.
        images.first[1] = c.type;
        version_A pack;
        RadioIdentity record;
        ScriptedDecider script(c.answers);
        EXPECT_EQ(convert(pack, images, record, script), c.result) << int{c.type};
        std::vector<std::string> shown;
        for (const auto& s : script.shown)
            shown.push_back(s.text);
        EXPECT_EQ(shown, c.questions);
        EXPECT_EQ(record.version, c.result == cmYes ? c.type : 0);
    }
}

TEST(RadioToPack, BothChecksAskInTurn) {
    RadioImages images = newPackImages();
    images.first[0] ^= 1;
    images.first[1] = 0x43;
    version_A pack;
    RadioIdentity record;
    // A yes to the checksum question leads on to the type question, and the no there still stops
    // everything: the version stays at its starting 0.
    ScriptedDecider script({cmYes, cmNo});
    EXPECT_EQ(convert(pack, images, record, script), cmNo);
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[0].text, checksumQuestion);
    EXPECT_EQ(script.shown[1].text, typeQuestion);
    EXPECT_EQ(record.version, 0);
}

TEST(RadioToPack, LabelSlots) {
    RadioImages images = newPackImages();
    // Byte 32 is the number of label slots, and the slots of 10 bytes start at byte 37. A slot
    // that begins with a byte of 0x80 or more gets a name from its position, counted from 1:
    // "Label 1" for the first slot and "Label 6" for the sixth.
    images.first[32] = 6;
    putBytes(
        images.first, 37,
        cat({hexBytes("80 41 42 43 44 45 46 47 48 49"),  // a first byte of 0x80 or more
             hexBytes("00 41 42 43 44 45 46 47 48 49"),  // a zero first: empty
             hexBytes("52 46 44 53 20 20 20 20 20 20"),  // blanks are kept
             hexBytes("41 42 00 43 44 45 46 47 48 49"),  // up to the first zero
             hexBytes("41 42 C3 43 44 45 46 47 48 49"),  // up to the first byte of 0x80 or more
             hexBytes("FF FF FF FF FF FF FF FF FF FF")}));
    images.firstLength = 38 + 60;
    version_A pack;
    RadioIdentity record;
    ASSERT_EQ(convert(pack, images, record), cmYes);
    EXPECT_EQ(labelTexts(pack), (std::vector<std::string>{" No Label", "Label 1", "", "RFDS      ",
                                                          "AB", "AB", "Label 6"}));

    // Slots past the received length are not read; more than 99 are not read either.
    images.firstLength = 38 + 25;
    ASSERT_EQ(convert(pack, images, record), cmYes);
    EXPECT_EQ(labelTexts(pack).size(), 3u);
    images.first[32] = 200;
    // The count of 200 is cut to 99, and the last slot read starts at 37 + 10 x 98 = 1017. Its
    // 0x80 makes it "Label 99", at index 99 because the built-in entry is index 0.
    putBytes(images.first, 37 + 10 * 98, hexBytes("80"));
    images.firstLength = 2048;
    ASSERT_EQ(convert(pack, images, record), cmYes);
    EXPECT_EQ(pack.labels->getCount(), 100);
    EXPECT_STREQ(pack.labels->label(99)->text, "Label 99");
}

TEST(RadioToPack, BandSlotsOutOfRangeAreDropped) {
    RadioImages images = newPackImages();
    // Byte 0 is the band count; each band has 8 bytes, the lower edge and then the upper, as
    // decimal digits in Hz with the low pair first: 00 00 60 01 reads 01 60 00 00. The first slot
    // starts too low, the second ends too high and the last repeats a lower edge, so two of five
    // remain.
    images.second[0] = 5;
    putBytes(images.second, 1,
             hexBytes("00 00 00 01 00 00 00 05"     // 1 000 000 - 5 000 000
                      "00 00 00 02 00 00 00 30"     // 2 000 000 - 30 000 000
                      "00 00 60 01 00 00 00 26"     // 1 600 000 - 26 000 000
                      "00 00 00 04 00 00 00 05"     // 4 000 000 - 5 000 000
                      "00 00 60 01 00 00 00 25"));  // the same lower edge as a band before it
    seal(images);
    version_A pack;
    RadioIdentity record;
    ASSERT_EQ(convert(pack, images, record), cmYes);
    ASSERT_EQ(pack.txbands->getCount(), 2);
    // The list does not keep the order of the slots: the band from the fourth slot comes before
    // the one from the third.
    EXPECT_EQ(pack.txbands->band(0)->low, 4000000u);
    EXPECT_EQ(pack.txbands->band(0)->high, 5000000u);
    EXPECT_EQ(pack.txbands->band(1)->low, 1600000u);
    EXPECT_EQ(pack.txbands->band(1)->high, 26000000u);

    // Only the slots within the received length, and at most 12, count.
    images.secondLength = 1 + 8 * 3;
    ASSERT_EQ(convert(pack, images, record), cmYes);
    EXPECT_EQ(pack.txbands->getCount(), 1);
    images.second[0] = 0xFF;
    for (int j = 0; j < 12; ++j)
        putBytes(images.second, 1 + 8 * j, hexBytes("00 00 00 02 00 00 00 03"));
    // This slot would be the thirteenth, at byte 97, where channels begin. It holds a valid band
    // unlike the other twelve, so reading it would make the count 2.
    putBytes(images.second, 1 + 8 * 12, hexBytes("00 00 00 04 00 00 00 05"));  // in channel space
    images.secondLength = 6144;
    seal(images);
    ASSERT_EQ(convert(pack, images, record), cmYes);
    EXPECT_EQ(pack.txbands->getCount(), 1);  // twelve times the same band
}

TEST(RadioToPack, ChannelSlotFields) {
    struct Case {
        const char* name;
        const char* slot;
        _vachan_record channel;
    };
    // In a slot, bytes 2-3 are the number, 4-7 the receive and 8-11 the transmit frequency, as
    // decimal digits with the low pair first. Frequencies count in 10 Hz, unlike the bands: 00 82
    // 21 is 218200, or 2182000 Hz. Bytes 7 and 11 keep two bits for the top digit and use others
    // as flags. In byte 0 the low seven bits are the label less one, and the top bit means
    // preprogrammed: 05 gives 6, FF gives 128.
    const Case cases[] = {
        {"USB marine channel",
         "00 00 12 00 00 82 21 04 00 00 00 54",
         {12, 2182000, 0, 1, 1, 1, 0, 1}},
        {"byte 0 of 0xFF",
         "FF 00 01 00 00 82 21 04 00 00 00 00",
         {1, 2182000, 0, 128, 0, 0, opt_preprogrammed, 0}},
        {"AM, low power",
         "05 00 01 00 00 82 21 00 00 82 21 80",
         {1, 2182000, 2182000, 6, 2, 0, opt_low_power, 0}},
        {"both mode bits: LSB",
         "05 00 01 00 00 82 21 04 00 00 00 C0",
         {1, 2182000, 0, 6, 0, 0, 0, 0}},
        {"selcall", "05 00 01 00 00 82 21 84 00 00 00 00", {1, 2182000, 0, 6, 0, 0, 0, 2}},
        {"marine wins over selcall",
         "05 00 01 00 00 82 21 84 00 00 00 10",
         {1, 2182000, 0, 6, 0, 0, 0, 1}},
        {"alarm, all modes, scanned",
         "05 00 01 00 00 82 21 44 00 00 00 2C",
         {1, 2182000, 0, 6, 0, 3, opt_all_modes | opt_scan, 0}},
        {"flag bits 3-5 ignored",
         "05 00 01 00 00 82 21 3C 00 00 00 00",
         {1, 2182000, 0, 6, 0, 0, 0, 0}},
        {"top digit two bits",
         "05 00 98 99 99 99 99 07 99 99 99 03",
         {9998, 39999990, 39999990, 6, 0, 0, 0, 0}},
        {"hex digits count", "05 00 A0 00 00 00 00 04 00 00 00 00", {100, 0, 0, 6, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        version_A pack;
        RadioIdentity record;
        ASSERT_EQ(convert(pack, withChannelSlots({hexBytes(c.slot)}), record), cmYes) << c.name;
        ASSERT_EQ(pack.channels->getCount(), 1) << c.name;
        const _vachan_record& got = *pack.channels->channel(0);
        // The whole record is compared at once, so a field changed by mistake also fails; the
        // message prints every field to show which one it was.
        EXPECT_EQ(std::memcmp(&got, &c.channel, sizeof got), 0)
            << c.name << ": number " << got.number << " rx " << got.rx_freq << " tx " << got.tx_freq
            << " label " << got.label << " mode " << got.mode << " alarm " << got.alarm
            << " options " << got.options << " type " << got.type;
    }
}

TEST(RadioToPack, EmptyAndDuplicateChannelSlotsAreSkipped) {
    version_A pack;
    RadioIdentity record;
    // The number digits again have the low pair first: 00 05 is 500, 20 00 is 20 and 01 00 is 1.
    // FF FF and 99 99 mark slots that are skipped, and the second 20 is dropped, so three of six
    // slots remain, in order of number.
    ASSERT_EQ(convert(pack,
                      withChannelSlots({hexBytes("00 00 FF FF 00 82 21 04 00 00 00 00"),
                                        hexBytes("00 00 99 99 00 82 21 04 00 00 00 00"),
                                        hexBytes("00 00 00 05 00 82 21 04 00 00 00 00"),
                                        hexBytes("00 00 20 00 00 82 21 04 00 00 00 00"),
                                        hexBytes("01 00 20 00 00 00 00 00 00 00 00 00"),
                                        hexBytes("00 00 01 00 00 82 21 04 00 00 00 00")}),
                      record),
              cmYes);
    ASSERT_EQ(pack.channels->getCount(), 3);  // 9999 does not come back from the radio
    EXPECT_EQ(pack.channels->channel(0)->number, 1);
    EXPECT_EQ(pack.channels->channel(1)->number, 20);
    EXPECT_EQ(pack.channels->channel(1)->label, 1);  // the first slot of 20 is kept
    EXPECT_EQ(pack.channels->channel(2)->number, 500);
}

TEST(RadioToPack, ChannelCountIsCutToTheLimitAndTheLength) {
    RadioImages images = newPackImages();
    // The count is larger than the 500 channels a pack may hold and than the buffer has room for,
    // so both limits have to cut it.
    put16(images.first, 30, 600);
    for (int i = 0; i < 502; ++i) {  // as many slots as the buffer holds
        const auto number = static_cast<unsigned>(sitobcd(i + 1));
        putBytes(images.second, 97 + 12 * i,
                 Bytes{0, 0, static_cast<uchar>(number), static_cast<uchar>(number >> 8), 0, 0x82,
                       0x21, 0x04, 0, 0, 0, 0});
    }
    images.second[6143] = 0x5A;  // the checksum covers 97 + 12 x 600 bytes, cut at the buffer
    images.secondLength = 6144;
    seal(images);
    version_A pack;
    RadioIdentity record;
    ScriptedDecider script;
    ASSERT_EQ(convert(pack, images, record, script), cmYes);
    // The script has no answers and shows no question, which proves that the checksum was taken
    // over the same bytes as in seal(), the last byte of the buffer included.
    EXPECT_TRUE(script.shown.empty());
    ASSERT_EQ(pack.channels->getCount(), 500);
    EXPECT_EQ(pack.channels->channel(499)->number, 500);

    // This is 228 bytes. The eleventh slot starts at byte 217 and would need byte 228, one more
    // than was received, so ten channels remain. No new seal() is needed, because the length does
    // not affect the checksum.
    images.secondLength = 97 + 12 * 10 + 11;  // the eleventh slot not received whole
    ASSERT_EQ(convert(pack, images, record), cmYes);
    EXPECT_EQ(pack.channels->getCount(), 10);
}

TEST(RadioToPack, ScanRateIsTheFirstRateAtLeastTheWord) {
    // 70 still gives rate 4 and 71 already rate 5, so the word is rounded up to the next rate.
    // Above 500, the word of rate 8, no rate is large enough and the result is 1, the same as for
    // 0.
    const std::pair<unsigned, short> cases[] = {{10, 1}, {15, 2}, {500, 8}, {501, 1},
                                                {0, 1},  {70, 4}, {71, 5},  {0xFFFF, 1}};
    for (const auto& [word, rate] : cases) {
        RadioImages images = newPackImages();
        put16(images.first, 11, word);
        version_A pack;
        RadioIdentity record;
        ASSERT_EQ(convert(pack, images, record), cmYes);
        EXPECT_EQ(pack.statics->scan_rate, rate) << word;
    }
}

TEST(RadioToPack, SettingsTakeOnlyTheirBits) {
    RadioImages images = newPackImages();
    images.first[2] = 0x0C;  // both tuner bits
    images.first[4] = 0x00;
    images.first[5] = 0xFF;  // key locks 8-15; bits 14-15 are the clarifier too
    images.first[9] = 0x00;
    images.first[10] = 0xFF;  // bits 3-7 are menu locks 8-12
    // 1099 and 199 are not whole hundreds: the results 10 and 1 show that the words are divided by
    // 100 and the rest dropped. In 0x0A12 the digit A counts as ten hundreds: 1000 + 10 + 2 =
    // 1012.
    put16(images.first, 13, 1099);
    put16(images.first, 35, 199);
    put16(images.first, 33, 0x0A12);
    version_A pack;
    pack.statics->config |= 0x5A00;  // bits without a meaning stay as they were
    pack.locks->mode_locks |= 0x0100;
    RadioIdentity record;
    ScriptedDecider script;
    ASSERT_EQ(convert(pack, images, record, script), cmYes);
    // With both tuner bits set neither choice holds, and the result is 0.
    EXPECT_EQ(pack.statics->auto_tuner, 0);
    EXPECT_EQ(pack.statics->clarifier, 3);
    EXPECT_EQ(pack.locks->key_locks, 0xFF00);
    // Bits 3-7 of byte 10 move to bits 8-12: 0xFF without its low three bits gives 0x1F00. Those
    // three bits must not show up in the menu locks.
    EXPECT_EQ(pack.locks->menu_locks, 0x1F00);
    EXPECT_EQ(pack.statics->config, 0x5A00 | cfg_noise_blanker);
    EXPECT_EQ(pack.locks->mode_locks, 0x0118);
    EXPECT_EQ(pack.statics->scan_dwell, 10);
    EXPECT_EQ(pack.statics->selcall_preamble, 1);
    EXPECT_EQ(record.selcall_id, 1012);
}

TEST(RadioToPack, LengthsOutsideTheBuffersReadNothingOutside) {
    // The lengths are none, negative, far above both buffers, and just short of the first slots:
    // labels begin at byte 37 and channels at byte 97. The counts set below ask for 99 labels and
    // 500 channels, so only the length can hold the reading back.
    for (const auto& [first, second] :
         std::vector<std::pair<short, short>>{{0, 0}, {-16, -16}, {32767, 32767}, {37, 96}}) {
        RadioImages images = newPackImages();
        images.first[32] = 99;
        put16(images.first, 30, 500);
        seal(images);
        images.firstLength = first;
        images.secondLength = second;
        version_A pack;
        RadioIdentity record;
        ScriptedDecider script;
        ASSERT_EQ(convert(pack, images, record, script), cmYes);
        // Only the length 32767 is above 2000, and there all 99 labels join the built-in one. For
        // channels only "more than none" is asked, because most slots are zeros and share the
        // number 0, so they count as duplicates.
        EXPECT_EQ(pack.labels->getCount(), first > 2000 ? 100 : 1);
        EXPECT_EQ(pack.channels->getCount() > 0, second > 6000);
    }
}

}  // namespace
