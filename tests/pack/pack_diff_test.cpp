// The comparison of two packs: one change in each block is named, and only that; equal packs
// give nothing; a label given a new text is one change, not one per channel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pack/pack_diff.h"
#include "pack/pack_file.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"

namespace {

std::vector<std::string> texts(const std::vector<PackDifference>& differences) {
    std::vector<std::string> out;
    for (const PackDifference& d : differences)
        out.push_back(d.text());
    return out;
}

void addChannel(version_A& pack, _vachan_record c) {
    pack.channels->insert(std::make_unique<_vachan_record>(c));
}

// A pack with two labels, three channels and two bands.
std::unique_ptr<version_A> samplePack() {
    auto pack = std::make_unique<version_A>();
    pack->labels->append("DISTRESS");
    pack->labels->append("WORK");
    addChannel(*pack, {1, 2182000, 2182000, 1, 1, 1, opt_preprogrammed, 1});
    addChannel(*pack, {2, 4125000, 4125000, 2, 1, 0, 0, 0});
    addChannel(*pack, {3, 6215000, 0, 2, 0, 0, opt_scan, 0});
    pack->txbands->freeAll();
    pack->txbands->insert(std::make_unique<vatxband_record_>(vatxband_record_{2000000, 3000000}));
    pack->txbands->insert(std::make_unique<vatxband_record_>(vatxband_record_{4000000, 5000000}));
    return pack;
}

// The pack as a file would give it back.
std::unique_ptr<version_A> copyOf(version_A& pack) {
    omemstream os;
    os << &pack;
    imemstream is(os.bytes());
    e2rom* read = nullptr;
    is >> read;
    return std::unique_ptr<version_A>(dynamic_cast<version_A*>(read));
}

TEST(PackDiff, EqualPacksHaveNoDifferences) {
    auto a = samplePack();
    auto b = copyOf(*a);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(compare_packs(*a, *b).empty());
    EXPECT_EQ(summary_text(summarize_differences(compare_packs(*a, *b))), "No changes");
}

TEST(PackDiff, OneChangeInEachBlockIsNamedAndNothingElse) {
    auto a = samplePack();
    auto b = copyOf(*a);
    b->channels->channel(0)->rx_freq = 2187500;                        // channel 1: a field
    b->channels->atFree(2);                                            // channel 3 removed
    addChannel(*b, {7, 8291000, 8291000, 0, 2, 3, opt_low_power, 2});  // channel 7 added
    std::strcpy(b->labels->label(2)->text, "CALL");                    // label 2: a new text
    b->labels->append("SPARE");                                        // a label added
    b->txbands->atFree(1);                                             // band 4-5 MHz changed
    b->txbands->insert(std::make_unique<vatxband_record_>(vatxband_record_{4000000, 6000000}));
    b->statics->scan_rate = 5;
    b->statics->config ^= cfg_marine;
    b->locks->menu_locks ^= menu_cloning;
    b->locks->mute_locks ^= mute_ssl;

    const std::vector<PackDifference> differences = compare_packs(*a, *b);
    EXPECT_EQ(texts(differences),
              (std::vector<std::string>{
                  "channel 1, Rx Freq.: 2182.00 kHz -> 2187.50 kHz",
                  "channel 3 removed: Rx 6215.00 kHz, Tx receive only, LSB, label \"WORK\", "
                  "alarm None, type Land, Scan",
                  "channel 7 added: Rx 8291.00 kHz, Tx 8291.00 kHz, AM, no label, alarm User, "
                  "type Selcall, Low power",
                  "label 2: \"WORK\" -> \"CALL\"",
                  "label \"SPARE\" added",
                  "transmit band: 4000.00-5000.00 kHz -> 4000.00-6000.00 kHz",
                  "Configuration, Marine: off -> on",
                  "Scan Rate: 700 ms -> 1 sec",
                  "Menu Locks, Cloning: unlocked -> locked",
                  "Mute Locks, SSL Mute: locked -> unlocked",
              }));
    const PackDiffSummary s = summarize_differences(differences);
    EXPECT_EQ(s.channelsAdded, 1);
    EXPECT_EQ(s.channelsRemoved, 1);
    EXPECT_EQ(s.channelsChanged, 1);
    EXPECT_EQ(s.labels, 2);
    EXPECT_EQ(s.bands, 1);
    EXPECT_EQ(s.settings, 4);
    EXPECT_EQ(summary_text(s), "3 channels, 2 labels, 1 transmit band and 4 settings changed");
}

TEST(PackDiff, ChannelsCompareTheLabelTheyShow) {
    auto a = samplePack();
    auto b = copyOf(*a);
    // "DISTRESS" deleted as the label editor deletes it, added again at the end and given
    // back to channel 1: every channel shows what it showed, only the list's order differs.
    b->labels->atFree(1);
    b->remove_label(1);
    b->labels->append("DISTRESS");
    b->channels->channel(0)->label = 2;
    EXPECT_EQ(texts(compare_packs(*a, *b)),
              (std::vector<std::string>{
                  "label order: \"DISTRESS\", \"WORK\" -> \"WORK\", \"DISTRESS\""}));
    // A position beyond the list (a received pack) shows no label, as label 0 does.
    auto c = copyOf(*a);
    c->channels->channel(2)->label = 128;
    auto d = copyOf(*a);
    d->channels->channel(2)->label = 0;
    EXPECT_TRUE(compare_packs(*c, *d).empty());
    EXPECT_EQ(texts(compare_packs(*a, *d)),
              (std::vector<std::string>{"channel 3, Label: \"WORK\" -> No Label"}));
}

}  // namespace
