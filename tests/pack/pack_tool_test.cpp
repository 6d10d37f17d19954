// radpack-tool pack: import writes a pack file only from a source without problems, and export
// prints what import reads.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/commands.h"
#include "core/decider.h"
#include "pack/pack_file.h"
#include "radio_image_fixture.h"
#include "support/scratch_dir.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool on files in a scratch folder that each test gets anew. Every run overwrites
// out.txt and err.txt, so a test must read or copy them before its next call, and must not use
// those names for its own files.
class PackTool : public ::testing::Test {
  protected:
    // Runs radpack-tool with `args` (shell words); its exit code. What it said on standard
    // output and error is kept in out.txt and err.txt beside the test's files.
    int tool(const std::string& args, const ToolOptions& options = {}) {
        const ToolRun run = runToolLine(args, options);
        put("out.txt", run.out);
        put("err.txt", run.err);
        return run.status;
    }
    // The same under a time limit and a memory limit, and without root's privileges (so that
    // a file without read permission cannot be read by anyone).
    int guardedTool(const std::string& args) {
        // The memory limit comes to 1024000000 bytes, far above the 4194304 bytes accepted for a
        // source, so only a read without end should reach it.
        return tool(args, {.timeoutSeconds = 10,
                           .memoryLimitBytes = 1000000 * 1024UL,
                           .withoutPrivileges = true});
    }
    // A file that does not exist reads as an empty string, just like an empty one; tests that must
    // tell them apart ask fs::exists.
    std::string text(const std::string& name) const {
        std::ifstream f(dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    }
    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so
    // the content is on disk before the tool runs.
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Must stay above dir: members are initialised in the order of their declaration, and dir
    // reads its path from here.
    ScratchDir scratch{"radpack-packtool"};
    const fs::path dir = scratch.path();
};

// The bytes of a pack file as they would be stored without the lists' spare room (the capacity
// that a list is given when it is made is not part of what it holds).
std::vector<std::uint8_t> storedContent(const std::string& file) {
    PackLoadResult loaded = load_e2rom_file(file.c_str());
    auto* pack = dynamic_cast<version_A*>(loaded.pack.get());
    // A file that does not load as a version_A gives an empty vector instead of a failed test.
    if (pack == nullptr) return {};
    // Cutting each list's limit to its count makes the stored bytes depend on the content alone.
    // This changes the loaded copy; the file itself is not written.
    pack->labels->setLimit(pack->labels->getCount());
    pack->channels->setLimit(pack->channels->getCount());
    pack->txbands->setLimit(pack->txbands->getCount());
    omemstream os;
    os.writeObjectPointer(pack);
    return os.bytes();
}

const std::string kCsv =
    "number,rx_khz,tx_khz,mode,label,alarm,scan,type,preprogrammed,all_modes,power\r\n"
    "2182,2182.00,2182.00,USB,DISTRESS,Marine,Y,Marine,Y,N,High\r\n";

// An import over an existing pack keeps the old bytes in backup/ first; a backup that cannot
// be written leaves the pack as it was unless --no-backup.
TEST_F(PackTool, ImportOverAPackKeepsItsOldBytesInTheBackups) {
    put("in.csv", kCsv);
    ASSERT_EQ(tool("pack import " + path("in.csv") + " " + path("A.E2M")), 0) << text("err.txt");
    EXPECT_FALSE(fs::exists(path("backup")));  // nothing was replaced
    const std::string first = text("A.E2M");
    ASSERT_EQ(tool("pack import " + path("in.csv") + " " + path("A.E2M")), 0) << text("err.txt");
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(path("backup")))
        kept.push_back("backup/" + e.path().filename().string());
    ASSERT_EQ(kept.size(), 1u);
    // Only the start of the backup's name is pinned, made of the pack's name and a dash; the size
    // check above makes kept[0] valid here.
    EXPECT_EQ(kept[0].rfind("backup/A-", 0), 0u) << kept[0];
    EXPECT_EQ(text(kept[0]), first);

