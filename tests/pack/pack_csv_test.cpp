// The CSV form of a pack's channels: its layout, what it tolerates, and the problems an
// import reports with their lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pack/pack_csv.h"
#include "pack/pack_values.h"

namespace {

// Turns packs into CSV text and CSV text into packs, and compares the text, the record fields or
// the list of problems. pack_from_csv returns a new pack that the caller owns, or null after
// adding messages to the problems vector. The tests that expect success check the pack field by
// field, against a fresh or base pack, or by writing it out again. The failing inputs stand in one
// table at the end, run by a single parameterized test that wants the exact messages in their
// exact order.
const std::string kHeader =
    "number,rx_khz,tx_khz,mode,label,alarm,scan,type,preprogrammed,all_modes,power";

TEST(PackCsv, ReadableLayout) {
    version_A pack;
    pack.labels->append("DISTRESS");
    // The leading blank, the comma and the quotes must all survive. The field is written inside
    // quotes with each inner quote doubled.
    pack.labels->append(" A,\"B\"");
    pack.channels->insert(std::make_unique<_vachan_record>(
        _vachan_record{2182, 2182000, 2182000, 1, 1, 1, opt_preprogrammed | opt_scan, 1}));
    pack.channels->insert(std::make_unique<_vachan_record>(
        _vachan_record{7, 5000100, 0, 2, 2, 3, opt_all_modes | opt_low_power, 2}));
    pack.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{9, 500000, 26000000, 0, 0, 2, 0, 0}));
    // Rows come out in channel order, not in the order of insertion. Label 0 becomes an empty
    // field, and a transmit frequency of 0 is written as a plain 0, while others get two decimals:
    // 5000100 Hz is 5000.10.
    EXPECT_EQ(pack_to_csv(pack),
              kHeader + "\r\n" +
                  "7,5000.10,0,AM,\" A,\"\"B\"\"\",User,N,Selcall,N,Y,Low\r\n"
                  "9,500.00,26000.00,LSB,,RFDS,N,Land,N,N,High\r\n"
                  "2182,2182.00,2182.00,USB,DISTRESS,Marine,Y,Marine,Y,N,High\r\n");
}

TEST(PackCsv, ToleratesByteOrderMarkLineEndsCaseAndColumnOrder) {
    // Blanks around the header names and around marine are dropped, but those around the label x
    // are part of its text.
    const std::string text =
        "\xEF\xBB\xBF"
        "Label, number ,type,rx_khz,TX_KHZ,mode,alarm,scan,preprogrammed,all_modes,power\r\n"
        "\"Caf\xC3\xA9, bar\",12, marine ,2182,0,usb,MARINE,y,N,n,HIGH\n"
        "\n"
        "  x  ,3,Land,4125.5,4125.50,LSB,None,N,N,N,Low\r\n";
    std::vector<std::string> problems;
    std::unique_ptr<version_A> pack(pack_from_csv(text, problems));
    // The message is evaluated only when the assertion fails, so problems[0] relies on a null pack
    // coming with at least one problem.
    ASSERT_NE(pack, nullptr) << problems[0];
    ASSERT_EQ(pack->labels->getCount(), 3);
    EXPECT_STREQ(pack->labels->label(1)->text, "Caf\x82, bar");  // code page 437
    // Labels are numbered in the order the rows name them, while channels are sorted by number. So
    // channel 3, from the later row, is first in the channel list but has label 2.
    EXPECT_STREQ(pack->labels->label(2)->text, "  x  ");         // blanks kept
    ASSERT_EQ(pack->channels->getCount(), 2);
    const _vachan_record& three = *pack->channels->channel(0);
    EXPECT_EQ(three.number, 3);
    // Frequencies are held in Hz: 4125.5 kHz is 4125500, with one decimal or two.
    EXPECT_EQ(ulong32{three.rx_freq}, 4125500u);
    EXPECT_EQ(ulong32{three.tx_freq}, 4125500u);
    EXPECT_EQ(three.label, 2);
    EXPECT_EQ(three.options, opt_low_power);
    const _vachan_record& twelve = *pack->channels->channel(1);
    EXPECT_EQ(ulong32{twelve.tx_freq}, 0u);
    EXPECT_EQ(twelve.mode, 1);
    EXPECT_EQ(twelve.alarm, 1);
    EXPECT_EQ(twelve.type, 1);
    EXPECT_EQ(twelve.options, opt_scan);
}

