// The version A pack: defaults, merge, the channel line, and the diagnostic of a pack
// destroyed while still marked complete.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/diagnostic.h"
#include "pack/version_a.h"
#include "support/scripted_decider.h"

namespace {

// Builds version_A packs in memory and checks what they hold, how two of them merge, how a channel
// becomes a line of text and what destruction reports. The merge tests fill both packs through the
// helpers, hand the second over by unique_ptr, then read back the labels, the channels and the
// messages kept in the ScriptedDecider. Channels come back by index in rising order of number, not
// in the order added, so the expected indexes depend on the numbers chosen.
_vachan_record chan(short number, short label) {
    return {number, 4125000, 4125000, label, 1, 0, 0, 1};
}

// Inserts a heap copy of the record. ASSERT_GE needs a function returning void, and a negative
// result from insert ends only this helper: the calling test goes on.
void addChannel(version_A& pack, const _vachan_record& rec) {
    ASSERT_GE(pack.channels->insert(std::make_unique<_vachan_record>(rec)), 0);
}

std::vector<std::string> labelTexts(const version_A& pack) {
    std::vector<std::string> out;
    for (ccIndex i = 0; i < pack.labels->getCount(); ++i)
        out.push_back(pack.labels->label(i)->text);
    return out;
}

TEST(VersionA, NewPackHoldsTheDefaults) {
    version_A pack;
    EXPECT_EQ(pack.valid(), 1);
    EXPECT_EQ(pack.changed, 0);
    EXPECT_EQ(pack.version, '1');
    // The default label takes index 0, so the first label a test appends gets index 1.
    EXPECT_EQ(labelTexts(pack), std::vector<std::string>{" No Label"});
    EXPECT_EQ(pack.channels->getCount(), 0);
    ASSERT_EQ(pack.txbands->getCount(), 1);
    EXPECT_EQ(pack.txbands->band(0)->low, 1600000u);
    EXPECT_EQ(pack.txbands->band(0)->high, 26000000u);
    EXPECT_EQ(pack.is_marine(), 1);
}

TEST(VersionA, MergeAppendsLabelsAndShiftsTheirChannels) {
    version_A pack;
    pack.labels->append("X");
    pack.labels->append("Y");
    addChannel(pack, chan(2, 1));

    auto other = std::make_unique<version_A>();
    other->labels->append("A");
    addChannel(*other, chan(1, 0));
    addChannel(*other, chan(2, 0));  // number already in the pack: not added
    addChannel(*other, chan(3, 1));

    ScriptedDecider script;
    // Label 0 is common to both packs, so the other pack's later labels move up by 3 - 1 = 2:
    // channel 3 goes from label 1 to 3, which is "A", while channel 1 keeps label 0.
    EXPECT_EQ(pack.merge(std::move(other), script), 1);
    EXPECT_TRUE(script.shown.empty());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(labelTexts(pack), (std::vector<std::string>{" No Label", "X", "Y", "A"}));
    ASSERT_EQ(pack.channels->getCount(), 3);
    EXPECT_EQ(pack.channels->channel(0)->label, 0);
    EXPECT_EQ(pack.channels->channel(1)->label, 1);  // the pack's own channel 2
    EXPECT_EQ(pack.channels->channel(2)->label, 3);
}

TEST(VersionA, MergeThatWouldPassTheLabelLimitChangesNothing) {
    version_A pack;
    for (int i = 0; i < 60; ++i)
        pack.labels->append(("P" + std::to_string(i)).c_str());
    auto other = std::make_unique<version_A>();
    for (int i = 0; i < 40; ++i)
        other->labels->append(("O" + std::to_string(i)).c_str());
    addChannel(*other, chan(5, 3));
    ScriptedDecider script;
    // The pack holds 1 + 60 = 61 labels and 40 more would make 101. The refusal comes before the
    // first label is appended, and it keeps channel 5 out too.
    EXPECT_EQ(pack.merge(std::move(other), script), 0);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, "\x03Too many labels\n\x03Merging labels");
    EXPECT_EQ(script.shown[0].options, mfError | mfOKButton);
    EXPECT_EQ(pack.labels->getCount(), 61);
    EXPECT_EQ(pack.channels->getCount(), 0);
}

