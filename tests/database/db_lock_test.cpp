// The database lock: one holder at a time across processes, the holder named in the side file,
// a dead holder's lock gone with it, and the messages of a database in use.
#include "database/db_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/lock_holder.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

// Checks that lock_database lets one holder at a time have a database, through a lock on a side
// file next to it. LockHolder supplies the second process: its child takes the lock and keeps it
// until it is killed. The tests put this process and the child in turn on the winning side, then
// compare the status, the line in the side file and the message built from the result. The lock
// decides who holds the database; the line only tells who it is.
std::string thisHost() {
    // The zeroed buffer and the length less one keep the text terminated even if the name is cut
    // short.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

class DataBaseLockTest : public ::testing::Test {
  protected:
    ScratchDir dir{"radpack-lock"};
    // Declared after dir because its initializer calls dir.file, and members are initialized in
    // the order of declaration.
    const std::string db = dir.file("CLIENTS.HDB");
};
}  // namespace

TEST_F(DataBaseLockTest, TheHolderIsWrittenIntoTheSideFileAndKeepsOthersOutUntilItLetsGo) {
    EXPECT_EQ(database_lock_file(db), db + ".lock");
    DataBaseLockResult mine = lock_database(db);
    ASSERT_EQ(mine.status, DataBaseLockStatus::locked);
    ASSERT_NE(mine.lock, nullptr);
    EXPECT_EQ(fileText(db + ".lock"), std::to_string(getpid()) + " " + thisHost() + "\n");
    // Held against this process too, and reading or trying the side file again keeps it held.
    EXPECT_EQ(lock_database(db).status, DataBaseLockStatus::inUse);
    {
        LockHolder other(db);
        EXPECT_EQ(other.status(), DataBaseLockStatus::inUse);
    }
    // The one that lost left the holder's line alone.
    EXPECT_EQ(fileText(db + ".lock"), std::to_string(getpid()) + " " + thisHost() + "\n");
    mine.lock.reset();
    // Let go: the side file goes with the lock.
    EXPECT_FALSE(fs::exists(db + ".lock"));
    LockHolder other(db);
    EXPECT_EQ(other.status(), DataBaseLockStatus::locked);
    EXPECT_TRUE(fs::exists(db + ".lock"));
}

TEST_F(DataBaseLockTest, ASideFileRemovedUnderAHolderGivesNoSecondHolderAndIsNotRemovedByIt) {
    DataBaseLockResult mine = lock_database(db);
    ASSERT_EQ(mine.status, DataBaseLockStatus::locked);
    // Someone removed the side file by hand while it was held, and another radpack locked the
    // new one: both hold a lock now, but only the newer one's file has the name.
    fs::remove(db + ".lock");
    LockHolder other(db);
    ASSERT_EQ(other.status(), DataBaseLockStatus::locked);
    const std::string theirs = fileText(db + ".lock");
    // Letting go of the old one leaves the other's file alone.
    mine.lock.reset();
    EXPECT_EQ(fileText(db + ".lock"), theirs);
    EXPECT_EQ(lock_database(db).status, DataBaseLockStatus::inUse);
}

TEST_F(DataBaseLockTest, ADatabaseHeldByAnotherProcessIsInUseAndTheMessageNamesTheHolder) {
    LockHolder other(db);
    ASSERT_EQ(other.status(), DataBaseLockStatus::locked);
    DataBaseLockResult r = lock_database(db);
    EXPECT_EQ(r.status, DataBaseLockStatus::inUse);
    EXPECT_EQ(r.lock, nullptr);
    EXPECT_EQ(r.holder.pid, other.pid());
    EXPECT_EQ(r.holder.host, thisHost());
    // The message shows the path passed to it, not the one that was locked, while the process and
    // host come from the side file.
    EXPECT_EQ(database_lock_message(r, "/data/CLIENTS.HDB"),
              "\003Database in use\n\003/data/CLIENTS.HDB\n\003by radpack process " +
                  std::to_string(other.pid()) + " on " + thisHost());
}

TEST_F(DataBaseLockTest, ASideFileThatDoesNotSayWhoStillKeepsTheDatabaseInUse) {
    struct Case {
        std::string text;  // the side file, as another program may have left it
        std::string by;
    };
    // The line counts only if it starts with a positive process number. Without a host the number
    // is still shown, the final newline may be missing, and text after the first line is ignored.
    const Case cases[] = {
        {"", "by another radpack"},
        {"bench2 77\n", "by another radpack"},
        {"-4 bench2\n", "by another radpack"},
        {"77 \n", "by radpack process 77"},
        {"77 bench2", "by radpack process 77 on bench2"},
        {"77 bench2\nmore\n", "by radpack process 77 on bench2"},
    };
    // The child holds the lock through all the cases, so only the text of the side file changes
    // between them.
    LockHolder other(db);
    ASSERT_EQ(other.status(), DataBaseLockStatus::locked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Rewritten in place: the lock belongs to the file, not to its content.
        writeFile(db + ".lock", c.text);
        DataBaseLockResult r = lock_database(db);
        ASSERT_EQ(r.status, DataBaseLockStatus::inUse);
        EXPECT_EQ(database_lock_message(r, "x.hdb"), "\003Database in use\n\003x.hdb\n\003" + c.by);
    }
}

