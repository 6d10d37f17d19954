// Transmit bands: their order, the transmit check, and the band rules (swap, equal edges,
// merge with consent) as one table of cases with the user's answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pack/band_list.h"
#include "support/scripted_decider.h"

namespace {

using Band = std::pair<ulong32, ulong32>;

// insert() returns a negative value for a band it refuses, so a case whose list repeats a low edge
// fails here. The ASSERT leaves only this helper; the test itself goes on.
void fill(VATXBands_List& list, const std::vector<Band>& bands) {
    for (auto [low, high] : bands)
        ASSERT_GE(list.insert(std::make_unique<vatxband_record_>(vatxband_record_{low, high})), 0);
}

// Copies the edges in list order, so that whole lists can be compared in one line and a failure
// prints them.
std::vector<Band> bandsOf(const VATXBands_List& list) {
    std::vector<Band> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.emplace_back(list.band(i)->low, list.band(i)->high);
    return out;
}

// The questions valid_band() can put to the user. A case lists them in the order they are
// expected, and asked() turns each into its text and buttons.
enum Question { Equal, Swap, Merge };

struct Asked {
    // Without the centring marks: it is compared with texts(), while shown[i].text still has them.
    std::string text;
    ushort options;
};

Asked asked(Question q) {
    switch (q) {
        case Equal:
            return {
                "The low band frequency is the same\nas the high band frequency.\n"
                "Add to passbands ?",
                mfWarning | mfYesButton | mfNoButton};
        // Only an OK button: the user is told of the swap and cannot decline it.
        case Swap:
            return {
                "The low band frequency is the higher\nthan the high band frequency.\n"
                "Frequencies will be swapped.",
                mfInformation | mfOKButton};
        // Three answers, and No and Cancel are kept apart: valid_band() hands back cmNo or
        // cmCancel, and in both cases band and list stay as they were.
        case Merge:
            return {"The new band conflicts with an existing band.\n Combine / merge bands ?",
                    mfError | mfYesButton | mfNoButton | mfCancelButton};
    }
    // Reached only with a value outside the enum; its empty text would match no question.
    return {};
}

// One call of valid_band(): the list and band before it, the user's answers, and the questions,
// result, band and list expected after it.
struct BandCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char* name;
    std::vector<Band> list;
    Band band;
    // One for each entry in `questions`, in the same order; both are empty where the band is taken
    // without asking.
    std::vector<ushort> answers;
    std::vector<Question> questions;
    ushort result;
    Band bandAfter;
    // The new band itself is not in here even after cmYes: valid_band() takes the merged bands out
    // and widens the band, but does not insert it.
    std::vector<Band> listAfter;
};

class BandRules : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandRules, ClassifySwapAndMerge) {
    const BandCase& c = GetParam();
    VATXBands_List list(12, 12);
    fill(list, c.list);
    // A copy, because valid_band() changes the band in place and the case is const.
    vatxband_record_ band{c.band.first, c.band.second};
    ScriptedDecider script(c.answers);

    EXPECT_EQ(list.valid_band(&band, script), c.result);

    // Must be an ASSERT: the loop below indexes shown and texts() by the number of expected
    // questions. It also catches a question too many, such as a second merge question for a second
    // overlapped band.
    ASSERT_EQ(script.shown.size(), c.questions.size());
    for (std::size_t i = 0; i < c.questions.size(); ++i) {
        const Asked want = asked(c.questions[i]);
        EXPECT_EQ(script.texts()[i], want.text);
        EXPECT_EQ(script.shown[i].options, want.options);
        // Every line is centred.
        for (std::size_t p = 0; p < script.shown[i].text.size(); ++p)
            if (p == 0 || script.shown[i].text[p - 1] == '\n') {
                EXPECT_EQ(script.shown[i].text[p], '\x03');
            }
    }
    // Checked after refusals too, where the band must have kept its edges, apart from a swap
    // already made.
    EXPECT_EQ(Band(band.low, band.high), c.bandAfter);
    EXPECT_EQ(bandsOf(list), c.listAfter);
}

constexpr ulong32 M = 1000000;