TEST(VersionA, MergeStopsAtTheChannelLimit) {
    version_A pack;
    // Leaves one free place for two new channels. This needs VA_MAX_CHANNELS to be at most 1000;
    // above that, number 1000 would already be in the pack and count as a duplicate.
    for (short n = 1; n < VA_MAX_CHANNELS; ++n)
        addChannel(pack, chan(n, 0));
    auto other = std::make_unique<version_A>();
    addChannel(*other, chan(1000, 0));
    addChannel(*other, chan(1001, 0));
    ScriptedDecider script;
    // Unlike the label limit, this one stops midway: the result is 0, yet the channel that fitted
    // stays in the pack.
    EXPECT_EQ(pack.merge(std::move(other), script), 0);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, "\x03Too many channels\n\x03Merging Channels");
    EXPECT_EQ(script.shown[0].options, mfError | mfOKButton);
    EXPECT_EQ(pack.channels->getCount(), VA_MAX_CHANNELS);
}

TEST(VersionA, MergingAPackIntoItselfLeavesItAlone) {
    version_A pack;
    addChannel(pack, chan(3, 0));
    ScriptedDecider script;
    // The pack is a local object, so merge must recognise itself and release the pointer instead
    // of letting the unique_ptr delete it.
    EXPECT_EQ(pack.merge(std::unique_ptr<e2rom>(&pack), script), 0);
    EXPECT_EQ(pack.valid(), 1);
    EXPECT_EQ(pack.channels->getCount(), 1);
    EXPECT_TRUE(script.shown.empty());
}

TEST(VersionA, APackWithoutOneOfItsPartsIsIncomplete) {
    version_A pack;
    pack.txbands.reset();
    EXPECT_EQ(pack.valid(), 0);
}

TEST(VersionA, ChannelHeaderIsAsWideAsALine) {
    EXPECT_EQ(std::strlen(version_A::channel_header), 74u);
}

TEST(VersionA, ChannelLineColumns) {
    version_A pack;
    pack.labels->append("WEATHER");
    addChannel(pack, {12, 2182000, 2182000, 0, 1, 1, opt_preprogrammed, 1});
    addChannel(pack, {491, 4146000, 0, 1, 2, 0, opt_all_modes | opt_scan | opt_low_power, 2});
    addChannel(pack, {7, 500000, 26000000, 9, 0, 3, 0, 0});  // label beyond the list
    char line[100];

    pack.ChanText(line, 1, 89);
    EXPECT_EQ(std::string(line), std::string("   12") + "  Y" + "    2182.00" + "    2182.00" +
                                     "  USB" + " " + "   No Label " + "  Marn " + "    " +
                                     "  Marine " + "  High");
    EXPECT_EQ(std::strlen(line), 74u);

    // A second frequency of 0 prints as "Disabled", and the "*" after the mode comes from
    // opt_all_modes.
    pack.ChanText(line, 2, 89);
    EXPECT_EQ(std::string(line), std::string("  491") + "   " + "    4146.00" + "   Disabled" +
                                     "   AM" + "*" + "  WEATHER   " + "       " + "  Y " +
                                     "  Selcall" + "  Low ");

    // Channel 7 was added last but has the lowest number, hence index 0. Its label 9 is past the
    // two labels held, so the default text is printed.
    pack.ChanText(line, 0, 89);
    EXPECT_EQ(std::string(line), std::string("    7") + "   " + "     500.00" + "   26000.00" +
                                     "  LSB" + " " + "   No Label " + "  User " + "    " +
                                     "  Land   " + "  High");

    // The last argument caps the text length: 5 columns of number, 3 of flag and 2 blanks of the
    // frequency make 10.
    pack.ChanText(line, 1, 10);
    EXPECT_EQ(std::string(line), "   12  Y  ");
    pack.ChanText(line, 3, 89);
    EXPECT_EQ(std::string(line), "");
}

// A pack kind that does not clear its flag before it goes.
class CarelessPack : public e2rom {
  public:
    CarelessPack() { valid_ = 1; }
    short merge(std::unique_ptr<e2rom>, Decider&) override { return 0; }
    const char* streamableName() const override { return "careless"; }
};

TEST(VersionA, DestroyingACompletePackIsReported) {
    testing::internal::CaptureStderr();
    delete new version_A;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    delete new CarelessPack;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n Cannot delete valid Frequency Pack \n");

    // With a sink installed (the program on screen), nothing goes to the terminal.
    std::string reported;
    // The sink refers to a local string, so the previous one must be put back before this test
    // returns.
    DiagnosticSink previous = setDiagnosticSink([&](const std::string& text) { reported = text; });
    testing::internal::CaptureStderr();
    delete new CarelessPack;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reported, "\n Cannot delete valid Frequency Pack \n");
    setDiagnosticSink(previous);
}

}  // namespace
