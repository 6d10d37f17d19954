// Whose a backup is: the index beside the backups, the backups a record is offered, counted and
// moved with it, and tagged backups that are never removed to make room.
#include "stream/backup_index.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr std::time_t kNoon = 1798113600;

BackupOrigin origin(const std::string& database, const std::string& client, std::uint32_t serial,
                    std::uint16_t selcall = 1) {
    BackupOrigin o;
    o.database = database;
    o.client = client;
    o.serial = serial;
    o.selcall = selcall;
    return o;
}

class BackupIndexTest : public ::testing::Test {
  protected:
    void SetUp() override { writeFile(pack, "pack 500"); }

    // Keeps the pack as a backup of `who` taken at `when`, the file first holding `bytes`.
    std::string keep(const BackupOrigin& who, std::time_t when, const std::string& bytes,
                     std::size_t count = packBackupsKept) {
        writeFile(pack, bytes);
        const BackupResult r = backup_file(pack, count, when, who);
        EXPECT_TRUE(r.ok()) << r.reason;
        return r.backup;
    }
    static std::vector<std::string> contents(const std::vector<OwnedBackup>& backups) {
        std::vector<std::string> out;
        for (const OwnedBackup& b : backups)
            out.push_back(fileText(b.entry.path));
        return out;
    }

    ScratchDir dir{"radpack-backup-index"};
    std::string pack = dir.file("V100500.E2M");
    std::string folder = dir.file("backup");
    BackupOrigin alice = origin("A.HDB", "Alice", 500);
    BackupOrigin bob = origin("B.HDB", "Bob", 500);
};

TEST_F(BackupIndexTest, EntriesReadBackAsWrittenAndWhatDoesNotReadIsLeftOut) {
    fs::create_directories(folder);
    for (const char* name : {"one.E2M", "two.E2M"})
        writeFile(folder + "/" + name, "x");
    BackupOrigin odd =
        origin("we\tird\\.HDB", "Tab\there\nline \x01\x7F\x9A\\end", 4294967295u, 9999);
    odd.deleted = true;
    ASSERT_TRUE(change_backup_index(folder, [&](BackupIndex& index) {
        index.entries["one.E2M"] = odd;
        index.entries["two.E2M"] = alice;
        index.entries["gone.E2M"] = bob;  // no such backup: not written
    }));
    const std::string text = fileText(backup_index_file(folder));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);  // a heading and two entries
    BackupIndex read = read_backup_index(folder);
    ASSERT_EQ(read.entries.size(), 2u);
    const BackupOrigin& back = read.entries["one.E2M"];
    EXPECT_EQ(back.database, odd.database);
    EXPECT_EQ(back.client, odd.client);
    EXPECT_EQ(back.serial, odd.serial);
    EXPECT_EQ(back.selcall, odd.selcall);
    EXPECT_TRUE(back.deleted);
    EXPECT_EQ(read.originOf(folder + "/two.E2M").describe(), "Alice in A.HDB");
    EXPECT_EQ(read.originOf(folder + "/three.E2M").describe(), "origin unknown");

    // Lines that do not read (damaged by hand, or by a program of another version) are left
    // out; the others stay.
    writeFile(backup_index_file(folder),
              text + "only\tthree\tfields\n" + "two.E2M\tA.HDB\t12x\t1\tlive\tAlice\n" +
                  "two.E2M\tA.HDB\t12\t1\tmaybe\tAlice\n" + "bad\\q\tA.HDB\t12\t1\tlive\tAlice\n" +
                  "x\t\t12\t1\tlive\tAlice\n" + "a/b\tA.HDB\t12\t1\tlive\tAlice\n" +
                  "y\tA.HDB\t12\t70000\tlive\tAlice\n" + "z\tA.HDB\t1\t1\tlive\tcut\\x4\n");
    read = read_backup_index(folder);
    EXPECT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries["two.E2M"].serial, 500u);
}

TEST_F(BackupIndexTest, RecordsOfOneSerialInTwoDatabasesAreOfferedAndCountedApart) {
    // One pack file name, older data: Alice's and Bob's packs passed through it in turn.
    keep(alice, kNoon, "alice 1", 2);
    keep(bob, kNoon + 1, "bob 1", 2);
    keep(alice, kNoon + 2, "alice 2", 2);
    keep(alice, kNoon + 3, "alice 3", 2);
    keep(bob, kNoon + 4, "bob 2", 2);
    // One kept by an older radpack: no entry.
    fs::copy_file(folder + "/" + backup_name(pack, kNoon + 4),
                  folder + "/" + backup_name(pack, kNoon - 60));
    change_backup_index(folder, [](BackupIndex&) {});

    // Each record keeps its newest two.
    EXPECT_THAT(contents(record_backups(pack, alice)), ElementsAre("alice 3", "alice 2", "bob 2"));
    EXPECT_THAT(contents(record_backups(pack, bob)), ElementsAre("bob 2", "bob 1", "bob 2"));
    const std::vector<OwnedBackup> forBob = record_backups(pack, bob);
    EXPECT_FALSE(forBob.back().origin.known());
    // Another record of the serial, or one that does not name it, is offered only the one of
    // unknown origin.
    EXPECT_EQ(record_backups(pack, origin("A.HDB", "Alice", 501)).size(), 1u);
    EXPECT_EQ(record_backups(pack, origin("C.HDB", "Carol", 500)).size(), 1u);

    // Bob deleted: his backups stay, but no record is offered them, nor are they counted.
    ASSERT_TRUE(mark_record_deleted(pack, bob));
    EXPECT_THAT(contents(record_backups(pack, bob)), ElementsAre("bob 2"));  // the unknown one
    EXPECT_EQ(owned_backups(pack).size(), 5u);
    keep(alice, kNoon + 10, "alice 4", 2);
    EXPECT_THAT(contents(record_backups(pack, alice)), ElementsAre("alice 4", "alice 3", "bob 2"));
    EXPECT_EQ(owned_backups(pack).size(), 5u);
}

