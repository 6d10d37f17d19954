// The JSON form of a pack: its layout, the round trip of every shipped default pack, and the
// problems an import reports, each at its place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pack/pack_csv.h"
#include "pack/pack_file.h"
#include "pack/pack_json.h"
#include "pack/pack_values.h"
#include "stream/file_helpers.h"

namespace {

using nlohmann::ordered_json;

// Gives the bytes the object stream writes for the pack, without the mark 0x78 0x56 that a pack
// file carries at both ends; the JSON round-trip test puts it around this body before comparing.
std::vector<std::uint8_t> stored(version_A& pack) {
    omemstream os;
    os.writeObjectPointer(&pack);
    return os.bytes();
}

// The build's default pack files, found as the program finds them.
std::string shippedPack(int n) {
    // getenv gives null when the variable is unset, and a std::string must not be built from null,
    // so findDataFile gets an empty string then.
    const char* build = std::getenv("RADPACK_BINARY_DIR");
    return findDataFile("P0" + std::to_string(n) + ".D1",
                        build ? std::string(build) + "/data" : "");
}

TEST(PackJson, NewPackLayout) {
    version_A pack;
    // The whole text is compared, so key order, indentation and line breaks are pinned along with
    // the values. A new pack is not empty: it already holds label entry 0, with its leading blank,
    // and one transmit band.
    EXPECT_EQ(
        pack_to_json(pack),
        "{\n"
        "  \"version\": 49,\n"
        "  \"statics\": {\"config\": 19, \"display\": 0, \"auto_tuner\": 0, \"clarifier\": 1, "
        "\"backlight\": 1, \"mute\": 0, \"scan_rate\": 4, \"scan_dwell\": 4, "
        "\"selcall_preamble\": 6, \"ssl_level\": 3},\n"
        "  \"locks\": {\"key_locks\": 0, \"menu_locks\": 0, \"mode_locks\": 24, "
        "\"selcall_locks\": 7, \"mute_locks\": 2},\n"
        "  \"labels\": [\n"
        "    \" No Label\"\n"
        "  ],\n"
        "  \"channels\": [],\n"
        "  \"txbands\": [\n"
        "    {\"low\": 1600000, \"high\": 26000000}\n"
        "  ]\n"
        "}\n");
}

TEST(PackJson, LabelsAreUtf8InJsonAndCodePage437InThePack) {
    version_A pack;
    // Byte 0x82 is e-acute in code page 437; the same letter is the two bytes C3 A9 in UTF-8,
    // which the JSON text must hold.
    pack.labels->append("Caf\x82");
    const std::string text = pack_to_json(pack);
    EXPECT_NE(text.find("\"Caf\xC3\xA9\""), std::string::npos);
    std::vector<std::string> problems;
    std::unique_ptr<version_A> back(pack_from_json(text, problems));
    // The message after << is evaluated only when the assertion fails, so problems[0] is not
    // touched when the list is empty after a good import.
    ASSERT_NE(back, nullptr) << problems[0];
    EXPECT_STREQ(back->labels->label(1)->text, "Caf\x82");
}

TEST(PackJson, CommentsAreAllowed) {
    version_A pack;
    std::vector<std::string> problems;
    // Standard JSON has no comments, so the reader has to skip them on purpose. The newline ends
    // the comment before the opening brace.
    std::unique_ptr<version_A> back(
        pack_from_json("// why this pack is what it is\n" + pack_to_json(pack), problems));
    EXPECT_NE(back, nullptr);
}

class ShippedPacks : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // The load result is a temporary, so its pack is moved into the fixture, which owns it for
        // the whole test. The cast gives null both when nothing was loaded and when the file holds
        // another kind of pack.
        loaded = load_e2rom_file(shippedPack(GetParam()).c_str()).pack;
        pack = dynamic_cast<version_A*>(loaded.get());
        // A fatal failure in SetUp keeps the test body from running, so the tests below may use
        // pack without checking it.
        ASSERT_NE(pack, nullptr) << "build the default packs first: " << shippedPack(GetParam());
    }
    std::unique_ptr<e2rom> loaded;
    // Points into the object that loaded owns; it must not be deleted or used after loaded is
    // reset.
    version_A* pack = nullptr;
};

