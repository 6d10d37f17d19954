// A pack file belongs to one record across every database of its folder: who owns a name, and
// the pack file rules (copy, serial change, delete) refusing or sparing another database's pack.
#include "database/pack_owners.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "database/database_file.h"
#include "database/record_files.h"
#include "stream/backup.h"
#include "stream/backup_index.h"
#include "support/dbase_records.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/scripted_decider.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Sets real databases and pack files side by side in a scratch folder and checks which record may
// touch which pack. The fixture writes the .HDB files, and the functions under test get the path
// of the open database plus loose records, so ownership comes from the other databases on disk.
// Messages and questions end up in a ScriptedDecider, whose list grows through a test; a check of
// its texts therefore covers the calls before it as well. The fixed time here is passed to the
// backup and delete calls, so the order of backups does not depend on the clock.
constexpr std::time_t kNoon = 1798113600;

class PackOwnersTest : public ::testing::Test {
  protected:
    // Writes the database `name` of the scratch folder with these records.
    void database(const std::string& name,
                  std::initializer_list<std::pair<const char*, std::uint32_t>> records) {
        DataBase db(10, 10);
        // Inserting at getCount() appends, so the file keeps the records in the order listed.
        for (const auto& [client, serial] : records)
            db.atInsert(db.getCount(),
                        newRecord(client, serial, static_cast<std::uint16_t>(serial)));
        // A failed ASSERT leaves only this helper; the calling test runs on without the database.
        ASSERT_TRUE(write_database_file(dir.file(name), db));
    }
    // Builds the name by hand instead of asking the code under test: version '1', then the serial
    // padded to five digits, so 500 gives V100500.E2M.
    std::string pack(std::uint32_t serial) const {
        char name[32];
        std::snprintf(name, sizeof name, "V1%05u.E2M", serial);
        return dir.file(name);
    }
    static _dbase_record record(const char* client, std::uint32_t serial) {
        return *newRecord(client, serial, static_cast<std::uint16_t>(serial));
    }

    // Must stay declared before a and b, whose initialisers call dir.file().
    ScratchDir dir{"radpack-owners"};
    std::string a = dir.file("A.HDB");
    std::string b = dir.file("B.HDB");
    ScriptedDecider decider;
};

// Keeps the order in which the owners came, so ElementsAre on the result checks that order too.
std::vector<std::string> clients(const std::vector<PackOwner>& owners) {
    std::vector<std::string> out;
    for (const PackOwner& o : owners)
        out.push_back(o.client + " in " + o.database);
    return out;
}

TEST_F(PackOwnersTest, EveryDatabaseOfTheFolderIsReadInAnyCaseButTheOneOpen) {
    database("A.HDB", {{"Alice", 500}, {"Ann", 12}});
    database("b.hdb", {{"Bob", 500}});
    database("c.Hdb", {{"Carol", 7}});
    // Three entries that must not count: an unreadable database, a file with another extension
    // that mentions a pack name, and a folder named like a database.
    writeFile(dir.file("D.HDB"), "damaged");
    writeFile(dir.file("notes.txt"), "V100007.E2M");
    fs::create_directory(dir.file("E.HDB"));
    fs::create_symlink("A.HDB", dir.file("alias.HDB"));  // A under a second name

    const FolderPackOwners others = FolderPackOwners::others(dir.file("b.hdb"));
    EXPECT_THAT(clients(others.owners(pack(500))), ElementsAre("Alice in A.HDB"));
    EXPECT_THAT(clients(others.owners(dir.file("V100007.E2M"))), ElementsAre("Carol in c.Hdb"));
    EXPECT_THAT(others.owners(pack(13)), IsEmpty());
    // A.HDB and c.Hdb. The open b.hdb is left out, and alias.HDB is not counted as a third because
    // it leads to A.HDB again.
    EXPECT_EQ(others.databases().size(), 2u);
    // Opened through its link, A is not its own other.
    EXPECT_THAT(clients(FolderPackOwners::others(dir.file("alias.HDB")).owners(pack(500))),
                ElementsAre("Bob in b.hdb"));
    // Unlike others(), all() takes a folder and leaves no database out, so both holders of 500
    // appear.
    EXPECT_THAT(clients(FolderPackOwners::all(dir.path().string()).owners(pack(500))),
                ElementsAre("Alice in A.HDB", "Bob in b.hdb"));
    // A database not yet written excepts nothing.
    EXPECT_EQ(FolderPackOwners::others(dir.file("NEW.HDB")).databases().size(), 3u);
}

