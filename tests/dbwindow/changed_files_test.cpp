// Files that another program changes while the window works on them: a pack rewritten, or
// replaced by a link to a private file, while Customize has it open; the database file rewritten
// or replaced by a link between two commands. Nothing the user did is lost, no other file is
// written, and the user is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "db_window_fixture.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"
#include "stream/backup.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

namespace {

constexpr std::int32_t kLongAgo = 763000000;
const ushort kSpace = UiHarness::keyCodeOf(' ');

class ChangedFilesTest : public DBWindowTest {
  protected:
    void addPacked(const char* client, std::uint32_t serial, std::uint16_t selcall) {
        add(client, serial, selcall, kLongAgo, kLongAgo);
        fs::remove(packFile(serial));
        ASSERT_TRUE(create_eprom(packFile(serial).c_str(), '1', 0).ok());
    }
    // The backups of a file, newest first.
    static std::vector<std::string> backups(const std::string& file) {
        std::vector<std::string> out;
        for (const BackupEntry& e : list_backups(file))
            out.push_back(e.path);
        return out;
    }
    void renameFocused(const std::string& client) {
        ui.command(cmEditRecord);
        ui.text(client);
        ui.key(kbEnter);
    }
    // A database as another program (an older radpack-tool) writes it: in place, ignoring
    // the lock.
    void anotherProgramWrites(std::initializer_list<const char*> clients) {
        DataBase other(10, 10);
        std::uint32_t serial = 100;
        for (const char* c : clients)
            other.atInsert(other.getCount(), newRecord(c, serial++, 1));
        omemstream os;
        write_database(os, other);
        writeFile(dbFile, os.bytes());
    }