TEST(PackCsv, GivesANewPacksConfigurationLocksAndBand) {
    std::vector<std::string> problems;
    // A header with no rows is a valid file and gives a pack without channels.
    std::unique_ptr<version_A> pack(pack_from_csv(kHeader + "\n", problems));
    ASSERT_NE(pack, nullptr);
    version_A fresh;
    EXPECT_EQ(values_of(*pack).statics, values_of(fresh).statics);
    EXPECT_EQ(values_of(*pack).locks, values_of(fresh).locks);
    EXPECT_EQ(values_of(*pack).txbands, values_of(fresh).txbands);
    EXPECT_EQ(values_of(*pack).labels, values_of(fresh).labels);
}

// As a spreadsheet saves it (RFC 4180): the same pack as the LF form.
TEST(PackCsv, CrLfLineEndsReadLikeLf) {
    const std::string lf = kHeader + "\n" +
                           "2182,2182.00,2182.00,USB,DISTRESS,Marine,Y,Marine,Y,N,High\n"
                           "7,5000.10,0,AM,\" A,\"\"B\"\"\",User,N,Selcall,N,Y,Low\n";
    // Doubles up each line end of the LF text, so the two inputs differ in nothing else.
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::vector<std::string> problems;
    std::unique_ptr<version_A> fromLf(pack_from_csv(lf, problems));
    std::unique_ptr<version_A> fromCrLf(pack_from_csv(crlf, problems));
    ASSERT_NE(fromLf, nullptr);
    ASSERT_NE(fromCrLf, nullptr) << problems[0];
    EXPECT_EQ(pack_to_csv(*fromCrLf), pack_to_csv(*fromLf));
    // The CSV carries label texts but not their positions, so equal CSV alone would not show that
    // the label lists have the same order.
    EXPECT_EQ(values_of(*fromCrLf).labels, values_of(*fromLf).labels);
}

// With a base pack, everything but the channels comes from it; labels the CSV names that the
// base lacks follow the base's.
TEST(PackCsv, TakesAllButTheChannelsFromABase) {
    version_A base;
    base.labels->append("WORK");
    base.labels->append("UNUSED");
    base.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{99, 4125000, 4125000, 1, 1, 0, 0, 0}));
    base.statics->scan_rate = 8;
    base.locks->key_locks = key_power;
    // Emptied first so that the base's bands differ from a new pack's; otherwise a pack built from
    // defaults could pass as one built from the base.
    base.txbands->freeAll();
    base.txbands->insert(std::make_unique<vatxband_record_>(vatxband_record_{2000000, 3000000}));
    std::vector<std::string> problems;
    std::unique_ptr<version_A> pack(
        pack_from_csv(kHeader + "\n5,2182,2182,USB,NEW,None,N,Marine,N,N,High\n"
                                "6,2500,2500,USB,WORK,None,N,Marine,N,N,High\n",
                      problems, &base));
    ASSERT_NE(pack, nullptr) << problems[0];
    const PackValues v = values_of(*pack), b = values_of(base);
    EXPECT_EQ(v.statics, b.statics);
    EXPECT_EQ(v.locks, b.locks);
    EXPECT_EQ(v.txbands, b.txbands);
    // UNUSED stays although no channel has it, because removing it would shift the positions after
    // it. NEW is appended as entry 3.
    EXPECT_EQ(v.labels, (std::vector<std::string>{" No Label", "WORK", "UNUSED", "NEW"}));
    ASSERT_EQ(v.channels.size(), 2u);  // the base's channel 99 is not taken
    // Index 3 of a channel's values is its label: channel 5 has the added NEW at 3, and channel 6
    // reuses the base's WORK at 1.
    EXPECT_EQ(v.channels[0][3], 3);
    EXPECT_EQ(v.channels[1][3], 1);
}

struct CsvCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::string text;
    // The complete list in the order reported; an extra, missing or reordered message fails the
    // case.
    std::vector<std::string> problems;
};

class CsvImport : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvImport, ProblemsReportedWithTheirLines) {
    std::vector<std::string> problems;
    // Held in a unique_ptr so that a pack returned against expectation is still freed.
    std::unique_ptr<version_A> pack(pack_from_csv(GetParam().text, problems));
    EXPECT_EQ(problems, GetParam().problems);
    EXPECT_EQ(pack, nullptr);
}

std::string manyLabels() {
    std::string text = kHeader + "\n";
    for (int n = 1; n <= 100; ++n)
        text +=
            std::to_string(n) + ",4125,0,USB,L" + std::to_string(n) + ",None,N,Marine,N,N,High\n";
    return text;
}

