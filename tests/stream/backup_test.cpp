// Backups of replaced files: named after the file and the time, never replacing one another,
// only the newest kept, and restored whole through the safe writer.
#include "stream/backup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "stream/backup_index.h"
#include "stream/file_identity.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/scripted_decider.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// 24 December 2026 06:15:30 UTC.
constexpr std::time_t kChristmas = 1798092930;

// Gives each test a scratch folder with one pack in it and fixes the time zone. Backup names and
// the once-a-day test depend on local time, so without UTC the expected names would change with
// the machine's zone.
class Backups : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied into oldTz_ before setenv runs, since setenv may invalidate the
        // pointer getenv returned.
        const char* tz = std::getenv("TZ");
        if (tz != nullptr) oldTz_ = tz;
        // Kept apart from oldTz_ so that a TZ set to an empty string is put back as empty, while
        // one that was never set is unset again.
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ before any test turns a time into a name.
        tzset();
        writeFile(pack, "pack 12, first");
    }
    // The environment belongs to the whole process, so the zone is put back for the tests that run
    // after this one.
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::string inFolder(const std::string& name) const { return dir.file("backup/" + name); }
    // Reduces list_backups to bare file names but keeps its order, newest first, so tests can
    // check the order as well as the membership.
    std::vector<std::string> listed(const std::string& file) const {
        std::vector<std::string> out;
        for (const BackupEntry& e : list_backups(file))
            out.push_back(fs::path(e.path).filename().string());
        return out;
    }

    // Must stay declared before pack: members are initialised in the order of declaration, and
    // pack's path is built from dir.
    ScratchDir dir{"radpack-backup"};
    std::string pack = dir.file("V100012.E2M");

  private:
    std::string oldTz_;
    bool hadTz_ = false;
};

TEST_F(Backups, KeepsTheOldBytesNamedAfterTheFileAndTheTime) {
    const BackupResult r = backup_file(pack, packBackupsKept, kChristmas);
    ASSERT_EQ(r.status, BackupStatus::ok) << r.reason;
    // The name is the stem, the local date, the local time and the old extension: 24 December 2026
    // 06:15:30 gives -20261224-061530.
    EXPECT_EQ(r.backup, inFolder("V100012-20261224-061530.E2M"));
    EXPECT_EQ(fileText(r.backup), "pack 12, first");
    EXPECT_EQ(fileText(pack), "pack 12, first");
    const std::vector<BackupEntry> all = list_backups(pack);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].when(), "24/12/2026 06:15:30");
    EXPECT_EQ(backup_folder(pack), dir.file("backup"));
}

TEST_F(Backups, ASecondBackupInTheSameSecondGetsASuffix) {
    ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas).ok());
    writeFile(pack, "pack 12, second");
    ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas).ok());
    writeFile(pack, "pack 12, third");
    ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas).ok());
    // Within one second the higher number is the newer backup. The first carries no number, so
    // numbering starts at 2.
    EXPECT_THAT(listed(pack),
                ElementsAre("V100012-20261224-061530-3.E2M", "V100012-20261224-061530-2.E2M",
                            "V100012-20261224-061530.E2M"));
    EXPECT_EQ(fileText(inFolder("V100012-20261224-061530.E2M")), "pack 12, first");
    EXPECT_EQ(fileText(inFolder("V100012-20261224-061530-3.E2M")), "pack 12, third");
}

TEST_F(Backups, TheEleventhBackupRemovesTheOldest) {
    // Backups 0 to 10 are a minute apart, eleven in all against a limit of ten. Number 0, named
    // 061530, has to go, which leaves 10 at the front of the list and 1 at the back.
    for (int i = 0; i < 11; ++i) {
        writeFile(pack, "pack 12, " + std::to_string(i));
        ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas + 60 * i).ok());
    }
    const std::vector<BackupEntry> all = list_backups(pack);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(fileText(all.front().path), "pack 12, 10");
    EXPECT_EQ(fileText(all.back().path), "pack 12, 1");
    EXPECT_FALSE(fs::exists(inFolder("V100012-20261224-061530.E2M")));
}