TEST_F(PackOwnersTest, AnotherDatabasesPackIsNeitherTakenNorCopiedOverNorMovedTo) {
    database("A.HDB", {{"Alice", 500}});
    database("B.HDB", {{"Bob", 12}});
    writeFile(pack(500), "Alice's pack");
    writeFile(pack(12), "Bob's pack");
    const char* const belongs = "V100500.E2M\nbelongs to Alice in A.HDB";

    EXPECT_TRUE(pack_file_taken(b, record("Bob", 500), decider));
    EXPECT_FALSE(pack_file_taken(b, record("Bob", 13), decider));
    // The same serial as in the first call, but asked for A.HDB: a record in the open database is
    // no obstacle here.
    EXPECT_FALSE(pack_file_taken(a, record("Alice", 500), decider));  // her own
    EXPECT_EQ(copy_e2rom_file(b, record("Bob", 12), record("Bob", 500), decider), 0);
    EXPECT_FALSE(rename_e2rom_file(b, record("Bob", 12), record("Bob", 500), decider));
    // One text each from the first call, the copy and the rename; the two calls that returned
    // false added none.
    EXPECT_THAT(decider.texts(), ElementsAre(belongs, belongs, belongs));
    EXPECT_EQ(decider.shown[0].options, mfError | mfOKButton);
    // Also when her pack file is missing: the name is hers.
    fs::remove(pack(500));
    EXPECT_FALSE(rename_e2rom_file(b, record("Bob", 12), record("Bob", 500), decider));
    EXPECT_FALSE(fs::exists(pack(500)));
    EXPECT_EQ(fileText(pack(12)), "Bob's pack");
}

TEST_F(PackOwnersTest, APackTwoDatabasesShareIsCopiedOnASerialChangeAndKeptOnDelete) {
    // Older data: both databases name V100500.E2M.
    database("A.HDB", {{"Alice", 500}});
    database("B.HDB", {{"Bob", 500}});
    writeFile(pack(500), "shared pack");
    // A stray file in the backup folder, which list_backups must not count at the end of the test.
    writeFile(backup_folder(pack(500)) + "/keep-the-folder", "");

    // This decider has no scripted answers and the result is cmNo, so an unanswered question
    // leaves the shared pack alone.
    EXPECT_EQ(ask_shared_pack(b, record("Bob", 500), decider), cmNo);
    EXPECT_THAT(decider.texts(),
                ElementsAre("V100500.E2M\nbelongs to Alice in A.HDB too\nChange it for Bob ?"));
    ScriptedDecider yes({cmYes});
    EXPECT_EQ(ask_shared_pack(b, record("Bob", 500), yes), cmYes);

    // Bob's new serial gets a copy; Alice keeps hers.
    ASSERT_TRUE(rename_e2rom_file(b, record("Bob", 500), record("Bob", 501), decider));
    // A plain move would have left Alice's record without its file, so the old name has to survive
    // the change.
    EXPECT_EQ(fileText(pack(500)), "shared pack");
    EXPECT_EQ(fileText(pack(501)), "shared pack");

    // Deleting Bob removes his record only: the pack file Alice names stays, and he is told.
    DataBase rest(10, 10);
    // The list after Bob's removal is empty, so only Alice's record in A.HDB can spare the pack.
    ScriptedDecider told({cmOK});
    EXPECT_TRUE(delete_e2rom_file(b, rest, record("Bob", 500), told, kNoon));
    EXPECT_THAT(told.texts(),
                ElementsAre("V100500.E2M\nbelongs to Alice in A.HDB\nThe pack file stays"));
    EXPECT_EQ(fileText(pack(500)), "shared pack");
    // The pack was not removed, so no backup of it was made either.
    EXPECT_THAT(list_backups(pack(500)), IsEmpty());
}