// A line with broken quoting or a wrong field count gets that one message and its values are not
// examined; an open quote ends with its line, so the next lines are still checked. Otherwise,
// fields that cannot be read are reported before range errors, which is why mode precedes rx_khz
// in ThreeBadFieldsThreeProblems. Three decimals can be read, so 4125.005 becomes 4125005 Hz and
// fails on the 10 Hz step, while 12.3456 is not a frequency at all. Blank lines are skipped but
// counted. Leading zeros do not make a number too big.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvImport,
    ::testing::Values(
        CsvCase{"Empty", "", {"line 1: the header line is missing (number,...)"}},
        CsvCase{
            "HeaderColumns",
            "number,rx_khz,tx_khz,mode,label,alarm,scan,type,preprogrammed,all_modes,notes,mode\n",
            {"line 1: unknown column \"notes\"", "line 1: column \"mode\" given more than once",
             "line 1: column \"power\" is missing"}},
        CsvCase{"FieldForms",
                kHeader + "\n" +
                    "x,12.3456,abc,XSB,\"open,None,N,Marine,N,N,High\n"
                    "5,4125,4125,USB,A,None,N,Marine,N\n"
                    "6,4125.,-1,USB,\"A\"B,Noisy,maybe,Boat,Y,N,Medium\n",
                {"line 2: a quote is not closed", "line 3: 9 fields where the header has 11",
                 "line 4: text after a closing quote"}},
        CsvCase{"FieldValues",
                kHeader + "\n" + "x,12.3456,abc,XSB,A,Noisy,maybe,Boat,Yes,N,Medium\n",
                {"line 2, number: \"x\" is not a whole number",
                 "line 2, rx_khz: \"12.3456\" is not a frequency in kHz (like 2182.00)",
                 "line 2, tx_khz: \"abc\" is not a frequency in kHz (like 2182.00)",
                 "line 2, mode: \"XSB\" is not LSB, USB or AM",
                 "line 2, alarm: \"Noisy\" is not None, Marine, RFDS or User",
                 "line 2, scan: \"maybe\" is not N or Y",
                 "line 2, type: \"Boat\" is not Land, Marine or Selcall",
                 "line 2, preprogrammed: \"Yes\" is not N or Y",
                 "line 2, power: \"Medium\" is not High or Low"}},
        CsvCase{"RangesAndDuplicatesWithTheLinesThatCouldBeRead",
                kHeader + "\n" +
                    "5,4125,4125,USB,A,None,N,Marine,N,N,High\n"
                    "0,27000,1000,USB,ELEVENCHARS,None,N,Marine,N,N,High\n"
                    "5,4125,4125.005,USB,A,None,N,Marine,N,N,High\n"
                    "8,4125,4125,USB,\xE2\x82\xAC,None,N,Marine,N,N,High\n",
                {"line 3, label: \"ELEVENCHARS\" is longer than 10 characters",
                 "line 3, number: 0 is outside 1..9999",
                 "line 3, rx_khz: 27000.00 kHz is outside 500.00..26000.00 kHz",
                 "line 3, tx_khz: 1000.00 kHz is outside 1600.00..26000.00 kHz (0 = receive only)",
                 "line 4, tx_khz: 4125005 Hz is not on a 10 Hz step",
                 "line 4, number: channel 5 is also at line 2",
                 "line 5, label: \"\xE2\x82\xAC\" has a character the radio cannot show (U+20AC)"}},
        // A line with one field that cannot be read still has its other fields checked.
        CsvCase{"ThreeBadFieldsThreeProblems",
                kHeader + "\n" + "5,99999,4125,XSB,A,None,N,Marine,N,N,High\n" +
                    "6,4125,4125.005,USB,A,None,N,Marine,N,N,High\n",
                {"line 2, mode: \"XSB\" is not LSB, USB or AM",
                 "line 2, rx_khz: 99999.00 kHz is outside 500.00..26000.00 kHz",
                 "line 3, tx_khz: 4125005 Hz is not on a 10 Hz step"}},
        CsvCase{"CarriageReturnAloneEndsALine",
                kHeader + "\r5,4125,4125,USB,A,None,N,Marine,N,N,High\r\r" +
                    "x,4125,4125,USB,A,None,N,Marine,N,N,High\r",
                {"line 4, number: \"x\" is not a whole number"}},
        CsvCase{"NumbersTooBigToHoldAreShownAsTyped",
                kHeader + "\n" + "99999999999999999999999,4125,00000000000000004125,USB,A,None,N," +
                    "Marine,N,N,High\n" + "7," + std::string(10000, '9') +
                    ",4125,USB,A,None,N,Marine,N,N,High\n",
                {"line 2, number: \"99999999999999999999999\" is out of range",
                 "line 3, rx_khz: \"99999999999999999999...\" (10000 characters) is out of range"}},
        CsvCase{"TooManyLabels",
                manyLabels(),
                {"line 101, label: more than 99 labels besides entry 0"}}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

}  // namespace
