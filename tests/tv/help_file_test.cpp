// The help file format: its bytes, the topics read back, the failures of a short, damaged or
// missing file, and how a topic is laid out in lines with its cross references.
#include "tv/help_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream/fpstream.h"
#include "support/hex_bytes.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

THelpFile read(const std::vector<std::uint8_t>& bytes) {
    imemstream s(bytes);
    return THelpFile(s);
}

// One topic, "Hi Index", whose "Index" leads to itself; help context 5 shows it.
const std::string smallFile =
    "5241444845 4c501a"  // "RADHELP" 0x1A
    "0100"               // version 1
    "0100"               // one topic
    "0100"               // one index entry
    "0000"               // the index is topic 0
    "1b000000"           // 27 bytes of content
    "f2ac68bb"           // their CRC-32
    "05000000"           // context 5 -> topic 0
    "0100"               // one paragraph
    "01"
    "0800"
    "486920496e646578"  // wrapped, 8 characters, "Hi Index"
    "0100"              // one cross reference
    "0000"
    "0300"
    "0500"
    "0000";  // paragraph 0, offset 3, length 5, to topic 0

std::string compact(std::string s) {
    std::erase(s, ' ');
    return s;
}

THelpFile::Contents smallContents() {
    THelpFile::Contents c;
    THelpTopic t;
    t.paragraphs.push_back({"Hi Index", true});
    t.crossRefs.push_back({0, 3, 5, 0});
    c.topics.push_back(t);
    c.index.emplace_back(5, 0);
    c.indexTopic = 0;
    return c;
}

TEST(HelpFileTest, EncodesTheDocumentedBytes) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(THelpFile::encode(smallContents(), bytes, error)) << error;
    EXPECT_EQ(bytes, hexBytes(compact(smallFile)));
}

TEST(HelpFileTest, ReadsTopicsByHelpContext) {
    const THelpFile f = read(hexBytes(compact(smallFile)));
    ASSERT_TRUE(f.isValid()) << f.error();
    THelpTopic t = f.getTopic(5);
    t.setWidth(40);
    EXPECT_EQ(t.getLine(0), "Hi Index");
    ASSERT_EQ(t.getNumCrossRefs(), 1);
    TPoint loc;
    int length, target;
    t.getCrossRef(0, loc, length, target);
    EXPECT_EQ(loc, (TPoint{3, 0}));
    EXPECT_EQ(length, 5);
    EXPECT_EQ(target, 0);
}

TEST(HelpFileTest, ContextWithoutTopicGetsTheNoHelpTopicLeadingToTheIndex) {
    const THelpFile f = read(hexBytes(compact(smallFile)));
    THelpTopic t = f.getTopic(6);
    t.setWidth(40);
    EXPECT_EQ(t.getLine(0), "No help available in this context.");
    ASSERT_EQ(t.getNumCrossRefs(), 1);
    TPoint loc;
    int length, target;
    t.getCrossRef(0, loc, length, target);
    EXPECT_EQ(t.getLine(loc.y).substr(loc.x, length), "Help Index");
    EXPECT_EQ(target, 0);

    // Without an index there is nothing to lead to.
    THelpFile::Contents c = smallContents();
    c.indexTopic = -1;
    EXPECT_EQ(THelpFile(c).getTopic(6).getNumCrossRefs(), 0);
}

TEST(HelpFileTest, EveryShortenedFileFailsCleanly) {
    const std::vector<std::uint8_t> good = hexBytes(compact(smallFile));
    for (std::size_t n = 0; n < good.size(); ++n) {
        const THelpFile f = read({good.begin(), good.begin() + static_cast<long>(n)});
        EXPECT_FALSE(f.isValid()) << n << " bytes";
        EXPECT_NE(f.error(), "");
    }
}

TEST(HelpFileTest, DamagedFilesAreRefusedWithTheReason) {
    const std::vector<std::uint8_t> good = hexBytes(compact(smallFile));
    struct Case {
        std::size_t at;
        std::uint8_t value;
        const char* reason;
    } cases[] = {
        {0, 'X', "not a help file"},
        {8, 2, "version 2"},
        {16, 0xFF, "impossible length"},  // 0xFF..: more than any help file
        {34, 'I', "checksum"},            // "HI Index"
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        bad[c.at] = c.value;
        if (c.at == 16) bad[19] = 0xFF;
        const THelpFile f = read(bad);
        EXPECT_FALSE(f.isValid());
        EXPECT_THAT(f.error(), HasSubstr(c.reason));
    }
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_THAT(read(longer).error(), HasSubstr("after its end"));
}