TEST_F(PackOwnersTest, DeleteKeepsTheRemovedPackAsADeletedBackupOfNoOneNow) {
    database("B.HDB", {{"Bob", 500}});
    writeFile(pack(500), "Bob's pack");
    BackupOrigin bob = record_origin(b, record("Bob", 500));
    // Sixty seconds before the delete, so that the backup made by the delete is the newer of the
    // two.
    ASSERT_TRUE(backup_file(pack(500), packBackupsKept, kNoon - 60, bob).ok());

    DataBase rest(10, 10);
    // B.HDB on disk still names Bob with 500. That does not hold the pack back, because the open
    // database is judged by the list passed in.
    EXPECT_TRUE(delete_e2rom_file(b, rest, record("Bob", 500), decider, kNoon));
    EXPECT_THAT(decider.shown, IsEmpty());
    EXPECT_FALSE(fs::exists(pack(500)));
    const std::vector<OwnedBackup> all = owned_backups(pack(500));
    ASSERT_EQ(all.size(), 2u);
    // The newest comes first: index 0 is the copy made by the delete, index 1 the earlier one.
    // Both origins are marked deleted, the earlier one after the fact.
    EXPECT_EQ(all[0].entry.tag, deletedBackupTag);
    EXPECT_EQ(fileText(all[0].entry.path), "Bob's pack");
    EXPECT_TRUE(all[0].origin.deleted);
    EXPECT_TRUE(all[1].origin.deleted);
    // A new record on serial 500 is offered none of them.
    EXPECT_THAT(record_backups(pack(500), record_origin(b, record("Dora", 500))), IsEmpty());

    // No backup can be kept and the user says No: nothing is removed.
    writeFile(pack(501), "kept");
    // A plain file where the backup folder belongs makes the backup fail. It is set up through
    // pack 500 yet stops the delete of 501, as both packs use the same backup folder.
    fs::rename(backup_folder(pack(500)), dir.file("old-backups"));
    writeFile(backup_folder(pack(500)), "not a folder");
    ScriptedDecider no({cmNo});
    EXPECT_FALSE(delete_e2rom_file(b, rest, record("Eve", 501), no, kNoon));
    EXPECT_THAT(no.texts(), ElementsAre(::testing::HasSubstr("Go on without a backup ?")));
    EXPECT_EQ(fileText(pack(501)), "kept");
}

TEST_F(PackOwnersTest, ARecordWithoutAPackFileStillChangesItsSerial) {
    // Neither B.HDB nor any pack exists here, so there is nothing to move and the change succeeds
    // silently.
    EXPECT_TRUE(rename_e2rom_file(b, record("Bob", 500), record("Bob", 501), decider));
    EXPECT_THAT(decider.shown, IsEmpty());
    EXPECT_FALSE(fs::exists(pack(501)));
    // But it does not take a file that lies in the way.
    writeFile(pack(502), "left behind");
    EXPECT_FALSE(rename_e2rom_file(b, record("Bob", 500), record("Bob", 502), decider));
    EXPECT_THAT(decider.texts(), ElementsAre(::testing::HasSubstr("File exists")));
    EXPECT_EQ(fileText(pack(502)), "left behind");
}

TEST_F(PackOwnersTest, OpeningADatabaseThatSharesPacksListsThemOnce) {
    database("A.HDB", {{"Alice", 500}, {"Ann", 12}});
    database("C.HDB", {{"Carl", 500}});
    // B.HDB is written as well, to show that the open database is not listed as sharing with
    // itself; otherwise 500 would have more owners.
    database("B.HDB", {{"Bob", 500}, {"Ben", 13}, {"Bill", 12}});
    DataBase bDb(10, 10);
    for (const auto& [client, serial] :
         std::initializer_list<std::pair<const char*, std::uint32_t>>{
             {"Bob", 500}, {"Ben", 13}, {"Bill", 12}})
        bDb.atInsert(bDb.getCount(), newRecord(client, serial, 1));
    // Sorted by pack name, not by record order: Bob's 500 was inserted first but comes last.
    // Serial 13 is Ben's alone and gets no line. For 500 the first owner is named and Carl in
    // C.HDB is the "1 more".
    EXPECT_THAT(shared_pack_lines(b, bDb),
                ElementsAre("V100012.E2M  Ann in A.HDB", "V100500.E2M  Alice in A.HDB and 1 more"));
    EXPECT_EQ(plainMessageText(shared_packs_message(b, bDb)),
              "2 pack files are shared with other databases\nV100012.E2M  Ann in A.HDB\n"
              "V100500.E2M  Alice in A.HDB and 1 more\nChanges to them are asked first");
    DataBase alone(10, 10);
    alone.atInsert(0, newRecord("Zed", 99, 1));
    // An empty text means nothing is shared, as no other database names serial 99.
    EXPECT_EQ(shared_packs_message(b, alone), "");
}

}  // namespace