TEST_F(Backups, OrderIsByTimeThenSequenceAndANewBackupIsNeverTheOneRemoved) {
    // Ten of one second: the tenth sorts after the ninth, not after the first.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas).ok());
    // The sequence has to be compared as a number: as text, "-10" would sort before "-2".
    EXPECT_EQ(listed(pack).front(), "V100012-20261224-061530-10.E2M");
    // A clock set back: the new backup is the oldest by its name, and stays anyway.
    writeFile(pack, "after the clock went back");
    // This eleventh backup is dated a day before the ten others. Removing simply the oldest by
    // name would delete the copy just made, so one of the earlier ten has to go instead.
    const BackupResult r = backup_file(pack, packBackupsKept, kChristmas - 86400);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(fileText(r.backup), "after the clock went back");
    EXPECT_EQ(list_backups(pack).size(), 10u);
    EXPECT_EQ(listed(pack).back(), "V100012-20261223-061530.E2M");
}

TEST_F(Backups, OnlyTheFilesOwnBackupsAreListedAndCounted) {
    // Each name misses the pattern in one way: a longer stem, another extension, a date of seven
    // digits, a sequence of 1 (numbers start at 2), a sequence that is no number, no time at all,
    // and another file's stem.
    for (const char* other :
         {"V1000120-20261224-061530.E2M", "V100012-20261224-061530.HDB",
          "V100012-2026122-061530.E2M", "V100012-20261224-061530-1.E2M",
          "V100012-20261224-061530-x.E2M", "V100012.E2M", "CLIENTS-20261224-061530.HDB"}) {
        fs::create_directories(dir.file("backup"));
        writeFile(inFolder(other), "someone else's");
    }
    // A folder with a well-formed backup name is not listed as a backup. The name is also the one
    // the loop below wants at i = 1, so that backup has to succeed although its first choice is
    // taken.
    fs::create_directory(inFolder("V100012-20261224-061531.E2M"));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(backup_file(pack, 3, kChristmas + i).ok());
    EXPECT_EQ(list_backups(pack).size(), 3u);
    // Counts everything in the folder: the 3 backups kept, the 7 foreign files and the 1 folder.
    // Making room for twelve backups has removed none of the others.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("backup")), {}), 3 + 7 + 1);
}

TEST_F(Backups, AFileThatDoesNotExistOrIsAFolderHasNothingToKeep) {
    fs::create_directory(dir.file("V100014.E2M"));
    EXPECT_EQ(backup_file(dir.file("V100014.E2M"), packBackupsKept, kChristmas).status,
              BackupStatus::nothingToKeep);
    const BackupResult r = backup_file(dir.file("V100013.E2M"), packBackupsKept, kChristmas);
    EXPECT_EQ(r.status, BackupStatus::nothingToKeep);
    // Having nothing to keep counts as success, so a caller about to write a new file goes on
    // without a question.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(check_backup_folder(dir.file("V100013.E2M")).status, BackupStatus::nothingToKeep);
    // Neither the check nor the attempt creates the backup folder when there is nothing to put in
    // it.
    EXPECT_FALSE(fs::exists(dir.file("backup")));
    EXPECT_THAT(list_backups(dir.file("V100013.E2M")), IsEmpty());
}

TEST_F(Backups, AFolderThatCannotBeMadeIsReportedBeforeAndWhenKeeping) {
    writeFile(dir.file("backup"), "a file where the folder goes");
    const BackupResult checked = check_backup_folder(pack);
    // The check finds the obstacle without making a backup, so a caller can learn of it before
    // starting work.
    EXPECT_EQ(checked.status, BackupStatus::noFolder);
    const BackupResult kept = backup_file(pack, packBackupsKept, kChristmas);
    EXPECT_EQ(kept.status, BackupStatus::noFolder);
    EXPECT_FALSE(kept.ok());
    EXPECT_EQ(plainMessageText(backup_message(kept)),
              "Cannot keep a backup of\n" + pack + "\n" + dir.file("backup") + ": Not a directory");
    EXPECT_EQ(fileText(dir.file("backup")), "a file where the folder goes");

    ScriptedDecider no({cmNo}), yes({cmYes});
    // The answer decides the result: No gives false and Yes gives true, and the question is put
    // once for each call.
    EXPECT_FALSE(go_on_without_backup(kept, no));
    EXPECT_TRUE(go_on_without_backup(kept, yes));
    ASSERT_EQ(no.shown.size(), 1u);
    EXPECT_EQ(no.shown[0].options, mfWarning | mfYesButton | mfNoButton);
    EXPECT_THAT(no.texts()[0], ::testing::EndsWith("\nGo on without a backup ?"));
}

