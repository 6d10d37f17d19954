// The pack check: each rule on a small pack that breaks only it, with its severity and its words;
// a sound pack and the shipped default packs have no problem; the nearest band of a frequency.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pack/pack_check.h"
#include "shipped_packs.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The record comes in by value and the pack's list gets a heap copy of its own, so a caller can
// pass a plain braced list.
void addChannel(version_A& pack, _vachan_record c) {
    pack.channels->insert(std::make_unique<_vachan_record>(c));
}

// The bands a new pack starts with are freed first. Its default band runs from 1600 to 26000 kHz
// and would otherwise allow nearly every frequency these tests use.
void setBands(version_A& pack, std::vector<vatxband_record_> bands) {
    pack.txbands->freeAll();
    for (const vatxband_record_& b : bands)
        pack.txbands->insert(std::make_unique<vatxband_record_>(b));
}

// Two labels, both used; two bands; three channels, one scanned, one receive only.
std::unique_ptr<version_A> soundPack() {
    auto pack = std::make_unique<version_A>();
    pack->labels->append("DISTRESS");
    pack->labels->append("WORK");
    setBands(*pack, {{2000000, 3000000}, {4000000, 5000000}});
    // The values are number, receive and transmit frequency in Hz, label position, mode, alarm,
    // options and type. This channel alone is marked for scan; without it the unlocked Scan key
    // would add a note to every case.
    addChannel(*pack, {1, 2182000, 2182000, 1, 1, 1, opt_scan, 1});
    // Nothing else uses label 2, so a case that moves this channel to another label also gets the
    // unused-label note for "WORK".
    addChannel(*pack, {2, 4125000, 4125000, 2, 1, 0, 0, 0});
    // 6215 kHz lies in neither band, but a transmit frequency of 0 means receive only, so no band
    // rule applies. Label 0 stands for no label.
    addChannel(*pack, {3, 6215000, 0, 0, 0, 0, 0, 0});
    return pack;
}

// The order of the problems is kept, so comparing the result also checks the order in which
// check_pack reports them.
std::vector<std::string> lines(const std::vector<PackProblem>& problems) {
    std::vector<std::string> out;
    for (const PackProblem& p : problems)
        out.push_back(std::string(severity_name(p.severity)) + " " + rule_name(p.rule) + " " +
                      p.text());
    return out;
}

TEST(PackCheck, ASoundPackHasNoProblem) {
    EXPECT_THAT(check_pack(*soundPack()), IsEmpty());
    // A new pack has no channel, so nothing to scan is no problem either.
    EXPECT_THAT(check_pack(version_A()), IsEmpty());
}

// One row of the table: spoil changes a sound pack in place, and expected holds the full report
// afterwards. An empty list means that the change is allowed.
struct RuleCase {
    const char* name;
    std::function<void(version_A&)> spoil;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure. It
// must stay in the namespace of RuleCase to be found.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class PackCheckRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PackCheckRule, FindsOnlyItsProblem) {
    // Each case starts from a fresh pack, so the changes of one never reach the next.
    auto pack = soundPack();
    GetParam().spoil(*pack);
    // The whole report is compared, so an extra problem fails the case just as a missing one does.
    EXPECT_EQ(lines(check_pack(*pack)), GetParam().expected);
}