    ScratchDir home{"radpack-home"};
    const std::string secret = home.file("notes");
};

struct PackMeddling {
    const char* name;
    std::function<void(const std::string& pack, const std::string& secret)> act;
    const char* reason;
};

class PackChangedDuringCustomize : public ChangedFilesTest,
                                   public ::testing::WithParamInterface<PackMeddling> {};

TEST_P(PackChangedDuringCustomize, KeepsTheOtherFileAndTheChangesInBackup) {
    addPacked("Smith", 12, 34);
    writeFile(secret, "private notes");
    chmod(secret.c_str(), 0600);
    chmod(packFile(12).c_str(), 0600);
    start();
    const auto records = inMemory();
    MessageScript boxes({cmOK});
    ui.key(kbF3);
    ASSERT_TRUE(shows("Configuration"));
    ui.key(kSpace);  // TX frequency programming off
    GetParam().act(packFile(12), secret);
    const auto left = fileBytes(packFile(12));
    ui.key(kbF9);

    EXPECT_EQ(fileText(secret), "private notes");
    EXPECT_EQ(fileBytes(packFile(12)), left);
    const std::vector<std::string> kept = backups(packFile(12));
    ASSERT_THAT(kept, SizeIs(1));
    const PackLoadResult edited = load_e2rom_file(kept[0].c_str());
    ASSERT_TRUE(edited.ok());
    EXPECT_EQ(static_cast<version_A&>(*edited.pack).statics->config & cfg_tx_freq_prog, 0);
    struct stat st;
    ASSERT_EQ(stat(kept[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // as private as the pack was
    ASSERT_THAT(boxes.texts(), SizeIs(1));
    std::string reason = GetParam().reason;
    if (const auto at = reason.find("SECRET"); at != std::string::npos)
        reason.replace(at, 6, secret);
    EXPECT_EQ(boxes.texts()[0], "Radio Pack not saved\n" + packFile(12) + "\n" + reason +
                                    "\nYour changes are kept in\n" + kept[0]);
    EXPECT_EQ(boxes.shown[0].options, mfError | mfOKButton);
    EXPECT_EQ(inMemory(), records);  // not stamped: its pack file holds no change of its own
    EXPECT_EQ(onDisk(), records);
}

INSTANTIATE_TEST_SUITE_P(
    Meddlings, PackChangedDuringCustomize,
    ::testing::Values(PackMeddling{"ALinkToAPrivateFile",
                                   [](const std::string& pack, const std::string& secret) {
                                       fs::remove(pack);
                                       fs::create_symlink(secret, pack);
                                   },
                                   "is now a link to SECRET, which it was not when read"},
                      PackMeddling{"AnotherPack",
                                   [](const std::string& pack, const std::string&) {
                                       version_A other;
                                       other.statics->scan_rate = 8;
                                       omemstream os;
                                       write_e2rom_stream(os, &other);
                                       writeFile(pack, os.bytes());
                                   },
                                   "was changed by another program"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the database file

struct DataBaseAnswer {
    const char* name;
    ushort answer;
};

class DataBaseChangedBetweenCommands : public ChangedFilesTest,
                                       public ::testing::WithParamInterface<DataBaseAnswer> {};

TEST_P(DataBaseChangedBetweenCommands, IsNoticedBeforeTheSaveAndTheUserChooses) {
    add("Smith", 12, 34);
    add("Jones", 7, 1);
    start();
    anotherProgramWrites({"Other"});
    const auto theirs = onDisk();
    MessageScript boxes({GetParam().answer, cmOK});
    renameFocused("Adams");  // Jones
    const auto ours = inMemory();
    ASSERT_THAT(boxes.texts(), testing::Not(testing::IsEmpty()));
    EXPECT_EQ(boxes.texts()[0],
              " CLIENTS.HDB was changed by another program\nReload it (your unsaved changes are "
              "kept in backup/) or overwrite it ? \nYes reloads it, No overwrites it");
    EXPECT_EQ(boxes.shown[0].options, mfWarning | mfYesButton | mfNoButton | mfCancelButton);
    const std::vector<std::string> kept = backups(dbFile);
    const auto inBackup = [&] {
        DataBaseReadResult r = read_database_file(kept.at(0));
        std::vector<std::string> out;
        if (r.dataBase)
            r.dataBase->forEach([&](const _dbase_record* rec) { out.push_back(rec->client); });
        return out;
    };
    switch (GetParam().answer) {
        case cmYes:  // reloaded: the window shows the file, our records are in backup/
            EXPECT_EQ(inMemory(), theirs);
            EXPECT_EQ(onDisk(), theirs);
            EXPECT_EQ(editor()->unsaved, 0);
            ASSERT_THAT(kept, SizeIs(1));
            EXPECT_THAT(inBackup(), ElementsAre("Adams", "Smith"));
            EXPECT_EQ(boxes.texts().at(1),
                      dbFile + "\nreloaded\nYour changes are kept in\n" + kept[0]);
            EXPECT_TRUE(shows("Other"));
            break;
        case cmNo:  // overwritten: the other program's file is in backup/
            EXPECT_EQ(onDisk(), ours);
            EXPECT_EQ(editor()->unsaved, 0);
            ASSERT_THAT(kept, SizeIs(1));
            EXPECT_THAT(inBackup(), ElementsAre("Other"));
            break;
        default:  // neither for now: asked again after the next command
            EXPECT_EQ(onDisk(), theirs);
            EXPECT_EQ(editor()->unsaved, 1);
            EXPECT_EQ(boxes.shown.size(), 1u);
            ui.command(cmPrinterPort);
            EXPECT_EQ(boxes.shown.size(), 2u);
            break;
    }
    // Either way the next change saves without a question.
    if (GetParam().answer != cmCancel) {
        const std::size_t asked = boxes.shown.size();
        renameFocused("Baker");
        EXPECT_EQ(boxes.shown.size(), asked);
        EXPECT_EQ(onDisk(), inMemory());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DataBaseChangedBetweenCommands,
                         ::testing::Values(DataBaseAnswer{"Reload", cmYes},
                                           DataBaseAnswer{"Overwrite", cmNo},
                                           DataBaseAnswer{"Later", cmCancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangedFilesTest, ADatabaseReplacedByALinkIsNeverWrittenThrough) {
    add("Smith", 12, 34);
    writeFile(secret, "private notes");
    start();
    fs::remove(dbFile);
    fs::create_symlink(secret, dbFile);
    {
        // Reloading reads no database there: told, and the changes stay in memory and backup/.
        MessageScript boxes({cmYes, cmOK});
        renameFocused("Adams");
        ASSERT_THAT(boxes.texts(), SizeIs(2));
        EXPECT_THAT(boxes.texts()[0], HasSubstr("CLIENTS.HDB is now a link to " + secret));
        EXPECT_THAT(boxes.texts()[1], HasSubstr("Invalid database file format"));
        EXPECT_THAT(boxes.texts()[1], HasSubstr("Your changes are kept in"));
        EXPECT_EQ(editor()->unsaved, 1);
        EXPECT_THAT(names(), ElementsAre("Adams"));
    }
    {
        // Overwriting replaces the link itself; the file it named stays as it was, and is no
        // backup of the database.
        MessageScript boxes({cmNo});
        ui.command(cmSaveExit);
        EXPECT_EQ(editor()->unsaved, 0);
        EXPECT_FALSE(fs::is_symlink(dbFile));
        EXPECT_EQ(onDisk(), inMemory());
    }
    EXPECT_EQ(fileText(secret), "private notes");
    for (const std::string& b : backups(dbFile))
        EXPECT_NE(fileText(b), "private notes");
}

}  // namespace
