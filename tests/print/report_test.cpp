// The configuration report: its bytes for a shipped pack, its pages and page breaks, the texts
// of values outside their tables, and a report cut short by a failing write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "print/va_report.h"
#include "print_fixture.h"
#include "stream/file_helpers.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<version_A> shippedPack(int n) {
    const char* build = std::getenv("RADPACK_BINARY_DIR");
    const std::string file =
        findDataFile("P0" + std::to_string(n) + ".D1", build ? std::string(build) + "/data" : "");
    PackLoadResult loaded = load_e2rom_file(file.c_str());
    if (!loaded.ok()) return nullptr;
    return std::unique_ptr<version_A>(dynamic_cast<version_A*>(loaded.pack.release()));
}

std::string report(const version_A& pack, int lines, const _dbase_record& rec = reportRecord()) {
    MemoryOutput out;
    EXPECT_EQ(print(pack, rec, out, lines), 1);
    return out.bytes;
}

// A pack with `n` channels numbered from 1, without labels.
std::unique_ptr<version_A> packWithChannels(int n) {
    auto pack = std::make_unique<version_A>();
    for (int i = 1; i <= n; ++i)
        pack->channels->insert(std::make_unique<_vachan_record>(_vachan_record{
            .number = static_cast<short>(i),
            .rx_freq = 2000000 + static_cast<ulong32>(i) * 1000,
            .tx_freq = 2000000 + static_cast<ulong32>(i) * 1000,
            .label = 0,
            .mode = 1,
            .alarm = 0,
            .options = 0,
            .type = 1,
        }));
    return pack;
}

// The line of `bytes` that begins with `start` (after its leading blanks), or "".
std::string lineStarting(const std::string& bytes, const std::string& start) {
    for (const auto& page : reportPages(bytes))
        for (const auto& line : page) {
            const auto first = line.find_first_not_of(' ');
            if (first != std::string::npos && line.compare(first, start.size(), start) == 0)
                return line;
        }
    return {};
}

// The value of the configuration row `label` (label from column 7, full stops to column 50).
std::string configValue(const std::string& bytes, const std::string& label) {
    for (const auto& page : reportPages(bytes))
        for (const auto& line : page)
            if (line.size() >= 50 && line.compare(7, label.size(), label) == 0 &&
                line.find_first_not_of('.', 7 + label.size()) == 50)
                return line.substr(50);
    return "<no row " + label + ">";
}

// The reviewed report of the shipped ITU Marine pack at 66 lines a page. Set
// RADPACK_UPDATE_GOLDEN=1 to write it anew (and review the difference line by line).
TEST(Report, ShippedPackAtSixtySixLinesMatchesTheReviewedReport) {
    UtcZone utc;
    auto pack = shippedPack(1);
    ASSERT_NE(pack, nullptr);
    const std::string bytes = report(*pack, 66);
    const fs::path golden =
        fs::path(std::getenv("RADPACK_SOURCE_DIR") ? std::getenv("RADPACK_SOURCE_DIR") : "..") /
        "tests/print/p01_66_lines.prn";
    if (std::getenv("RADPACK_UPDATE_GOLDEN")) writeFile(golden, bytes);
    EXPECT_EQ(bytes, fileText(golden));
}

// Every page holds the lines the page length gives; the configuration part fits on the first
// page at 66 lines, and the channel table begins on a new page.
TEST(Report, PagesHoldTheirLengthInLines) {
    UtcZone utc;
    auto pack = shippedPack(1);
    ASSERT_NE(pack, nullptr);
    const int channels = pack->channels->getCount();
    ASSERT_GT(channels, 120);

    const auto pages66 = reportPages(report(*pack, 66));
    EXPECT_EQ(pages66[0].size(), 65u);  // the opening empty line and 64 counted lines
    EXPECT_EQ(pages66[0][0], "");
    EXPECT_EQ(pages66[0][64], doubleRule);
    for (std::size_t p = 1; p + 1 < pages66.size() - 1; ++p)
        EXPECT_EQ(pages66[p].size(), 64u);
    EXPECT_EQ(pages66.size(), 2 + (channels + 59) / 60);  // 60 channels a page, the last page
    EXPECT_TRUE(pages66.back().size() == 1 && pages66.back()[0].empty());

    const auto pages10 = reportPages(report(*pack, 10));
    // 65 lines of configuration: six full pages and five lines.
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(pages10[p].size(), 10u) << "page " << p;
    EXPECT_EQ(pages10[6].size(), 5u);
    EXPECT_EQ(pages10[7].size(), 8u);  // rule, heading, rule, four channels, rule
    EXPECT_EQ(pages10[7][0], singleRule);
    EXPECT_EQ(pages10[7][1], version_A::channel_header);
    EXPECT_EQ(pages10[7][2], singleRule);
    EXPECT_EQ(pages10[7][7], singleRule);
    EXPECT_EQ(pages10.size(), 7 + (channels + 3) / 4 + 1);
}