    fs::remove_all(path("backup"));
    // A plain file where the folder should be makes the backup impossible, whatever the user's
    // rights are.
    put("backup", "not a folder");
    // The old target is a new pack, so its bytes differ from those of an import of in.csv. That
    // lets the checks below tell a target left alone from one that was replaced.
    version_A old;
    ASSERT_TRUE(save_e2rom_file(path("B.E2M").c_str(), &old).ok());
    const std::string oldBytes = text("B.E2M");
    EXPECT_EQ(tool("pack import " + path("in.csv") + " " + path("B.E2M")), 1);
    EXPECT_EQ(text("B.E2M"), oldBytes);
    EXPECT_NE(text("err.txt").find("--no-backup"), std::string::npos) << text("err.txt");
    EXPECT_EQ(tool("pack import " + path("in.csv") + " " + path("B.E2M") + " --no-backup"), 0)
        << text("err.txt");
    // The result equals the very first import, so with --no-backup nothing of the replaced pack
    // remains in the file.
    EXPECT_EQ(text("B.E2M"), first);
}

TEST_F(PackTool, ImportThenExportGivesTheSource) {
    put("in.csv", kCsv);
    ASSERT_EQ(tool("pack import " + path("in.csv") + " " + path("A.E2M")), 0) << text("err.txt");
    ASSERT_EQ(tool("pack export " + path("A.E2M") + " --csv"), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"), kCsv);
    ASSERT_EQ(tool("pack export " + path("A.E2M")), 0);
    // Copies the export before the next run overwrites out.txt.
    put("A.json", text("out.txt"));
    ASSERT_EQ(tool("pack import " + path("A.json") + " " + path("B.E2M")), 0) << text("err.txt");
    // Raw bytes can be compared here, since both files come from an import; the test for a
    // received pack has to leave out the lists' spare room.
    EXPECT_EQ(text("B.E2M"), text("A.E2M"));
}

// A received pack holds what the editors would not make: label 128 for a channel without a label,
// labels padded to 10 characters, the lock bits the radio sends. Its export reads back as it is.
TEST_F(PackTool, ReceivedPackExportImportsToTheSameFile) {
    version_A sent;
    sent.labels->append("BASE");
    // Channel 9 has label 0 and transmit frequency 0, that is, no label and receive only. It is
    // inserted before channel 5.
    sent.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{9, 4125000, 0, 0, 0, 0, opt_scan, 0}));
    sent.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{5, 2182000, 2182000, 1, 1, 1, 0, 1}));
    // Builds the two memory images for the pack as the radio would return them; the next lines
    // then set lock bits in the first one before it is read back.
    RadioImages images = asReceived(imagesOf(sent, 1234));
    images.first[5] |= 0xC0;  // the clarifier: key lock bits 14-15
    images.first[10] = 0xF8;  // menu lock bits 8-12
    version_A received;
    RadioIdentity radio;
    ASSERT_EQ(
        received.data_from_radio(images.first.data(), images.second.data(), images.firstLength,
                                 images.secondLength, radio, textDecider()),
        cmYes);
    // Position 1 is channel 9, after channel 5 by number. Its label went out as 0 and came back as
    // 128, the value the JSON import must keep.
    ASSERT_EQ(received.channels->channel(1)->label, 128);
    ASSERT_TRUE(save_e2rom_file(path("A.E2M").c_str(), &received).ok());

    ASSERT_EQ(tool("pack export " + path("A.E2M")), 0) << text("err.txt");
    put("A.json", text("out.txt"));
    ASSERT_EQ(tool("pack import " + path("A.json") + " " + path("B.E2M")), 0) << text("err.txt");
    // Compares without spare room, because a pack filled from images and one built by an import
    // need not have lists of the same capacity.
    EXPECT_EQ(storedContent(path("B.E2M")), storedContent(path("A.E2M")));
}