TEST_P(ShippedPacks, JsonRoundTripGivesTheSameFile) {
    std::vector<std::string> problems;
    std::unique_ptr<version_A> back(pack_from_json(pack_to_json(*pack), problems));
    ASSERT_NE(back, nullptr) << problems[0];
    std::ifstream shipped(shippedPack(GetParam()), std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(shipped)), {});
    // The file is rebuilt by hand as mark, body, mark. Since it is compared byte for byte with the
    // shipped file, whatever the stream writes has to survive the JSON form, not just the fields a
    // reader would look at.
    std::vector<std::uint8_t> again{0x78, 0x56};
    const std::vector<std::uint8_t> body = stored(*back);
    again.insert(again.end(), body.begin(), body.end());
    again.insert(again.end(), {0x78, 0x56});
    EXPECT_EQ(again, file);
}

TEST_P(ShippedPacks, CsvRoundTripGivesTheSameChannelsAndLabels) {
    std::vector<std::string> problems;
    std::unique_ptr<version_A> back(pack_from_csv(pack_to_csv(*pack), problems));
    ASSERT_NE(back, nullptr) << problems[0];
    // Only channels and labels are compared: the CSV form does not carry the configuration, locks
    // and transmit bands.
    EXPECT_EQ(values_of(*back).channels, values_of(*pack).channels);
    EXPECT_EQ(values_of(*back).labels, values_of(*pack).labels);
}

TEST_P(ShippedPacks, SuitTheirUse) {
    // Packs 1 and 2 are marine packs and pack 3 is not; the configuration bit and every channel's
    // type must agree with that.
    const bool marine = GetParam() != 3;
    EXPECT_EQ((pack->statics->config & cfg_marine) != 0, marine);
    // Without this an empty channel list would pass, as the loop below would check nothing.
    EXPECT_GT(pack->channels->getCount(), 0);
    for (ccIndex i = 0; i < pack->channels->getCount(); ++i) {
        const _vachan_record& c = *pack->channels->channel(i);
        if (marine)
            EXPECT_EQ(c.type, 1) << c.number;
        else
            EXPECT_NE(c.type, 1) << c.number;
        EXPECT_EQ(pack->txbands->valid_TX(c.tx_freq), 1) << "channel " << c.number;
        // Position 0 is the \" No Label\" entry, so a shipped channel needs a position above it.
        EXPECT_GT(c.label, 0) << c.number;
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultPacks, ShippedPacks, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "P0" + std::to_string(info.param); });

// One import case: change edits the JSON of a valid pack, and problems is the exact list expected,
// in order. An empty list means that the import must succeed. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct JsonCase {
    const char* name;
    std::function<void(ordered_json&)> change;
    std::vector<std::string> problems;
};

// A new pack with one channel and two labels, then the case's change.
std::string source(const JsonCase& c) {
    version_A pack;
    pack.labels->append("BASE");
    pack.channels->insert(std::make_unique<_vachan_record>(
        _vachan_record{5, 4125000, 4125000, 1, 1, 0, opt_scan, 1}));
    // ordered_json keeps the keys in the order of the text, so the edited source still has the
    // layout of an export apart from the change.
    ordered_json j = ordered_json::parse(pack_to_json(pack));
    c.change(j);
    return j.dump();
}

class JsonImport : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonImport, ProblemsReportedAtTheirPlace) {
    std::vector<std::string> problems;
    std::unique_ptr<version_A> pack(pack_from_json(source(GetParam()), problems));
    EXPECT_EQ(problems, GetParam().problems);
    // Ties the two results together: a pack comes back exactly when no problem is expected, so an
    // import with problems never yields a partly filled pack in these cases.
    EXPECT_EQ(pack == nullptr, !GetParam().problems.empty());
}

// A valid channel to append, differing from others by its number. The frequencies are long long so
// that a case may pass values beyond an int. The braces become a JSON object because each element
// is a pair that starts with a string.
ordered_json channel(int number, long long rx = 4125000, long long tx = 4125000) {
    return {{"number", number}, {"rx_freq", rx}, {"tx_freq", tx}, {"label", 0},
            {"mode", 1},        {"alarm", 0},    {"options", 0},  {"type", 1}};
}