TEST(HelpFileTest, ContentThatPassesTheChecksumIsStillChecked) {
    // A reference beyond its paragraph, with a checksum that matches the damage.
    std::vector<std::uint8_t> bad = hexBytes(compact(smallFile));
    bad[24 + 23] = 0x09;  // length 9 from offset 3 in "Hi Index"
    const std::uint32_t crc = helpCrc32(bad.data() + 24, bad.size() - 24);
    for (int i = 0; i < 4; ++i)
        bad[20 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    const THelpFile f = read(bad);
    EXPECT_FALSE(f.isValid());
    EXPECT_THAT(f.error(), HasSubstr("cross reference"));
}

TEST(HelpFileTest, AnyChangedByteOfTheContentIsReadSafely) {
    // Every byte of the content in turn set to 0xFF, the checksum made to fit: the reader
    // either refuses the file or reads one that holds together.
    const std::vector<std::uint8_t> good = hexBytes(compact(smallFile));
    for (std::size_t at = THelpFile::headerSize; at < good.size(); ++at) {
        std::vector<std::uint8_t> bad = good;
        bad[at] = 0xFF;
        const std::uint32_t crc = helpCrc32(bad.data() + 24, bad.size() - 24);
        for (int i = 0; i < 4; ++i)
            bad[20 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        const THelpFile f = read(bad);
        if (!f.isValid()) continue;
        THelpTopic t = f.getTopic(5);
        t.setWidth(3);
        for (int i = 0; i < t.getNumCrossRefs(); ++i) {
            TPoint loc;
            int length, target;
            t.getCrossRef(i, loc, length, target);
            EXPECT_LE(loc.x + length, static_cast<int>(t.getLine(loc.y).size())) << at;
        }
    }
}

TEST(HelpFileTest, MissingFileIsInvalid) {
    ifpstream s("/nonexistent/RADHELP.HLP");
    const THelpFile f(s);
    EXPECT_FALSE(f.isValid());
}

// The topic's lines as laid out.
std::vector<std::string> linesOf(const THelpTopic& t) {
    std::vector<std::string> lines;
    for (int i = 0; i < t.numLines(); ++i)
        lines.push_back(t.getLine(i));
    return lines;
}

TEST(HelpTopicTest, WrapsAtSpacesAndKeepsReferencesWhole) {
    THelpTopic t;
    t.paragraphs.push_back({"one two three four five six", true});
    t.paragraphs.push_back({"", true});
    t.paragraphs.push_back({" F2   New", false});
    t.paragraphs.push_back({"see the help index now", true});
    t.paragraphs.push_back({"abcdefghijklmnop", true});
    t.crossRefs.push_back({3, 8, 10, 0});  // "help index"
    t.setWidth(12);
    EXPECT_THAT(linesOf(t), ElementsAre("one two", "three four", "five six", "", " F2   New",
                                        "see the", "help index", "now", "abcdefghijkl", "mnop"));
    TPoint loc;
    int length, target;
    t.getCrossRef(0, loc, length, target);
    EXPECT_EQ(loc, (TPoint{0, 6}));
    EXPECT_EQ(length, 10);
    EXPECT_EQ(t.maxWidth(), 12);
}

TEST(HelpTopicTest, ATableRowWiderThanTheWindowGoesOnUnderItsText) {
    THelpTopic t;
    t.paragraphs.push_back({" F2   New record, from an empty or a default pack", false});
    t.paragraphs.push_back({" Escape ends it", false});
    t.paragraphs.push_back({" Alt-X ends the program and saves the settings", false});
    t.crossRefs.push_back({0, 37, 12, 3});  // "default pack"
    t.setWidth(24);
    EXPECT_THAT(linesOf(t),
                ElementsAre(" F2   New record, from", "      an empty or a", "      default pack",
                            " Escape ends it",
                            // No run of blanks to stand under: two columns in.
                            " Alt-X ends the program", "   and saves the", "   settings"));
    TPoint loc;
    int length, target;
    t.getCrossRef(0, loc, length, target);
    EXPECT_EQ(loc, (TPoint{6, 2}));
    EXPECT_EQ(length, 12);
    EXPECT_EQ(target, 3);
    EXPECT_EQ(t.maxWidth(), 23);  // no line wider than the window
}

TEST(HelpFileTest, EncodeRefusesContentsTheFormatCannotHold) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    THelpFile::Contents c = smallContents();
    c.topics[0].crossRefs[0].target = 1;
    EXPECT_FALSE(THelpFile::encode(c, bytes, error));
    c = smallContents();
    c.index.emplace_back(5, 0);  // the same context twice
    EXPECT_FALSE(THelpFile::encode(c, bytes, error));
}

}  // namespace