// A value the image cannot carry stops the send before the device is opened.
TEST_F(PackTool, SendRefusesAValueTheImageCannotCarry) {
    version_A pack;
    pack.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{-1, 2182000, 2182000, 0, 1, 1, 0, 1}));
    // Saving accepts the number -1; the check belongs to sending.
    ASSERT_TRUE(save_e2rom_file(path("A.E2M").c_str(), &pack).ok());
    // The port does not exist, so opening it first would give a message about the device. Getting
    // the message about the channel shows that the values are checked earlier.
    EXPECT_EQ(tool("send " + path("A.E2M") + " --selcall 1 --device " + path("no-such-port")), 1);
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("A.E2M") +
                                   ": channel -1: the number does not fit the radio's four digits "
                                   "(0..9999); nothing sent\n");
}

TEST_F(PackTool, SourceKindFromItsContentWithoutAnExtension) {
    // The name has no .csv or .json to go by, so a good import means that the content was
    // recognised.
    put("source", kCsv);
    EXPECT_EQ(tool("pack import " + path("source") + " " + path("A.E2M")), 0) << text("err.txt");
}

// A target that is there must be a pack file: a database, its lock file or any other file is
// left alone.
TEST_F(PackTool, ImportRefusesATargetThatIsNoPackFile) {
    put("in.csv", kCsv);
    const std::string database = "\x34\x12\x02\x5B\x09 DataBase\0\0\x0A\0\x0A\0\0\0\x5D\x34\x12";
    // The empty file belongs here too: having nothing to lose does not make it a pack, and it is
    // refused like the others.
    for (const auto& [name, content] : {std::pair{"CLIENTS.HDB", database},
                                        std::pair{"CLIENTS.HDB.lock", std::string("123 host\n")},
                                        std::pair{"empty.E2M", std::string()}}) {
        SCOPED_TRACE(name);
        put(name, content);
        EXPECT_EQ(tool("pack import " + path("in.csv") + " " + path(name)), 1);
        EXPECT_EQ(text("err.txt"),
                  "radpack-tool: " + path(name) + ": not a radio pack file; nothing written\n");
        EXPECT_EQ(text(name), content);
    }
    // The refusal comes before the backup step, so not even the folder is made.
    EXPECT_FALSE(fs::exists(path("backup")));
}

TEST_F(PackTool, ImportWithProblemsListsThemAndWritesNothing) {
    version_A oldPack;
    ASSERT_TRUE(save_e2rom_file(path("old.E2M").c_str(), &oldPack).ok());
    const std::string oldBytes = text("old.E2M");
    put("bad.csv",
        kCsv + "2182,99999,0,USB,,None,N,Marine,N,N,High\r\n9,1,0,XSB,,None,N,Land,N,N,High\r\n");
    EXPECT_EQ(tool("pack import " + path("bad.csv") + " " + path("old.E2M")), 1);
    const std::string source = "radpack-tool: " + path("bad.csv") + ": ";
    EXPECT_EQ(text("err.txt"),
              source + "line 3, rx_khz: 99999.00 kHz is outside 500.00..26000.00 kHz\n" + source +
                  "line 3, number: channel 2182 is also at line 2\n" + source +
                  "line 4, mode: \"XSB\" is not LSB, USB or AM\n" + source +
                  "line 4, rx_khz: 1.00 kHz is outside 500.00..26000.00 kHz\n" +
                  "radpack-tool: nothing written to " + path("old.E2M") + "\n");
    EXPECT_EQ(text("old.E2M"), oldBytes);
    EXPECT_EQ(tool("pack import " + path("bad.csv") + " " + path("new.E2M")), 1);
    // With no earlier file to protect, the target must not be created at all.
    EXPECT_FALSE(fs::exists(path("new.E2M")));
}