TEST_F(BackupIndexTest, ARecordsBackupsFollowItsNewSerialAndOthersStay) {
    const std::string alice1 = keep(alice, kNoon, "alice 1");
    keep(bob, kNoon + 1, "bob 1");
    keep(alice, kNoon + 2, "alice 2");
    // The new name already has a backup of the same second: the moved one takes the next number.
    const std::string newPack = dir.file("V100510.E2M");
    writeFile(newPack, "pack 510");
    ASSERT_TRUE(backup_file(newPack, packBackupsKept, kNoon).ok());

    BackupOrigin moved = origin("A.HDB", "Alice Springs", 510, 77);
    ASSERT_TRUE(follow_record_backups(pack, newPack, alice, moved));
    EXPECT_FALSE(fs::exists(alice1));
    EXPECT_THAT(contents(record_backups(newPack, moved)),
                ElementsAre("alice 2", "alice 1", "pack 510"));
    const std::vector<OwnedBackup> now = record_backups(newPack, moved);
    EXPECT_EQ(fs::path(now[1].entry.path).filename(), backup_name(newPack, kNoon, 2));
    EXPECT_EQ(now[0].origin.client, "Alice Springs");
    EXPECT_EQ(now[0].origin.selcall, 77);
    // Nothing of Alice's is left under the old name for whoever takes serial 500 next.
    EXPECT_THAT(record_backups(pack, alice), IsEmpty());
    EXPECT_THAT(contents(record_backups(pack, bob)), ElementsAre("bob 1"));

    // Only the name changed: the entries say it, the files stay.
    BackupOrigin renamed = moved;
    renamed.client = "A. Springs";
    ASSERT_TRUE(follow_record_backups(newPack, newPack, moved, renamed));
    EXPECT_EQ(record_backups(newPack, renamed)[0].origin.client, "A. Springs");
    EXPECT_EQ(record_backups(newPack, renamed).size(), 3u);
}

TEST_F(BackupIndexTest, TaggedBackupsAreNamedSoAndNeverRemovedToMakeRoom) {
    const BackupResult received =
        backup_bytes(dir.file("V100107.E2M"), "the radio's pack", kNoon, alice, receivedBackupTag);
    ASSERT_TRUE(received.ok()) << received.reason;
    EXPECT_EQ(fs::path(received.backup).filename(),
              backup_name(dir.file("V100107.E2M"), kNoon, 1, receivedBackupTag));
    EXPECT_THAT(received.backup, ::testing::EndsWith("-received.E2M"));
    // A second one in the same second gets a number before the tag.
    const BackupResult again =
        backup_bytes(dir.file("V100107.E2M"), "again", kNoon, alice, receivedBackupTag);
    EXPECT_EQ(fs::path(again.backup).filename(),
              backup_name(dir.file("V100107.E2M"), kNoon, 2, receivedBackupTag));

    BackupOrigin gone = alice;
    gone.deleted = true;
    ASSERT_TRUE(backup_file(pack, 0, kNoon, gone, deletedBackupTag).ok());
    for (int i = 1; i <= 4; ++i)
        keep(alice, kNoon + i, "alice " + std::to_string(i), 2);
    const std::vector<BackupEntry> all = list_backups(pack);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back().tag, deletedBackupTag);
    EXPECT_EQ(fileText(all.back().path), "pack 500");
    EXPECT_EQ(read_backup_index(folder).originOf(all.back().path).describe(),
              "Alice in A.HDB (deleted)");
    EXPECT_EQ(list_backups(dir.file("V100107.E2M")).size(), 2u);
}

TEST_F(BackupIndexTest, ProgramsThatKeepBackupsAtOnceLoseNoEntry) {
    fs::create_directories(folder);
    constexpr int kChildren = 4, kEach = 15;
    for (int c = 0; c < kChildren; ++c)
        for (int i = 0; i < kEach; ++i)
            writeFile(folder + "/" + std::to_string(c) + "-" + std::to_string(i), "x");
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = fork();
        if (pid == 0) {
            bool all = true;
            for (int i = 0; i < kEach; ++i)
                all &= change_backup_index(folder, [&](BackupIndex& index) {
                    index.entries[std::to_string(c) + "-" + std::to_string(i)] =
                        origin("A.HDB", "child", static_cast<std::uint32_t>(c));
                });
            _exit(all ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(read_backup_index(folder).entries.size(), std::size_t{kChildren * kEach});
}

}  // namespace