// Lines per page 0, and a value below 10 from a damaged desktop file, print the whole report
// with only the breaks before the channel table and at the end.
TEST(Report, NoPageLengthBreaksOnlyBeforeTheChannelsAndAtTheEnd) {
    UtcZone utc;
    auto pack = packWithChannels(150);
    const std::string none = report(*pack, 0);
    const auto pages = reportPages(none);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 65u);
    EXPECT_EQ(pages[1].size(), 3u + 150u + 1u);  // rule, heading, rule, the channels, last rule
    EXPECT_TRUE(none.ends_with(singleRule + "\x0C\r\n"));
    for (int lines : {1, 5, 9})
        EXPECT_EQ(report(*pack, lines), none) << lines;
    EXPECT_NE(report(*pack, 10), none);
}

// A page of the channel table is closed by a rule when one line remains; the next channel
// begins a new page. When the last channel filled the page, the report ends with an empty line
// that carries the form feed.
TEST(Report, ChannelTableSpansPages) {
    UtcZone utc;
    struct Case {
        int lines, channels;
        std::string ending;
    } cases[] = {
        {66, 61, singleRule + "\x0C\r\n"},
        {66, 60, singleRule + "\r\n\x0C\r\n"},
        {10, 4, singleRule + "\r\n\x0C\r\n"},
        {10, 5, singleRule + "\x0C\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.channels << " channels");
        auto pack = packWithChannels(c.channels);
        const std::string bytes = report(*pack, c.lines);
        EXPECT_TRUE(bytes.ends_with(c.ending));
        const auto pages = reportPages(bytes);
        const std::size_t rowsPerPage = c.lines - 6;
        const std::size_t firstChannelPage = c.lines == 66 ? 1 : 7;
        const auto& full = pages[firstChannelPage];
        ASSERT_EQ(full.size(), static_cast<std::size_t>(c.lines - 2));
        EXPECT_EQ(full[0], singleRule);
        EXPECT_EQ(full[2], singleRule);
        EXPECT_EQ(full[3].substr(0, 5), "    1");
        EXPECT_EQ(full[3 + rowsPerPage - 1].substr(0, 5),
                  (rowsPerPage < 10 ? "    " : "   ") + std::to_string(rowsPerPage));
        EXPECT_EQ(full.back(), singleRule);
        if (static_cast<std::size_t>(c.channels) > rowsPerPage) {
            const auto& next = pages[firstChannelPage + 1];
            ASSERT_EQ(next.size(), 5u);  // rule, heading, rule, the one channel, last rule
            EXPECT_EQ(next[1], version_A::channel_header);
        }
    }
}

// A new pack: no channels, and the configuration block's defaults as the report prints them.
TEST(Report, NewPackWithoutChannels) {
    UtcZone utc;
    version_A pack;
    const std::string bytes = report(pack, 66);
    EXPECT_TRUE(bytes.ends_with(doubleRule + "\r\n\x0C" + singleRule +
                                "\r\n       NO CHANNELS CONFIGURED\r\n" + singleRule + "\x0C\r\n"));
    const std::pair<const char*, const char*> defaults[] = {
        {"TX FREQUENCY PROGRAMMING", "Enabled"},
        {"PROGRAMMING OF PRE-PROGRAMMED CHANNELS", "Enabled"},
        {"MARINE OR LAND RADIO", "Land"},
        {"CLARIFIER LIMIT", "50Hz"},
        {"AUTOMATIC TUNING", "Off"},
        {"NOISE BLANKER", "On"},
        {"SCRAMBLER", "Off"},
        {"POWER SETTING", "High"},
        {"EXTERNAL ALARM", "Latched"},
    };
    for (const auto& [label, value] : defaults)
        EXPECT_EQ(configValue(bytes, label), value);
    EXPECT_EQ(lineStarting(bytes, "RX DISPLAY"),
              "       RX DISPLAY.......Normal               TX DISPLAY....Normal");
}

// Values outside a table print "?" (never a text read from beyond it); the texts with an "any
// other" entry print that one.
TEST(Report, ValuesOutsideTheirTables) {
    UtcZone utc;
    version_A pack;
    _dbase_record rec = reportRecord();
    const auto optionPack = [&](int version) {
        rec.version = static_cast<std::uint8_t>(version);
        const std::string line = lineStarting(report(pack, 66, rec), "OPTION PACK:");
        return line.substr(14, line.find("  ", 14) - 14);
    };
    EXPECT_EQ(optionPack(0x50), "Unknown");
    EXPECT_EQ(optionPack(0x58), "8 = Computer Control");
    for (int nibble = 9; nibble <= 15; ++nibble)
        EXPECT_EQ(optionPack(0x50 | nibble), "?");
    rec.version = 0xF3;
    EXPECT_EQ(lineStarting(report(pack, 66, rec), "HALDREN"),
              "               HALDREN 8150 RADIO CONFIGURATION           VERSION 1");

    struct Case {
        short _vastatics_record::*field;
        short value;
        const char* label;
        const char* text;
    } cases[] = {
        {&_vastatics_record::scan_rate, 0, "SCAN RATE", "?"},
        {&_vastatics_record::scan_rate, 9, "SCAN RATE", "?"},
        {&_vastatics_record::scan_rate, 8, "SCAN RATE", "5 sec"},
        {&_vastatics_record::scan_dwell, 11, "SCAN DWELL", "?"},
        {&_vastatics_record::scan_dwell, -1, "SCAN DWELL", "?"},
        {&_vastatics_record::selcall_preamble, 10, "SELCALL PREAMBLE", "10 secs"},
        {&_vastatics_record::selcall_preamble, 0, "SELCALL PREAMBLE", "?"},
        {&_vastatics_record::clarifier, 4, "CLARIFIER LIMIT", "Fixed - no clarifier"},
        {&_vastatics_record::backlight, -3, "BACKLIGHT", "Always OFF"},
        {&_vastatics_record::auto_tuner, 3, "AUTO TUNER", "Base Station type"},
        {&_vastatics_record::mute, 200, "MUTE SETTING", "No mute"},
        {&_vastatics_record::ssl_level, -7, "SSL MUTE SETTING", "-7 Boxes"},
    };
    for (const Case& c : cases) {
        version_A odd;
        (*odd.statics).*c.field = c.value;
        EXPECT_EQ(configValue(report(odd, 66), c.label), c.text) << c.value;
    }
}

// Dates in local time with a two-digit year; names and labels as stored, control bytes blank.
TEST(Report, DatesNamesAndLabels) {
    UtcZone utc;
    version_A pack;
    _dbase_record rec = reportRecord();
    rec.created = 946684800;  // 1 Jan 2000
    rec.modified = -1;        // 31 Dec 1969, a time before 1970
    std::memcpy(rec.client,
                "AB\x07"
                "C\x7F\x81\xC4Z",
                9);
    const std::string bytes = report(pack, 66, rec);
    EXPECT_TRUE(
        lineStarting(bytes, "SELCALL IDENTIFICATION:").ends_with("DATE CREATED:  1 Jan 00"));
    EXPECT_TRUE(lineStarting(bytes, "OPTION PACK:").ends_with("LAST MODIFIED: 31 Dec 69"));
    EXPECT_EQ(lineStarting(bytes, "CLIENT:"),
              " CLIENT: AB C \x81\xC4Z" + std::string(22 + 1 + 8, ' ') + " RADIO SERIAL: 00123");
    EXPECT_EQ(lineStarting(report(pack, 66), "SELCALL IDENTIFICATION:"),
              " SELCALL IDENTIFICATION: 4567                    DATE CREATED:  7 Mar 05");

    // A client field of 30 bytes without its end is printed with its 30 bytes, no more.
    std::memset(rec.client, 'W', sizeof rec.client);
    EXPECT_EQ(lineStarting(report(pack, 66, rec), "CLIENT:").substr(9, 31),
              std::string(30, 'W') + " ");

    auto labelled = packWithChannels(1);
    labelled->labels->append(
        "\x1B[2J\x9A"
        "OK");
    labelled->channels->channel(0)->label = 1;
    EXPECT_NE(report(*labelled, 66).find("USB    [2J\x9AOK     "), std::string::npos);
}

// A write that fails ends the report: the lines before it were written, nothing after it.
TEST(Report, FailingWriteEndsTheReport) {
    UtcZone utc;
    auto pack = packWithChannels(70);
    const std::string whole = report(*pack, 66);
    for (int k : {0, 1, 40, 64, 65, 100, 139}) {
        MemoryOutput out(k);
        EXPECT_EQ(print(*pack, reportRecord(), out, 66), 0) << k;
        EXPECT_EQ(out.writes, k + 1) << "no write after the failing one";
        // The first line carries the report's opening empty line.
        std::size_t end = 0;
        for (int line = 0; line < (k == 0 ? 0 : k + 1); ++line)
            end = whole.find("\r\n", end) + 2;
        EXPECT_EQ(out.bytes, whole.substr(0, end)) << k;
    }
    MemoryOutput out;
    EXPECT_EQ(print(*pack, reportRecord(), out, 66), 1);
    // 64 lines; rule, heading, rule, 60 channels, rule; rule, heading, rule, 10 channels, rule.
    EXPECT_EQ(out.writes, 142);
}

// Through the report file of print to file: a report cut short leaves the old file as it was,
// and a device that takes nothing ends the report at its first line with the reason.
TEST(Report, ReportFileStaysUnlessTheReportIsWhole) {
    UtcZone utc;
    ScratchDir dir("radpack-report");
    const std::string name = dir.file("Radpack.prn");
    writeFile(name, std::string_view("the old report"));
    auto pack = packWithChannels(10);

    // The file's own output, cut at the 30th line.
    class FailingAt : public PrintOutput {
      public:
        FailingAt(PrintOutput& to, int at) : PrintOutput(to.name()), to_(to), at_(at) {}

      protected:
        bool put(const char* data, std::size_t n) override {
            if (at_-- == 0) {
                fail("Input/output error");
                return false;
            }
            return to_.write(data, n);
        }
        bool finish(bool complete) override { return to_.close(complete); }

      private:
        PrintOutput& to_;
        int at_;
    };
    PrintOpenResult file = open_print_file(name);
    ASSERT_TRUE(file.ok()) << file.reason;
    FailingAt cut(*file.output, 30);
    EXPECT_EQ(print(*pack, reportRecord(), cut, 66), 0);
    EXPECT_FALSE(cut.close(false));
    EXPECT_EQ(fileText(name), "the old report");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    file = open_print_file(name);
    ASSERT_TRUE(file.ok());
    const short done = print(*pack, reportRecord(), *file.output, 66);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(file.output->close(done));
    EXPECT_EQ(fileText(name), report(*pack, 66));

    PrintOpenResult full = open_print_file("/dev/full");
    ASSERT_TRUE(full.ok()) << full.reason;
    EXPECT_EQ(print(*pack, reportRecord(), *full.output, 66), 0);
    EXPECT_FALSE(full.output->close(false));
    EXPECT_EQ(full.output->reason(), "No space left on device");
}

TEST(Report, PadLabel) {
    std::string line;
    pad_label(line, 7, "SCAN", 14);
    EXPECT_EQ(line, "       SCAN...");
    line += "x";
    pad_label(line, 3, "LONG LABEL", 20);  // already past the label column: no blanks
    EXPECT_EQ(line, "       SCAN...xLONG LABEL");
}

}  // namespace
