// radpack-tool restore: a pack file put back as one of its backups, the present pack kept
// first; only a whole pack is restored, and a backup that cannot be kept stops it unless
// --no-backup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/database_file.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "stream/backup.h"
#include "stream/backup_index.h"
#include "support/dbase_records.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Each test drives the built tool as a separate process and judges it by exit status, captured
// output and the pack's bytes. SetUp saves a default pack in a fresh scratch directory and keeps
// its bytes in `original`; the tests then make backups through the library, run `tool` and
// compare. The files in the scratch directory are the only link between test and tool, so a pack
// must be saved before the tool is called.
class RestoreTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // The names and times below are in UTC, here and in the tool.
        setenv("TZ", "UTC", 1);
        // The C library may keep the old zone until told to read TZ again; the tool inherits the
        // variable through its environment.
        tzset();
        version_A pack;
        ASSERT_TRUE(save_e2rom_file(packPath.c_str(), &pack).ok());
        original = fileBytes(packPath);
    }

    // Returns the tool's exit status, or -1 if the shell did not exit normally. The shell splits
    // `args` at blanks, so one string can carry several words. Each call overwrites out.txt and
    // err.txt, so out() and err() tell of the latest call only.
    int tool(const std::string& args) {
        const std::string command = std::string(RADPACK_TOOL) + " " + args + " >" +
                                    dir.file("out.txt") + " 2>" + dir.file("err.txt");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return fileText(dir.file("out.txt")); }
    std::string err() const { return fileText(dir.file("err.txt")); }

    // Keeps the pack as a backup taken at `when` (UTC in the names below), then saves it with
    // another SSL level.
    void keepAndChange(std::time_t when, ushort ssl) {
        // The backup comes before the save, so it holds the pack as it was before this change.
        ASSERT_TRUE(backup_file(packPath, packBackupsKept, when).ok());
        PackLoadResult loaded = load_e2rom_file(packPath.c_str());
        ASSERT_TRUE(loaded.ok());
        // The cast is unchecked and holds because SetUp saved a version_A.
        static_cast<version_A&>(*loaded.pack).statics->ssl_level = ssl;
        ASSERT_TRUE(save_e2rom_file(packPath.c_str(), loaded.pack.get()).ok());
    }

    ScratchDir dir{"radpack-restore"};
    // Initialised from `dir`, which must therefore stay declared above it.
    std::string packPath = dir.file("V100012.E2M");
    std::vector<std::uint8_t> original;
};

TEST_F(RestoreTool, RestoresTheNewestBackupAndKeepsThePackItReplaces) {
    keepAndChange(1798092930, 7);
    const auto changed = fileBytes(packPath);
    ASSERT_EQ(tool("restore " + packPath), 0) << err();
    EXPECT_EQ(fileBytes(packPath), original);
    EXPECT_THAT(out(), StartsWith("restored " + packPath + " from "));
    const std::vector<BackupEntry> backups = list_backups(packPath);
    // One backup from keepAndChange and one the tool made of the pack it replaced.
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(fileBytes(backups[0].path), changed);  // taken now, so the newest
}

TEST_F(RestoreTool, ListsTheBackupsNewestFirstAndRestoresOneByName) {
    keepAndChange(1798092930, 7);
    keepAndChange(1798092990, 8);
    // Named like a real backup but a minute later than the second one, so it heads the list.
    fs::path damaged = fs::path(backup_folder(packPath)) / backup_name(packPath, 1798093050);
    writeFile(damaged, "damaged");
    const auto present = fileBytes(packPath);
    ASSERT_EQ(tool("restore " + packPath + " --list"), 0) << err();
    // The unreadable file is still listed, and the origins are unknown because keepAndChange gives
    // backup_file none.
    EXPECT_EQ(out(),
              "24/12/2026 06:17:30  V100012-20261224-061730.E2M  cannot be read  origin unknown\n"
              "24/12/2026 06:16:30  V100012-20261224-061630.E2M    0 channels   0 labels   1 bands"
              "  origin unknown\n"
              "24/12/2026 06:15:30  V100012-20261224-061530.E2M    0 channels   0 labels   1 bands"
              "  origin unknown\n");
    EXPECT_EQ(fileBytes(packPath), present);

    // A backup that is no pack is refused; one named is restored.
    EXPECT_EQ(tool("restore " + packPath + " --from " + damaged.filename().string()), 1);
    EXPECT_THAT(err(), HasSubstr("nothing restored"));
    EXPECT_EQ(fileBytes(packPath), present);
    // This is the oldest backup, taken before either change, so it holds the original; the
    // 06:16:30 one already has level 7.
    ASSERT_EQ(tool("restore " + packPath + " --from V100012-20261224-061530.E2M"), 0) << err();
    EXPECT_EQ(fileBytes(packPath), original);
}