TEST_F(Backups, AFolderThatCannotBeWrittenIsFoundByTheCheck) {
    // Permission bits do not hold root back, so the folder below would stay writable and the
    // expectations would fail.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    fs::create_directory(dir.file("backup"));
    // The folder can still be listed and entered, but no file can be created in it.
    fs::permissions(dir.file("backup"), fs::perms::owner_read | fs::perms::owner_exec);
    // The two calls report the same obstacle differently: the check says there is no usable
    // folder, while the attempt itself fails at writing.
    EXPECT_EQ(check_backup_folder(pack).status, BackupStatus::noFolder);
    EXPECT_EQ(backup_file(pack, packBackupsKept, kChristmas).status, BackupStatus::cannotWrite);
    fs::permissions(dir.file("backup"), fs::perms::owner_all);
    EXPECT_EQ(check_backup_folder(pack).status, BackupStatus::ok);
    // Whatever the check does to find out that the folder is writable, it leaves no file behind.
    EXPECT_TRUE(fs::is_empty(dir.file("backup")));
}

TEST_F(Backups, ABackupIsTakenOncePerLocalDay) {
    EXPECT_FALSE(has_backup_on_day(pack, kChristmas));
    ASSERT_TRUE(backup_file(pack, databaseBackupsKept, kChristmas).ok());
    // The calendar day counts, not the time elapsed: an hour later is still 24 December, while
    // 86400 seconds either way gives the 25th or the 23rd.
    EXPECT_TRUE(has_backup_on_day(pack, kChristmas + 3600));
    EXPECT_FALSE(has_backup_on_day(pack, kChristmas + 86400));
    EXPECT_FALSE(has_backup_on_day(pack, kChristmas - 86400));
}

TEST_F(Backups, RestoreBringsBackTheBytesAndKeepsThePresentFile) {
    ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas).ok());
    writeFile(pack, "pack 12, second");
    ScriptedDecider none;
    // The present file is kept first, under the time passed here (06:16:30), and only then
    // replaced. The backup restored from stays in the folder.
    const BackupResult r = restore_backup(inFolder("V100012-20261224-061530.E2M"), pack,
                                          packBackupsKept, none, kChristmas + 60);
    ASSERT_EQ(r.status, BackupStatus::ok) << r.reason;
    EXPECT_EQ(fileText(pack), "pack 12, first");
    EXPECT_EQ(fileText(inFolder("V100012-20261224-061630.E2M")), "pack 12, second");
    EXPECT_EQ(fileText(inFolder("V100012-20261224-061530.E2M")), "pack 12, first");
    EXPECT_THAT(none.shown, IsEmpty());
}

// With ten backups already there, keeping the present file makes an eleventh and pushes out the
// oldest, the very one being restored. Its bytes therefore have to be read before the present file
// is kept.
TEST_F(Backups, RestoringTheOldestWorksWhenKeepingThePresentFileRemovesIt) {
    for (int i = 0; i < 10; ++i) {
        writeFile(pack, "pack 12, " + std::to_string(i));
        ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas + i).ok());
    }
    const std::string oldest = list_backups(pack).back().path;
    ScriptedDecider none;
    ASSERT_TRUE(restore_backup(oldest, pack, packBackupsKept, none, kChristmas + 60).ok());
    EXPECT_EQ(fileText(pack), "pack 12, 0");
    EXPECT_FALSE(fs::exists(oldest));
    EXPECT_EQ(list_backups(pack).size(), 10u);
}

TEST_F(Backups, RestoreWithoutABackupOfThePresentFileAsksFirst) {
    writeFile(dir.file("saved.E2M"), "an older pack");
    // A plain file where the backup folder belongs makes keeping the present pack impossible,
    // which is what brings up the question.
    writeFile(dir.file("backup"), "in the way");
    {
        ScriptedDecider no({cmNo});
        const BackupResult r =
            restore_backup(dir.file("saved.E2M"), pack, packBackupsKept, no, kChristmas);
        EXPECT_EQ(r.status, BackupStatus::declined);
        // Declining is the user's own choice, so there is no message to show for it.
        EXPECT_EQ(backup_message(r), "");
        EXPECT_EQ(no.shown.size(), 1u);
        EXPECT_EQ(fileText(pack), "pack 12, first");
    }
    ScriptedDecider yes({cmYes});
    EXPECT_TRUE(restore_backup(dir.file("saved.E2M"), pack, packBackupsKept, yes, kChristmas).ok());
    EXPECT_EQ(fileText(pack), "an older pack");
}