// Each case starts from the pack of source(): channel 5 at channels[0], labels at 0 and 1, one
// band. Values are picked near a limit where possible; 70005 is far off, but cut to 16 bits it
// would become 4469 and pass as a channel number.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonImport,
    ::testing::Values(
        JsonCase{"Unchanged", [](ordered_json&) {}, {}},
        JsonCase{"ReceiveOnlyAndTouchingBands",
                 [](ordered_json& j) {
                     // A transmit frequency of 0 means receive only and is exempt from the lower
                     // limit of 1600.00 kHz. The two bands share the edge 3000000, which does not
                     // count as an overlap.
                     j["channels"][0]["tx_freq"] = 0;
                     j["txbands"] = {{{"low", 2000000}, {"high", 3000000}},
                                     {{"low", 3000000}, {"high", 4000000}}};
                 },
                 {}},
        JsonCase{"ChannelValues",
                 [](ordered_json& j) {
                     // Every field is wrong at once, which shows that the import collects problems
                     // instead of stopping at the first. Most values are one step past the limit,
                     // such as options 16, the first bit above 0x000F. The transmit value 1000.00
                     // kHz would be allowed for receiving, where the limit is 500.00.
                     j["channels"][0] = {{"number", 0},        {"rx_freq", 27000000},
                                         {"tx_freq", 1000000}, {"label", 32768},
                                         {"mode", 3},          {"alarm", 4},
                                         {"options", 16},      {"type", -1}};
                 },
                 {"channels[0].number: 0 is outside 1..9999",
                  "channels[0].rx_freq: 27000.00 kHz is outside 500.00..26000.00 kHz",
                  "channels[0].tx_freq: 1000.00 kHz is outside 1600.00..26000.00 kHz (0 = receive "
                  "only)",
                  "channels[0].label: 32768 is outside -32768..32767",
                  "channels[0].mode: 3 is outside 0..2", "channels[0].alarm: 4 is outside 0..3",
                  "channels[0].options: 16 sets bits that have no meaning (only 0x000F may be set)",
                  "channels[0].type: -1 is outside 0..2"}},
        JsonCase{"LabelPositionsBeyondTheListAreKept",
                 [](ordered_json& j) {
                     j["channels"][0]["label"] = 128;  // a received channel without a label
                     j["channels"].push_back(channel(7));
                     // Neither 128 nor -1 names one of the two labels, yet both pass: the position
                     // is checked against -32768..32767, not against the length of the list.
                     j["channels"][1]["label"] = -1;
                 },
                 {}},
        JsonCase{"FrequencyOffTheTenHertzSteps",
                 [](ordered_json& j) {
                     // Both values lie inside their ranges, so only the step is wrong. They are
                     // reported in Hz because kHz with two decimals could not show the last digit.
                     j["channels"][0]["rx_freq"] = 2182005;
                     j["txbands"][0]["low"] = 1600001;
                 },
                 {"channels[0].rx_freq: 2182005 Hz is not on a 10 Hz step",
                  "txbands[0].low: 1600001 Hz is not on a 10 Hz step"}},
        JsonCase{"NumberTooBigForTheField",
                 [](ordered_json& j) { j["channels"][0]["number"] = 70005; },
                 {"channels[0].number: 70005 is outside 1..9999"}},
        JsonCase{"DuplicateChannelNumber",
                 [](ordered_json& j) {
                     j["channels"].push_back(channel(7));
                     // The list is now 5, 7, 5. The later entry is the one reported, and the
                     // message points back to the first.
                     j["channels"].push_back(channel(5));
                 },
                 {"channels[2].number: channel 5 is also at channels[0]"}},
        JsonCase{"TooManyChannels",
                 [](ordered_json& j) {
                     // The base channel 5 is dropped first, as it would clash with the 5 made by
                     // the loop. Number 501 lands at index 500, the first one over the limit.
                     j["channels"] = ordered_json::array();
                     for (int n = 1; n <= 501; ++n)
                         j["channels"].push_back(channel(n));
                 },
                 {"channels[500]: more than 500 channels"}},
        JsonCase{"Labels",
                 [](ordered_json& j) {
                     // \"base\" brings no problem, so labels are compared with regard to case.
                     // Entry 0 counts as well: its text may not appear a second time.
                     j["labels"] = {" No Label", "BASE",      "ELEVENCHARS",
                                    "BASE",      " No Label", "base"};
                 },
                 {"labels[2]: \"ELEVENCHARS\" is longer than 10 characters",
                  "labels[3]: \"BASE\" is also at labels[1]",
                  "labels[4]: \" No Label\" is also at labels[0]"}},
        JsonCase{"LabelEntryZero",
                 [](ordered_json& j) {
                     // The leading blank is missing, and entry 0 must match exactly.
                     j["labels"] = {"No Label", "BASE"};
                 },
                 {"labels[0]: entry 0 must be \" No Label\""}},
        JsonCase{"NoLabels",
                 [](ordered_json& j) {
                     j["labels"] = ordered_json::array();
                     j["channels"] = ordered_json::array();
                 },
                 {"labels: entry 0 \" No Label\" is missing"}},
        JsonCase{"TooManyLabels",
                 [](ordered_json& j) {
                     // Two labels are there already, so 99 more fill positions 2 to 100. Positions
                     // 1 to 99 are allowed, which leaves 100 as the first excess.
                     for (int i = 0; i < 99; ++i)
                         j["labels"].push_back("L" + std::to_string(i));
                 },
                 {"labels[100]: more than 99 labels besides entry 0"}},
        JsonCase{
            "LabelTextProblems",
            [](ordered_json& j) {
                j["labels"][1] = 7;
                // The euro sign, U+20AC, is not in code page 437. The blank after \\xAC ends the
                // escape; an e in its place would be read as another hex digit.
                j["labels"].push_back("\xE2\x82\xAC uro");
            },
            {"labels[1]: must be a text",
             "labels[2]: \"\xE2\x82\xAC uro\" has a character the radio cannot show (U+20AC)"}},
        JsonCase{"Bands",
                 [](ordered_json& j) {
                     // Problems within a band come first, then overlaps, each later band against
                     // the earlier ones. Band 3 covers the rest, so it is reported three times,
                     // even against band 0, whose edges are reversed.
                     j["txbands"] = {{{"low", 5000000}, {"high", 4000000}},
                                     {{"low", 2000000}, {"high", 3000000}},
                                     {{"low", 2500000}, {"high", 2600000}},
                                     {{"low", 1000000}, {"high", 30000000}}};
                 },
                 {"txbands[0]: low edge 5000.00 kHz is above high edge 4000.00 kHz",
                  "txbands[3].low: 1000.00 kHz is outside 1600.00..26000.00 kHz",
                  "txbands[3].high: 30000.00 kHz is outside 1600.00..26000.00 kHz",
                  "txbands[2]: overlaps txbands[1]", "txbands[3]: overlaps txbands[0]",
                  "txbands[3]: overlaps txbands[1]", "txbands[3]: overlaps txbands[2]"}},
        JsonCase{"BandsWithTheSameLowEdge",
                 [](ordered_json& j) {
                     // A band with equal edges is valid by itself. Two such bands at one point
                     // overlap, although a strict test of low below high would find nothing
                     // shared; this is what sets them apart from bands that merely touch.
                     j["txbands"] = {{{"low", 2000000}, {"high", 2000000}},
                                     {{"low", 2000000}, {"high", 2000000}}};
                 },
                 {"txbands[1]: overlaps txbands[0]"}},
        JsonCase{"TooManyBands",
                 [](ordered_json& j) {
                     j["txbands"] = ordered_json::array();
                     // Bands are 50 kHz wide with 50 kHz between them, the last being 3200000 to
                     // 3250000, so the count is the one thing wrong.
                     for (int i = 0; i < 13; ++i)
                         j["txbands"].push_back(
                             {{"low", 2000000 + 100000 * i}, {"high", 2050000 + 100000 * i}});
                 },
                 {"txbands[12]: more than 12 transmit bands"}},
        JsonCase{
            "StaticsAndLocks",
            [](ordered_json& j) {
                // Bit 8 is the first above the mask 0x00FF, and 0x2000 below is the first above
                // 0x1FFF. The values for ssl_level, key_locks and mute_locks are not in the
                // expected list, so they must be accepted.
                j["statics"]["config"] = 0x100;
                j["statics"]["scan_rate"] = 0;
                j["statics"]["scan_dwell"] = 11;
                j["statics"]["ssl_level"] = 10;
                j["locks"]["key_locks"] = 0xC000;  // as a radio may send them
                j["locks"]["menu_locks"] = 0x2000;
                j["locks"]["mute_locks"] = 3;
            },
            {"statics.config: 256 sets bits that have no meaning (only 0x00FF may be set)",
             "statics.scan_rate: 0 is outside 1..8", "statics.scan_dwell: 11 is outside 1..10",
             "locks.menu_locks: 8192 sets bits that have no meaning (only 0x1FFF may be set)"}},
        JsonCase{"Version",
                 [](ordered_json& j) { j["version"] = 50; },
                 {"version: 50 is not a pack kind this program knows (49)"}},
        JsonCase{"Form",
                 [](ordered_json& j) {
                     j["notes"] = "x";
                     j.erase("locks");
                     j["statics"]["mute"] = "1";
                     j["statics"]["extra"] = 1;
                     j["channels"][0].erase("type");
                     j["channels"][0]["rx_freq"] = 4125000.5;
                     j["channels"].push_back(5);
                     // With a single pair in the braces this becomes the object {\"low\": 1}, not
                     // an array holding a band, hence the last expected message.
                     j["txbands"] = {{"low", 1}};
                 },
                 {"locks: missing", "notes: unknown field", "statics.mute: must be a whole number",
                  "statics.extra: unknown field", "channels[0].rx_freq: must be a whole number",
                  "channels[0].type: missing", "channels[1]: must be an object",
                  "txbands: must be an array"}}),
    [](const ::testing::TestParamInfo<JsonCase>& info) { return std::string(info.param.name); });