TEST_F(RestoreTool, ABackupThatCannotBeKeptStopsTheRestoreUnlessNoBackup) {
    // Lies outside the backup folder, so it outlives the removal below and can still be restored
    // by path.
    const std::string saved = dir.file("saved.E2M");
    fs::copy_file(packPath, saved);
    keepAndChange(1798092930, 7);
    fs::remove_all(backup_folder(packPath));
    // A plain file now occupies the folder's path, so no backup can be written there.
    writeFile(backup_folder(packPath), "not a folder");
    const auto present = fileBytes(packPath);
    EXPECT_EQ(tool("restore " + packPath + " --from " + saved), 1);
    EXPECT_THAT(err(), HasSubstr("Cannot keep a backup of / " + packPath));
    EXPECT_THAT(err(), HasSubstr("--no-backup"));
    EXPECT_EQ(fileBytes(packPath), present);
    ASSERT_EQ(tool("restore " + packPath + " --from " + saved + " --no-backup"), 0) << err();
    EXPECT_EQ(fileBytes(packPath), original);
}

TEST_F(RestoreTool, WithoutBackupsOrWithWrongWordsNothingChanges) {
    // Status 1 is a well-formed request that fails; the malformed command lines below give 2.
    EXPECT_EQ(tool("restore " + packPath), 1);
    EXPECT_THAT(err(), HasSubstr("no backups of " + packPath));
    // In turn: no pack, --list together with --from, two packs, --from without a value, and an
    // unknown option.
    for (const char* words : {"restore", "restore --list --from X A.E2M", "restore A B",
                              "restore A --from", "restore A --keep"}) {
        SCOPED_TRACE(words);
        EXPECT_EQ(tool(words), 2);
        EXPECT_THAT(err(), HasSubstr("usage:"));
    }
    EXPECT_EQ(fileBytes(packPath), original);
}

// The pack file is a record's: only its backups are restored, never another record's, and
// one of unknown origin only when asked for by name.
TEST_F(RestoreTool, OnlyTheBackupsOfTheRecordThatNamesThePackAreOffered) {
    DataBase a(10, 10);
    a.atInsert(0, newRecord("Alice", 12, 1));
    // The tool is never told of this database; it has to find it beside the pack.
    ASSERT_TRUE(write_database_file(dir.file("A.HDB"), a));
    BackupOrigin alice, bob;
    alice.database = "A.HDB";
    alice.client = "Alice";
    alice.serial = 12;
    bob.database = "B.HDB";
    bob.client = "Bob";
    // The same serial as Alice's, so only database and client tell the two origins apart.
    bob.serial = 12;
    const auto keepFor = [&](const BackupOrigin& who, std::time_t when) {
        ASSERT_TRUE(backup_file(packPath, packBackupsKept, when, who).ok());
    };
    keepFor(alice, 1798092930);                                            // 06:15:30
    keepFor(bob, 1798092990);                                              // 06:16:30
    ASSERT_TRUE(backup_file(packPath, packBackupsKept, 1798093050).ok());  // 06:17:30, no entry
    ASSERT_EQ(tool("restore " + packPath + " --list"), 0) << err();
    EXPECT_THAT(out(), HasSubstr("V100012-20261224-061730.E2M"));
    EXPECT_THAT(out(), HasSubstr("V100012-20261224-061530.E2M"));
    EXPECT_THAT(out(), HasSubstr("Alice in A.HDB"));
    // Bob's backup is left out of the list, and asking for it by name is refused too.
    EXPECT_THAT(out(), ::testing::Not(HasSubstr("Bob")));

    EXPECT_EQ(tool("restore " + packPath + " --from V100012-20261224-061630.E2M"), 1);
    EXPECT_THAT(err(), HasSubstr("is a backup of Bob in B.HDB, not for Alice in A.HDB"));
    EXPECT_EQ(tool("restore " + packPath + " --from V100012-20261224-061730.E2M"), 1);
    EXPECT_THAT(err(), HasSubstr("its origin is unknown"));
    EXPECT_EQ(fileBytes(packPath), original);
    // The newest is Alice's own.
    ASSERT_EQ(tool("restore " + packPath), 0) << err();
    // The backups at 06:16:30 and 06:17:30 are newer but are passed over, being Bob's and of
    // unknown origin. All three hold the same bytes, so only the printed name shows which was
    // taken.
    EXPECT_THAT(out(), HasSubstr("V100012-20261224-061530.E2M"));
    ASSERT_EQ(tool("restore " + packPath + " --from V100012-20261224-061730.E2M --unknown-origin"),
              0)
        << err();

    // A second database naming the pack (older data): changed only with --shared.
    DataBase b(10, 10);
    b.atInsert(0, newRecord("Bob", 12, 1));
    // Written only now, because the calls above need Alice to be the only one naming the pack.
    ASSERT_TRUE(write_database_file(dir.file("B.HDB"), b));
    const auto present = fileBytes(packPath);
    EXPECT_EQ(tool("restore " + packPath), 1);
    EXPECT_THAT(err(), HasSubstr("V100012.E2M / belongs to Alice in A.HDB / and to Bob in B.HDB"));
    EXPECT_EQ(fileBytes(packPath), present);
    EXPECT_EQ(tool("restore " + packPath + " --shared"), 0) << err();
}

}  // namespace