// Names that are no pack source or pack file: refused at once, with what the name is, never
// blocking and never reading without end (run under a time limit and, where the build allows,
// a memory limit).
TEST_F(PackTool, SpecialFilesAreRefusedWithWhatTheyAre) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a tool
    // that did not look at the kind of file first would hang here until the time limit.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    put("locked.json", "{}");
    fs::permissions(path("locked.json"), fs::perms::none);
    // One byte over the limit of 4194304.
    put("big.csv", std::string(4 * 1024 * 1024 + 1, ' '));
    put("in.csv", kCsv);
    // Sources and targets are both tried; a refused target adds \"nothing written\".
    // /proc/self/mem counts as a regular file, so the check of its kind lets it through and the
    // failure comes from reading at address 0.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"pack import " + path("fifo") + " " + path("A.E2M"),
         path("fifo") + ": is a FIFO, not a regular file"},
        {"pack import " + path("folder") + " " + path("A.E2M"),
         path("folder") + ": is a directory"},
        {"pack import /dev/zero " + path("A.E2M"), "/dev/zero: is a device, not a regular file"},
        {"pack import /dev/null " + path("A.E2M"), "/dev/null: is a device, not a regular file"},
        {"pack import /proc/self/mem " + path("A.E2M"), "/proc/self/mem: Input/output error"},
        {"pack import " + path("big.csv") + " " + path("A.E2M"),
         path("big.csv") + ": is bigger than 4194304 bytes"},
        {"pack import " + path("missing.csv") + " " + path("A.E2M"),
         path("missing.csv") + ": No such file or directory"},
        {"pack import " + path("locked.json") + " " + path("A.E2M"),
         path("locked.json") + ": Permission denied"},
        {"pack import " + path("in.csv") + " " + path("fifo"),
         path("fifo") + ": is a FIFO, not a regular file; nothing written"},
        {"pack import " + path("in.csv") + " " + path("folder"),
         path("folder") + ": is a directory; nothing written"},
        {"pack export " + path("fifo"), path("fifo") + ": is a FIFO, not a regular file"},
        {"pack export " + path("folder"), path("folder") + ": is a directory"},
        {"pack export /dev/zero", "/dev/zero: is a device, not a regular file"},
        {"pack export " + path("locked.json"), path("locked.json") + ": Permission denied"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guardedTool(c.args), 1) << c.args;
        std::string expected = "radpack-tool: " + c.message;
        if (c.args.rfind("pack export ", 0) == 0) {
            // Export reads through the pack loader, whose box names the file and then the cause.
            const auto colon = c.message.find(": ");
            // The table holds \"name: cause\" for both commands, and for export this is split at
            // the first \": \". So \"/dev/zero: is a device, not a regular file\" ends as
            // \"/dev/zero / is a device, not a regular file\". A path containing \": \" would be
            // split in the wrong place.
            expected = "radpack-tool: Error: Unable to open Radio Pack / " +
                       c.message.substr(0, colon) + " / " + c.message.substr(colon + 2);
        }
        EXPECT_EQ(text("err.txt"), expected + "\n") << c.args;
        EXPECT_FALSE(fs::exists(path("A.E2M")));
    }
    // As targets, both names must still be what they were: writing a new file and renaming it over
    // the FIFO would have left a regular file there.
    EXPECT_TRUE(fs::is_fifo(path("fifo")));
    EXPECT_TRUE(fs::is_directory(path("folder")));
}

TEST_F(PackTool, ImportOverItsOwnSourceIsRefused) {
    put("in.csv", kCsv);
    // Source and target are the same path. The source must keep its text, as the user has no other
    // copy of it here.
    EXPECT_EQ(tool("pack import " + path("in.csv") + " " + path("in.csv")), 1);
    EXPECT_EQ(text("in.csv"), kCsv);
}

TEST_F(PackTool, ExportOfAFileThatIsNoPackFails) {
    put("A.E2M", "not a pack");
    EXPECT_EQ(tool("pack export " + path("A.E2M")), 1);
    EXPECT_EQ(text("err.txt"),
              "radpack-tool: Error: Invalid Radio Pack format / " + path("A.E2M") + "\n");
    // Nothing goes to standard output on failure, so a redirected export does not end up with part
    // of a pack.
    EXPECT_EQ(text("out.txt"), "");
}