// A merge takes the lower low edge and the higher high edge: 3-5 M over 2-4 M gives 2-5 M, and the
// old band leaves the list. With 2-3 M and 5-6 M listed, 2.5-5.5 M meets both and gives 2-6 M
// after a single question. A shared edge is no overlap, so 3-4 M beside 2-3 M raises no question.
// Reversed edges are swapped before overlaps are looked for: 8-4 M becomes 4-8 M, which then
// merges with 7-9 M into 4-9 M.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandRules,
    ::testing::Values(
        BandCase{"OverTheTop",
                 {{2 * M, 4 * M}},
                 {3 * M, 5 * M},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {2 * M, 5 * M},
                 {}},
        BandCase{"OverTheBottom",
                 {{2 * M, 4 * M}},
                 {1 * M, 3 * M},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {1 * M, 4 * M},
                 {}},
        BandCase{"Covering",
                 {{3 * M, 4 * M}},
                 {2 * M, 6 * M},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {2 * M, 6 * M},
                 {}},
        BandCase{"Inside",
                 {{2 * M, 6 * M}},
                 {3 * M, 4 * M},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {2 * M, 6 * M},
                 {}},
        BandCase{"EqualToExisting",
                 {{2 * M, 4 * M}},
                 {2 * M, 4 * M},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {2 * M, 4 * M},
                 {}},
        BandCase{"TwoBandsOneQuestion",
                 {{2 * M, 3 * M}, {5 * M, 6 * M}},
                 {2500000, 5500000},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {2 * M, 6 * M},
                 {}},
        // The band after a removed one moves into its place and is met by the next pass.
        BandCase{"SkippedBandMergedInNextPass",
                 {{2 * M, 3 * M}, {3500000, 4 * M}, {5 * M, 6 * M}},
                 {2500000, 5500000},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {2 * M, 6 * M},
                 {}},
        BandCase{"OnlyOverlappedBandsGo",
                 {{1 * M, 2 * M}, {3 * M, 4 * M}, {6 * M, 7 * M}},
                 {2500000, 3500000},
                 {cmYes},
                 {Merge},
                 cmYes,
                 {2500000, 4 * M},
                 {{1 * M, 2 * M}, {6 * M, 7 * M}}},
        BandCase{"TouchingAboveIsKept",
                 {{2 * M, 3 * M}},
                 {3 * M, 4 * M},
                 {},
                 {},
                 cmYes,
                 {3 * M, 4 * M},
                 {{2 * M, 3 * M}}},
        BandCase{"TouchingBelowIsKept",
                 {{3 * M, 4 * M}},
                 {2 * M, 3 * M},
                 {},
                 {},
                 cmYes,
                 {2 * M, 3 * M},
                 {{3 * M, 4 * M}}},
        BandCase{"ClearOfOthers",
                 {{2 * M, 3 * M}, {7 * M, 8 * M}},
                 {4 * M, 5 * M},
                 {},
                 {},
                 cmYes,
                 {4 * M, 5 * M},
                 {{2 * M, 3 * M}, {7 * M, 8 * M}}},
        BandCase{
            "ReversedEdgesSwapped", {}, {8 * M, 4 * M}, {cmOK}, {Swap}, cmYes, {4 * M, 8 * M}, {}},
        BandCase{"SwappedThenMerged",
                 {{7 * M, 9 * M}},
                 {8 * M, 4 * M},
                 {cmOK, cmYes},
                 {Swap, Merge},
                 cmYes,
                 {4 * M, 9 * M},
                 {}},
        BandCase{
            "EqualEdgesDeclined", {}, {5 * M, 5 * M}, {cmNo}, {Equal}, cmNo, {5 * M, 5 * M}, {}},
        BandCase{
            "EqualEdgesAccepted", {}, {5 * M, 5 * M}, {cmYes}, {Equal}, cmYes, {5 * M, 5 * M}, {}},
        BandCase{"MergeDeclined",
                 {{2 * M, 4 * M}},
                 {3 * M, 5 * M},
                 {cmNo},
                 {Merge},
                 cmNo,
                 {3 * M, 5 * M},
                 {{2 * M, 4 * M}}},
        BandCase{"MergeCancelled",
                 {{2 * M, 3 * M}, {5 * M, 6 * M}},
                 {2500000, 5500000},
                 {cmCancel},
                 {Merge},
                 cmCancel,
                 {2500000, 5500000},
                 {{2 * M, 3 * M}, {5 * M, 6 * M}}}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST(BandList, KeptInOrderOfUpperEdgeAndEqualLowEdgesRefused) {
    VATXBands_List list(12, 12);
    fill(list, {{5 * M, 6 * M}, {1 * M, 2 * M}, {3 * M, 4 * M}});
    EXPECT_EQ(bandsOf(list), (std::vector<Band>{{1 * M, 2 * M}, {3 * M, 4 * M}, {5 * M, 6 * M}}));
    // Refused for its low edge alone: 3 M is taken by the band 3-4 M, although the upper edge 9 M
    // is new. The -1 is what fill() would stop at.
    EXPECT_EQ(list.insert(std::make_unique<vatxband_record_>(vatxband_record_{3 * M, 9 * M})), -1);
    EXPECT_EQ(list.getCount(), 3);
}

TEST(BandList, TransmitFrequencyCheck) {
    VATXBands_List empty(12, 12);
    // Frequency 0 passes even with no bands at all, while any other frequency needs a band that
    // holds it.
    EXPECT_EQ(empty.valid_TX(0), 1);
    EXPECT_EQ(empty.valid_TX(2 * M), 0);

    VATXBands_List list(12, 12);
    fill(list, {{2 * M, 3 * M}, {5 * M, 6 * M}});
    EXPECT_EQ(list.valid_TX(0), 1);
    // Both edges belong to the band: 2 M and 3 M pass, and 10 below or above them fails.
    EXPECT_EQ(list.valid_TX(2 * M), 1);
    EXPECT_EQ(list.valid_TX(3 * M), 1);
    // Lies in the second band only, so the check must look beyond the first.
    EXPECT_EQ(list.valid_TX(5500000), 1);
    EXPECT_EQ(list.valid_TX(3 * M + 10), 0);
    EXPECT_EQ(list.valid_TX(2 * M - 10), 0);
}

}  // namespace