TEST(PackJsonText, NotJsonOrNotAnObject) {
    std::vector<std::string> problems;
    // The text is 15 characters long, so the reader meets the end of the input at column 16.
    EXPECT_EQ(pack_from_json("{\"version\": 49,", problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    // Tests the start of the message; the rest is the JSON library's own wording and is left open.
    EXPECT_EQ(problems[0].rfind("not valid JSON: parse error at line 1, column 16", 0), 0u)
        << problems[0];
    problems.clear();
    EXPECT_EQ(pack_from_json("[1, 2]", problems), nullptr);
    EXPECT_EQ(problems, std::vector<std::string>{"the pack: must be a JSON object"});
}

// Numbers beyond what the reader can hold are reported with their place, as typed (shortened).
TEST(PackJsonText, NumbersOutOfRangeAreReportedAtTheirPlace) {
    // In the first case 12 characters precede the number, which puts it at column 13. 1e400
    // exceeds a double and stops the parser, while 18446744073709551615 still fits an unsigned
    // 64-bit integer, so it is the import that rejects it, by field name.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"{\"version\": 1e400}", "number out of range at line 1, column 13: 1e400"},
        {"{\"version\": " + std::string(5000, '9') + "}",
         "number out of range at line 1, column 13: 99999999999999999999... (5000 characters)"},
        {"{\"version\": 49,\n  \"notes\": -1e999}",
         "number out of range at line 2, column 12: -1e999"},
        {"{\"version\": 18446744073709551615}", "version: 18446744073709551615 is out of range"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(pack_from_json(c.text, problems), nullptr);
        ASSERT_FALSE(problems.empty());
        // Looks at the last problem and leaves open whether others come before it. The assertion
        // above is needed because back() on an empty vector is undefined.
        EXPECT_EQ(problems.back(), c.problem);
    }
}

TEST(PackJsonText, ByteOrderMarkIsSkipped) {
    version_A pack;
    std::vector<std::string> problems;
    std::unique_ptr<version_A> back(pack_from_json("\xEF\xBB\xBF" + pack_to_json(pack), problems));
    EXPECT_NE(back, nullptr);
    EXPECT_TRUE(problems.empty());
}

TEST(PackJsonText, KeysGivenTwiceAreReported) {
    version_A pack;
    std::string text = pack_to_json(pack);
    // The text is edited because a parsed object keeps one value per key and could not show the
    // repeat. The replaced piece, key and value, is exactly 14 characters long.
    text.replace(text.find("\"low\": 1600000"), 14, "\"low\": 1600000, \"low\": 2000000");
    std::vector<std::string> problems;
    EXPECT_EQ(pack_from_json(text, problems), nullptr);
    EXPECT_EQ(problems, std::vector<std::string>{"txbands[0].low: given more than once"});
}

}  // namespace