TEST_F(PackTool, AFileThatCannotBeCreatedFailsWithTheProgramsMessage) {
    put("in.csv", kCsv);
    // The folder is missing, not just the file; the import does not create it and reports the
    // system's reason.
    const std::string out = path("no-such-dir/A.E2M");
    EXPECT_EQ(tool("pack import " + path("in.csv") + " " + out), 1);
    EXPECT_EQ(text("err.txt"), "radpack-tool: Error: Unable to create Radio Pack / " + out +
                                   " / No such file or directory\n");
}

}  // namespace

namespace {

TEST_F(PackTool, DiffExitsZeroWhenEqualOneWhenNotTwoWhenItCannot) {
    put("in.csv", kCsv);
    ASSERT_EQ(tool("pack import " + path("in.csv") + " " + path("A.E2M")), 0) << text("err.txt");
    // A copy is equal byte for byte, so the diff must be silent and exit with 0.
    std::filesystem::copy_file(path("A.E2M"), path("B.E2M"));
    EXPECT_EQ(tool("pack diff " + path("A.E2M") + " " + path("B.E2M")), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"), "");

    // Adds channel 16 and keeps 2182 as it is, so the output has to be the one line for 16. The
    // transmit value 0 is printed as \"receive only\" and the empty label as \"no label\".
    put("other.csv", kCsv + "16,4125.00,0,LSB,,None,N,Land,N,N,Low\r\n");
    ASSERT_EQ(tool("pack import " + path("other.csv") + " " + path("C.E2M")), 0);
    EXPECT_EQ(tool("pack diff " + path("A.E2M") + " " + path("C.E2M")), 1);
    EXPECT_EQ(text("out.txt"),
              "channel 16 added: Rx 4125.00 kHz, Tx receive only, LSB, no label, alarm None, "
              "type Land, Low power\n");

    // Exit code 1 is taken by \"the packs differ\", so a file that cannot be opened and a missing
    // argument both give 2. Scripts rely on that difference.
    EXPECT_EQ(tool("pack diff " + path("A.E2M") + " " + path("none.E2M")), 2);
    EXPECT_NE(text("err.txt").find("Unable to open Radio Pack"), std::string::npos);
    EXPECT_EQ(tool("pack diff " + path("A.E2M")), 2);
    EXPECT_NE(text("err.txt").find("pack diff needs two pack files"), std::string::npos);
}

TEST_F(PackTool, CsvImportSaysWhichBlocksAreDefaultsUnlessGivenABase) {
    put("in.csv", kCsv);
    ASSERT_EQ(tool("pack import " + path("in.csv") + " " + path("A.E2M")), 0);
    // A CSV source has channels and labels but no other blocks, so the tool says where the rest
    // came from.
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("A.E2M") +
                                   ": the configuration, locks and transmit bands are a new "
                                   "pack's (use --base PACK.E2M to take them from a pack)\n");

    PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    auto* base = dynamic_cast<version_A*>(loaded.pack.get());
    ASSERT_NE(base, nullptr);
    // A new pack has 4 here, so 9 marks the base: if the import fell back to the defaults, the
    // diff below would show a second difference.
    base->statics->scan_dwell = 9;
    ASSERT_TRUE(save_e2rom_file(path("base.E2M").c_str(), base).ok());
    put("more.csv", kCsv + "16,4125.00,0,LSB,,None,N,Land,N,N,Low\r\n");
    ASSERT_EQ(tool("pack import " + path("more.csv") + " " + path("B.E2M") + " --base " +
                   path("base.E2M")),
              0);
    EXPECT_EQ(text("err.txt"), "");
    EXPECT_EQ(tool("pack diff " + path("base.E2M") + " " + path("B.E2M")), 1);
    EXPECT_EQ(text("out.txt").find("channel 16 added"), 0u) << text("out.txt");
    // The first newline is the last character, so the output is a single line and scan_dwell did
    // not change.
    EXPECT_EQ(text("out.txt").find('\n'), text("out.txt").size() - 1);  // nothing else

    EXPECT_EQ(tool("pack import " + path("more.csv") + " " + path("C.E2M") + " --base " +
                   path("none.E2M")),
              1);
    EXPECT_FALSE(fs::exists(path("C.E2M")));
    ASSERT_EQ(tool("pack export " + path("A.E2M")), 0);
    put("A.json", text("out.txt"));
    // A JSON source carries the configuration, locks and bands itself, so --base is refused as
    // wrong usage with 2, unlike the missing base file above, which gives 1.
    EXPECT_EQ(
        tool("pack import " + path("A.json") + " " + path("D.E2M") + " --base " + path("base.E2M")),
        2);
}

TEST_F(PackTool, CheckExitsZeroWhenCleanOneWithErrorsTwoWhenItCannot) {
    version_A pack;
    // Transmits on 4125.00 kHz, inside the new pack's band of 1600.00 to 26000.00 kHz, and has no
    // label, so there is nothing to report.
    pack.channels->insert(std::make_unique<_vachan_record>(
        _vachan_record{12, 4125000, 4125000, 0, 1, 0, opt_scan, 0}));
    ASSERT_TRUE(save_e2rom_file(path("A.E2M").c_str(), &pack).ok());
    EXPECT_EQ(tool("pack check " + path("A.E2M")), 0);
    EXPECT_EQ(text("out.txt"), "");
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("A.E2M") + ": no problems\n");