// The lambdas reach channels and bands by position from 0, while the messages count from 1 or give
// the channel number: channel(1) is channel 2. In the first case 3500 kHz is 500 kHz from both
// bands, and the tie goes to the first. A reversed band allows nothing and is passed over as the
// nearest, so channel 2 loses its band as well.
const RuleCase ruleCases[] = {
    {"TransmitOutsideEveryBand",
     [](version_A& p) { p.channels->channel(1)->tx_freq = 3500000; },
     {"error tx-outside-bands channel 2: transmit frequency 3500.00 kHz lies outside every "
      "transmit band (the nearest is 2000.00-3000.00 kHz)"}},
    {"BandEdgesAllowTransmit",  // both edges belong to the band
     [](version_A& p) {
         // 3000 kHz is the upper edge of the first band, and 4000 kHz below is the lower edge of
         // the second.
         p.channels->channel(0)->tx_freq = 3000000;
         p.channels->channel(1)->tx_freq = 4000000;
     },
     {}},
    {"NoBandAtAll",
     [](version_A& p) { p.txbands->freeAll(); },
     {"error tx-outside-bands channel 1: transmit frequency 2182.00 kHz lies outside every "
      "transmit band (the pack has no transmit band)",
      "error tx-outside-bands channel 2: transmit frequency 4125.00 kHz lies outside every "
      "transmit band (the pack has no transmit band)"}},
    {"LabelPositionBeyondTheList",
     [](version_A& p) { p.channels->channel(1)->label = 7; },
     {"error label-outside-list channel 2: label position 7 is not in the label list (labels "
      "1..2)",
      "note unused-label label 2 \"WORK\": no channel uses it"}},
    {"LabelPositionTheRadioCannotHold",
     [](version_A& p) { p.channels->channel(2)->label = 200; },
     {"error label-outside-list channel 3: label position 200 does not fit the radio's field "
      "(0..128)"}},
    {"ReceivedChannelWithoutLabel",  // what a receive gives a channel without a label
     [](version_A& p) { p.channels->channel(2)->label = 128; },
     {}},
    {"ValueTheRadioCannotTake",
     [](version_A& p) {
         // 6215005 leaves 5 when divided by 10, so it is off the step. Channel 3 is spoiled first
         // here but expected after channel 1, because the report follows the pack's order.
         p.channels->channel(2)->rx_freq = 6215005;
         p.channels->channel(0)->mode = 5;
         p.statics->scan_rate = 9;
     },
     {"error bad-value channel 1: mode 5 is outside 0..2",
      "error bad-value channel 3: receive frequency 6215005 Hz is not on a 10 Hz step",
      "error bad-value Scan Rate: 9 is outside 1..8"}},
    {"TransmitValueOutOfRangeIsToldOnce",
     [](version_A& p) { p.channels->channel(1)->tx_freq = 27000000; },
     {"error bad-value channel 2: transmit frequency 27000.00 kHz is outside 1600.00..26000.00 "
      "kHz (0 = receive only)"}},
    {"ReversedBand",
     [](version_A& p) { p.txbands->band(1)->low = 5500000; },
     {"error tx-outside-bands channel 2: transmit frequency 4125.00 kHz lies outside every "
      "transmit band (the nearest is 2000.00-3000.00 kHz)",
      "error bad-value transmit band 2: lower edge 5500.00 kHz is above upper edge 5000.00 kHz, "
      "so it allows no frequency"}},
    {"SameFrequenciesAndMode",
     [](version_A& p) {
         // Alarm and type differ from channel 2 on purpose: they do not count for this rule. The
         // note goes to the later channel.
         addChannel(p, {9, 4125000, 4125000, 2, 1, 3, 0, 2});
     },
     {"note same-channel channel 9: the same receive and transmit frequencies and mode as "
      "channel 2"}},
    {"SameFrequenciesOtherMode",
     [](version_A& p) {
         // Only the mode differs, 0 against 1, and that is enough.
         addChannel(p, {9, 4125000, 4125000, 2, 0, 0, 0, 0});
     },
     {}},
    {"UnusedLabel",
     [](version_A& p) { p.labels->append("SPARE"); },
     {"note unused-label label 3 \"SPARE\": no channel uses it"}},
    {"NothingToScanWithTheScanKeyFree",
     [](version_A& p) { p.channels->channel(0)->options = 0; },
     {"note no-scan-channel Scan key: no channel is marked for scan, but the Scan key is not "
      "locked"}},
    {"NothingToScanWithTheScanKeyLocked",
     [](version_A& p) {
         // This clears the only scan mark in the pack, so the lock set next is what keeps the
         // report empty.
         p.channels->channel(0)->options = 0;
         p.locks->key_locks |= key_scan;
     },
     {}},
    {"ErrorsComeFirst",
     [](version_A& p) {
         // The note's cause is set up first, yet the error must lead the report.
         p.labels->append("SPARE");
         p.channels->channel(2)->tx_freq = 9000000;
     },
     {"error tx-outside-bands channel 3: transmit frequency 9000.00 kHz lies outside every "
      "transmit band (the nearest is 4000.00-5000.00 kHz)",
      "note unused-label label 3 \"SPARE\": no channel uses it"}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, PackCheckRule, ::testing::ValuesIn(ruleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackCheck, ChannelProblemsNameTheChannelNumber) {
    auto pack = soundPack();
    pack->channels->channel(1)->tx_freq = 3500000;
    pack->labels->append("SPARE");
    const std::vector<PackProblem> problems = check_pack(*pack);
    // An assertion that stops the test, since the lines below index both entries.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].channel, 2);
    // A label problem belongs to no channel, so the field stays empty.
    EXPECT_FALSE(problems[1].channel.has_value());
    // The unused-label note is not counted as an error.
    EXPECT_EQ(error_count(problems), 1u);
}

TEST(PackCheck, NearestBandOfAFrequency) {
    version_A pack;
    setBands(pack, {{2000000, 3000000}, {4000000, 5000000}, {8000000, 9000000}});
    EXPECT_EQ(nearest_band(*pack.txbands, 1000000)->low, 2000000u);
    // 3400 kHz is 400 kHz above the first band and 600 kHz below the second; the next line is the
    // mirror case.
    EXPECT_EQ(nearest_band(*pack.txbands, 3400000)->low, 2000000u);
    EXPECT_EQ(nearest_band(*pack.txbands, 3600000)->low, 4000000u);
    EXPECT_EQ(nearest_band(*pack.txbands, 3500000)->low, 2000000u);  // as near: the first
    EXPECT_EQ(nearest_band(*pack.txbands, 26000000)->low, 8000000u);
    EXPECT_EQ(band_text(*nearest_band(*pack.txbands, 4500000)), "4000.00-5000.00 kHz");
    EXPECT_EQ(tx_band_problem(*pack.txbands, 0), "");  // receive only
    EXPECT_EQ(tx_band_problem(*pack.txbands, 4500000), "");
    pack.txbands->freeAll();
    // With no band left the result is null, so callers must test it before use.
    EXPECT_EQ(nearest_band(*pack.txbands, 4500000), nullptr);
}

TEST(PackCheck, TheDefaultPacksHaveNoProblem) {
    for (const char* name : kShippedPacks) {
        SCOPED_TRACE(name);
        const PackLoadResult loaded = loadShippedPack(name);
        ASSERT_TRUE(loaded.ok()) << plainMessageText(pack_file_message(loaded));
        // The pointer is only borrowed; loaded owns the pack and must outlive it.
        const auto* pack = dynamic_cast<const version_A*>(loaded.pack.get());
        ASSERT_NE(pack, nullptr);
        // Comparing the text lines rather than the problems makes a failure print their words.
        EXPECT_THAT(lines(check_pack(*pack)), IsEmpty());
    }
}

}  // namespace