TEST_F(Backups, NamesThatHoldNoValidTimeAreNoBackups) {
    fs::create_directories(dir.file("backup"));
    // In turn: month 13, 31 November, 29 February in a year that is no leap year, hour 24, minute
    // 60 and day 0. If the first were accepted, its year 9999 would put it ahead of each real
    // backup.
    for (const char* impossible : {"V100012-99991399-996199.E2M", "V100012-20261131-120000.E2M",
                                   "V100012-20250229-120000.E2M", "V100012-20261224-240000.E2M",
                                   "V100012-20261224-236000.E2M", "V100012-20261200-120000.E2M"})
        writeFile(inFolder(impossible), "not a backup");
    writeFile(inFolder("V100012-20240229-235960.E2M"), "a leap day and a leap second");
    ASSERT_TRUE(backup_file(pack, packBackupsKept, kChristmas).ok());
    EXPECT_THAT(listed(pack),
                ElementsAre("V100012-20261224-061530.E2M", "V100012-20240229-235960.E2M"));
    // A plain restore takes the newest real backup.
    writeFile(pack, "pack 12, second");
    ScriptedDecider none;
    ASSERT_TRUE(restore_backup(list_backups(pack).front().path, pack, 0, none).ok());
    EXPECT_EQ(fileText(pack), "pack 12, first");
}

TEST_F(Backups, ABackupIsAsPrivateAsItsOriginalAndItsFolderAsTheFolderAbove) {
    // Under this mask new files would normally get 0644 and new folders 0755, so the 0600 and 0750
    // expected below can only come from the pack and the folder above.
    const mode_t oldMask = umask(022);
    chmod(dir.path().c_str(), 0750);
    chmod(pack.c_str(), 0600);
    const BackupResult kept = backup_file(pack, packBackupsKept, kChristmas);
    ASSERT_TRUE(kept.ok());
    struct stat st;
    ASSERT_EQ(stat(kept.backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(dir.file("backup").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);

    // The mode is taken from the original at each backup, not remembered from the first one.
    chmod(pack.c_str(), 0640);
    writeFile(pack, "pack 12, second");
    const BackupResult again = backup_file(pack, packBackupsKept, kChristmas + 1);
    ASSERT_EQ(stat(again.backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Work kept in place of a file it may not replace gets the mode it is given.
    const BackupResult work = backup_bytes(pack, "edited", kChristmas + 2, {}, {}, 0600);
    ASSERT_TRUE(work.ok());
    EXPECT_EQ(fileText(work.backup), "edited");
    ASSERT_EQ(stat(work.backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(list_backups(pack).front().path, work.backup);
    // The mask is shared by the whole process, so it is put back for later tests.
    umask(oldMask);
}

TEST_F(Backups, RestoreReplacesOnlyTheFileTheUserSaw) {
    fs::create_directories(dir.file("backup"));
    const std::string backup = inFolder("V100012-20261224-061530.E2M");
    writeFile(backup, "pack 12, kept");
    // Taken while the pack is still a regular file. It is passed to restore_backup, which compares
    // it with what stands at the path when it comes to write.
    const FileIdentity seen = file_identity(pack);
    // Meanwhile a link to another file takes the pack's place.
    const std::string other = dir.file("private");
    writeFile(other, "private");
    fs::remove(pack);
    fs::create_symlink(other, pack);
    ScriptedDecider none;
    const BackupResult r =
        restore_backup(backup, pack, packBackupsKept, none, kChristmas, BackupOrigin{}, &seen);
    EXPECT_EQ(r.status, BackupStatus::cannotWrite);
    EXPECT_THAT(r.reason, ::testing::StartsWith("is now a link to " + other));
    // Following the link would have put the pack's bytes into the other file. The link itself is
    // left in place too.
    EXPECT_EQ(fileText(other), "private");
    EXPECT_TRUE(fs::is_symlink(pack));
}

TEST_F(Backups, ABackupThatCannotBeReadChangesNothing) {
    ScriptedDecider none;
    const BackupResult r =
        restore_backup(dir.file("absent.E2M"), pack, packBackupsKept, none, kChristmas);
    EXPECT_EQ(r.status, BackupStatus::cannotRead);
    EXPECT_EQ(plainMessageText(backup_message(r)), "Cannot restore\n" + pack + "\nfrom\n" +
                                                       dir.file("absent.E2M") +
                                                       "\nNo such file or directory");
    EXPECT_EQ(fileText(pack), "pack 12, first");
    // The backup is read before the present file is kept, so a failed read leaves not even a
    // backup folder behind.
    EXPECT_FALSE(fs::exists(dir.file("backup")));
}

}  // namespace