TEST_F(DataBaseLockTest, TheLockOfAProcessThatDiedNeverBlocks) {
    LockHolder crashed(db);
    ASSERT_EQ(crashed.status(), DataBaseLockStatus::locked);
    const std::string left = fileText(db + ".lock");
    // kill waits until the child is gone, so the system has dropped its lock before the next try.
    crashed.kill();
    EXPECT_EQ(fileText(db + ".lock"), left);  // its line is still there

    DataBaseLockResult r = lock_database(db);
    EXPECT_EQ(r.status, DataBaseLockStatus::locked);
    // The new holder's line has replaced the old one completely.
    EXPECT_EQ(fileText(db + ".lock"), std::to_string(getpid()) + " " + thisHost() + "\n");
    EXPECT_EQ(database_lock_message(r, db), "");
}

TEST_F(DataBaseLockTest, EveryNameOfTheDatabaseSharesOneLock) {
    fs::create_directory(dir.file("sub"));
    // The database has to exist, so that the link leads to a real file.
    writeFile(db, "x");
    fs::create_symlink(db, dir.file("sub/link.hdb"));
    EXPECT_EQ(database_lock_file(dir.file("sub/link.hdb")), db + ".lock");
    EXPECT_EQ(database_lock_file(dir.file("sub/../CLIENTS.HDB")), db + ".lock");
    // Locked through the link and then tried under the real name, which fails only if both lead to
    // the same side file.
    LockHolder other(dir.file("sub/link.hdb"));
    ASSERT_EQ(other.status(), DataBaseLockStatus::locked);
    EXPECT_EQ(lock_database(db).status, DataBaseLockStatus::inUse);
    // Makes the scratch directory the current one, so that the bare file name means the same
    // database.
    dir.enter();
    EXPECT_EQ(lock_database("CLIENTS.HDB").status, DataBaseLockStatus::inUse);
}

TEST_F(DataBaseLockTest, TheSideFileCanBeLockedByWhoeverMayWriteTheDatabase) {
    writeFile(db, "x");
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write);
    // This mask would cut a new file down to 0600, so the 0660 expected below must be taken from
    // the database's own permissions.
    const mode_t savedMask = umask(077);
    DataBaseLockResult r = lock_database(db);
    // Put back before the ASSERT, which could otherwise leave the test with the strict mask still
    // set.
    umask(savedMask);
    ASSERT_EQ(r.status, DataBaseLockStatus::locked);
    struct stat side {};
    ASSERT_EQ(stat((db + ".lock").c_str(), &side), 0);
    EXPECT_EQ(side.st_mode & 0777, 0660u);
}

TEST_F(DataBaseLockTest, ASideFileThatCannotBeOpenedLeavesTheDatabaseUnlockedWithAWarning) {
    // A directory in the side file's place cannot be opened for writing even by root, whom missing
    // permissions would not stop.
    fs::create_directory(db + ".lock");
    DataBaseLockResult r = lock_database(db);
    // Kept apart from inUse: nobody is known to hold the database, so the message warns instead of
    // naming a holder.
    EXPECT_EQ(r.status, DataBaseLockStatus::notLocked);
    EXPECT_EQ(r.lock, nullptr);
    EXPECT_EQ(database_lock_message(r, "/data/CLIENTS.HDB"),
              "\003Database cannot be locked\n\003/data/CLIENTS.HDB\n\003Is a directory\n"
              "\003Another radpack could change it at the same time");
}

TEST_F(DataBaseLockTest, ASideFileThatIsAnotherFilesNameIsNeitherLockedNorWritten) {
    // A hard link to a file of the user's: writing the holder into it would overwrite it.
    ScratchDir home("radpack-home");
    const std::string notes = home.file("notes");
    writeFile(notes, "private notes");
    fs::create_hard_link(notes, db + ".lock");
    DataBaseLockResult r = lock_database(db);
    EXPECT_EQ(r.status, DataBaseLockStatus::notLocked);
    EXPECT_EQ(r.lock, nullptr);
    EXPECT_EQ(fileText(notes), "private notes");
    EXPECT_EQ(database_lock_message(r, "/data/CLIENTS.HDB"),
              "\003Database cannot be locked\n\003/data/CLIENTS.HDB\n\003the lock file " + db +
                  ".lock has other names (hard links): remove it\n"
                  "\003Another radpack could change it at the same time");
}

TEST_F(DataBaseLockTest, InAStickyFolderAnotherUsersSideFileIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
    chmod(dir.path().c_str(), 01777);
    writeFile(db + ".lock", "");
    ASSERT_EQ(chown((db + ".lock").c_str(), 65534, 65534), 0);
    DataBaseLockResult r = lock_database(db);
    EXPECT_EQ(r.status, DataBaseLockStatus::notLocked);
    EXPECT_EQ(r.refused, "the lock file " + db + ".lock belongs to another user");
    EXPECT_EQ(fileText(db + ".lock"), "");
    // Without the sticky bit a shared folder's side file is anyone's who may write the database.
    chmod(dir.path().c_str(), 0777);
    EXPECT_EQ(lock_database(db).status, DataBaseLockStatus::locked);
}