    // A label no channel uses is a note: still exit 0. A channel outside the bands is an error.
    pack.labels->append("SPARE \x82");  // code page 437 e-acute, printed as UTF-8
    // Raising the low edge to 5000.00 kHz leaves channel 12 below the band. A.E2M was saved before
    // this and stays without problems.
    pack.txbands->band(0)->low = 5000000;
    ASSERT_TRUE(save_e2rom_file(path("B.E2M").c_str(), &pack).ok());
    EXPECT_EQ(tool("pack check " + path("B.E2M")), 1);
    // The findings go to standard output and the summary to standard error, so the list can be
    // piped on alone.
    EXPECT_EQ(text("out.txt"),
              "error: channel 12: transmit frequency 4125.00 kHz lies outside every transmit "
              "band (the nearest is 5000.00-26000.00 kHz)\n"
              "note: label 1 \"SPARE \xC3\xA9\": no channel uses it\n");
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("B.E2M") + ": 1 error, 1 note\n");

    ASSERT_EQ(tool("pack check --json " + path("B.E2M")), 1);
    const auto json = nlohmann::json::parse(text("out.txt"));
    EXPECT_EQ(json["errors"], 1);
    EXPECT_EQ(json["notes"], 1);
    // Must be fatal: indexing a const JSON array past its end is undefined, so the lines below
    // need both entries.
    ASSERT_EQ(json["problems"].size(), 2u);
    EXPECT_EQ(json["problems"][0]["severity"], "error");
    EXPECT_EQ(json["problems"][0]["rule"], "tx-outside-bands");
    EXPECT_EQ(json["problems"][0]["channel"], 12);
    EXPECT_EQ(json["problems"][1]["where"], "label 1 \"SPARE \xC3\xA9\"");
    // A problem that concerns no channel leaves the key out instead of giving it a null or a zero,
    // so readers have to test for it.
    EXPECT_FALSE(json["problems"][1].contains("channel"));

    put("junk.E2M", "not a pack");
    EXPECT_EQ(tool("pack check " + path("junk.E2M")), 2);
    EXPECT_EQ(tool("pack check " + path("none.E2M")), 2);
    EXPECT_EQ(tool("pack check"), 2);
    // A.E2M has no problems, so the 2 comes from the option, which the check does not take.
    EXPECT_EQ(tool("pack check " + path("A.E2M") + " --color"), 2);
}

}  // namespace
