// The record commands of the database window: New, Edit, Copy and Delete, each with the pack
// file that goes with the record and the database file on disk right after the change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "database/database_file.h"
#include "db_window_fixture.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr std::int32_t kLongAgo = 763000000;
// The window's clock in these tests: records are stamped with it.
constexpr std::int32_t kNow = 1735000000;

// Counts the directory's own entries without going into subfolders; a folder counts as one. Tests
// use it to show that no stray file was left.
std::size_t entries(const ScratchDir& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
}

// The numbers of channels and labels of the pack in `file`; -1 when it does not load.
std::pair<int, int> channelsAndLabels(const std::string& file) {
    // The cast pointer looks into `loaded`, which keeps the pack alive until the counts are copied
    // out. Real counts are not negative, so -1 cannot be mistaken for those of a pack that loaded.
    PackLoadResult loaded = load_e2rom_file(file.c_str());
    const auto* pack = dynamic_cast<const version_A*>(loaded.pack.get());
    if (pack == nullptr) return {-1, -1};
    return {pack->channels->getCount(), pack->labels->getCount()};
}

using RecordCommandsTest = DBWindowTest;

// The record is packed: its fields are compared as values (unary +), since the test macros bind
// their arguments to references.

// ---------------------------------------------------------------- New

TEST_F(RecordCommandsTest, NewMakesTheRecordAndItsPackFromTheChosenPack) {
    start();
    editor()->clockNow = [] { return std::time_t{kNow}; };
    struct Case {
        const char* client;
        int downs;  // moves in the Default Packs buttons
        const char* defaultPack;
    } cases[] = {{"Empty", 0, nullptr},
                 {"ITU", 1, "P01.D1"},
                 {"AustMarine", 2, "P02.D1"},
                 {"Land", 3, "P03.D1"}};
    std::uint32_t serial = 10;
    for (const Case& c : cases) {
        ui.key(kbF2);
        ASSERT_TRUE(shows("New Record"));
        std::vector<ushort> keys{kbTab};
        keys.insert(keys.end(), c.downs, kbDown);
        fill(c.client, std::to_string(++serial), "34", keys);
        EXPECT_FALSE(shows("New Record"));
        const std::string pack = packFile(serial);
        EXPECT_EQ(channelsAndLabels(pack),
                  c.defaultPack == nullptr
                      ? std::pair(0, 1)
                      : channelsAndLabels(std::string(RADPACK_BUILD_DATADIR) + "/" + c.defaultPack))
            << c.client;
        // The new record is focused and the file holds it already.
        const _dbase_record& rec = *db.record(editor()->focused);
        EXPECT_STREQ(rec.client, c.client);
        EXPECT_EQ(+rec.serial_no, serial);
        EXPECT_EQ(+rec.selcall_id, 34);
        EXPECT_EQ(+rec.pack_version, '1');
        EXPECT_EQ(+rec.version, 0x50);
        EXPECT_EQ(+rec.created, kNow);
        EXPECT_EQ(+rec.modified, kNow);
        EXPECT_EQ(onDisk(), inMemory());
    }
    EXPECT_THAT(names(), ElementsAre("AustMarine", "Empty", "ITU", "Land"));
    EXPECT_THAT(ui.row(23), HasSubstr(" 4:4 "));
}

TEST_F(RecordCommandsTest, TheLongestNameTheDialogTakesIsSavedWhole) {
    start();
    const std::string longest(29, 'W');
    ui.key(kbF2);
    // One more character than the field holds is refused.
    fill(longest + "X", "12", "34");
    ASSERT_EQ(db.getCount(), 1);
    EXPECT_EQ(std::string(db.record(0)->client), longest);
    // The record on disk is its 47 bytes: the length byte, 29 characters, 17 bytes of fields.
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_EQ(fileBytes(dbFile).size(), 2 + 1 + 1 + 10 + 6 + 47 + 2 + 1 + 2u);

    ui.command(cmCopyRecord);
    fill(longest, "13", "35");
    ui.command(cmEditRecord);
    fill(std::string(28, 'A') + "B", "14", "36");
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_EQ(db.getCount(), 2);
}

TEST_F(RecordCommandsTest, NewAsksAgainForANameAndForAUniqueSerial) {
    add("Smith", 12, 34);
    start();
    MessageScript boxes({cmOK, cmOK, cmOK});
    ui.key(kbF2);
    fill("", "20", "5");
    ASSERT_TRUE(shows("New Record"));  // the dialog again
    fill("   ", "20", "5");            // blanks are no name either
    ASSERT_TRUE(shows("New Record"));
    fill("Brown", "12", "5");
    ASSERT_TRUE(shows("New Record"));
    EXPECT_TRUE(shows("Brown"));  // with what was typed
    ui.key(kbEsc);
    EXPECT_THAT(boxes.texts(), ElementsAre("Record must have a name", "Record must have a name",
                                           " Serial number must be unique !"));
    EXPECT_THAT(names(), ElementsAre("Smith"));
    EXPECT_EQ(entries(dir), 2u);  // the database and Smith's pack
}

TEST_F(RecordCommandsTest, RecordAlreadyExistsYesEditsAgainNoGivesUp) {
    add("Smith", 12, 34);
    start();
    for (ushort answer : {cmYes, cmNo}) {
        MessageScript boxes({answer});
        ui.key(kbF2);
        // The serial 13 is free; it is the name together with selcall 34 that repeats Smith's
        // record.
        fill("Smith", "13", "34");
        EXPECT_THAT(boxes.texts(), ElementsAre(" Record already exists !\nEdit record again ?"));
        EXPECT_EQ(boxes.shown[0].options, mfInformation | mfYesButton | mfNoButton);
        EXPECT_EQ(shows("New Record"), answer == cmYes);
        if (answer == cmYes) {
            EXPECT_TRUE(shows("13"));
            ui.key(kbEsc);
        }
    }
    EXPECT_THAT(names(), ElementsAre("Smith"));
    EXPECT_FALSE(fs::exists(packFile(13)));
    // No progress message for either answer: the question comes before any file is written.
    EXPECT_THAT(progress.shown, IsEmpty());
}

TEST_F(RecordCommandsTest, NewNeedsMoreThan50000FreeBytes) {
    start();
    MessageScript boxes({cmOK});
    // The limit itself is still refused, and one byte more is enough. The two rounds differ in
    // nothing else.
    freeBytes = 50000;
    ui.key(kbF2);
    fill("Smith", "12", "34");
    EXPECT_THAT(
        boxes.texts(),
        ElementsAre(
            "Insufficent disk space\n*** RECORD LOST ***\nExit and back-up before deleting"));
    EXPECT_FALSE(shows("New Record"));
    EXPECT_EQ(db.getCount(), 0);
    EXPECT_FALSE(fs::exists(packFile(12)));

    freeBytes = 50001;
    ui.key(kbF2);
    fill("Smith", "12", "34");
    EXPECT_EQ(db.getCount(), 1);
    EXPECT_TRUE(fs::exists(packFile(12)));
    // Still the one box of the first round: the second New raised none.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(RecordCommandsTest, NewNeverReplacesAPackFileOfThatName) {
    start();
    // No record names this file, so the serial passes the check for uniqueness and the clash shows
    // only when the pack file is to be made.
    writeFile(packFile(12), "another database's client");
    MessageScript boxes({cmOK});
    ui.key(kbF2);
    fill("Smith", "12", "34");
    EXPECT_THAT(boxes.texts(),
                ElementsAre("Unable to create Radio Pack\n" + packFile(12) + "\nFile exists"));
    EXPECT_TRUE(shows("New Record"));  // back, with the values typed
    EXPECT_TRUE(shows("Smith"));
    // Tab goes from the name to the serial number, where 13 takes the place of 12. The name stays
    // as it was typed before.
    ui.key(kbTab);
    ui.text("13");
    ui.key(kbEnter);
    EXPECT_EQ(fileText(packFile(12)), "another database's client");
    EXPECT_TRUE(fs::exists(packFile(13)));
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_EQ(+db.record(0)->serial_no, 13u);
    // The database, two pack files and the folder of the database's daily backup: no temporary
    // file left.
    EXPECT_EQ(entries(dir), 4u);
}

// ---------------------------------------------------------------- Edit

TEST_F(RecordCommandsTest, EditingTheNameKeepsThePackFileAndTheRadiosVersionByte) {
    add("Smith", 12, 34);
    db.record(0)->version = 0x53;  // from the radio's last Receive
    start();
    editor()->clockNow = [] { return std::time_t{kNow}; };
    ui.key(UiHarness::keyCodeOf(' '));
    ASSERT_TRUE(shows("Edit Record"));
    ui.text("Smithers");
    ui.key(kbEnter);
    EXPECT_EQ(fields(*db.record(0)), RecordFields("Smithers", 12, 34, '1', 0x53, kLongAgo, kNow));
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_EQ(fileText(packFile(12)), "pack 12");
    EXPECT_THAT(progress.shown, ElementsAre("Updating Records..."));
}

TEST_F(RecordCommandsTest, EditingTheSerialNumberMovesThePackFile) {
    add("Smith", 12, 34);
    add("Jones", 7, 1);
    start();
    // Jones sorts first and has the focus at the start, so one Down reaches Smith.
    ui.key(kbDown);
    ui.command(cmEditRecord);
    fill("Smith", "99", "34");
    EXPECT_FALSE(fs::exists(packFile(12)));
    EXPECT_EQ(fileText(packFile(99)), "pack 12");
    EXPECT_EQ(+db.record(1)->serial_no, 99u);
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_THAT(ui.row(23), HasSubstr(" 2:2 "));
}

TEST_F(RecordCommandsTest, AnEditWhosePackNameIsTakenComesBackAndChangesNothing) {
    add("Smith", 12, 34);
    writeFile(packFile(99), "another database's client");
    start();
    const auto bytes = fileBytes(dbFile);
    ui.command(cmEditRecord);
    fill("Smith", "99", "34");
    ASSERT_TRUE(shows("RENAME: Cannot change radio pack file")) << ui.screenText();
    EXPECT_TRUE(shows("To: " + packFile(99)));
    // Behind the box the list shows the record as it is, not as it was typed.
    EXPECT_THAT(ui.row(3), HasSubstr("Smith                          │     12 │    0034 │"));
    EXPECT_THAT(ui.row(23), HasSubstr("═ 1:1 ═"));
    ui.key(kbEnter);
    EXPECT_TRUE(shows("Edit Record"));
    EXPECT_TRUE(shows("99"));
    ui.key(kbEsc);
    EXPECT_EQ(fields(*db.record(0)), RecordFields("Smith", 12, 34, '1', 0x50, kLongAgo, kLongAgo));
    EXPECT_EQ(db.getCount(), 1);
    EXPECT_EQ(fileText(packFile(12)), "pack 12");
    EXPECT_EQ(fileText(packFile(99)), "another database's client");
    EXPECT_EQ(fileBytes(dbFile), bytes);
}

TEST_F(RecordCommandsTest, AnEditThatChangesNothingDoesNotSave) {
    add("Smith", 12, 34);
    start();
    const auto bytes = fileBytes(dbFile);
    // Equal bytes alone would not show a save that wrote the same content again; the file's time
    // does.
    const auto written = fs::last_write_time(dbFile);
    ui.command(cmEditRecord);
    ui.key(kbEnter);
    EXPECT_FALSE(shows("Edit Record"));
    EXPECT_EQ(fileBytes(dbFile), bytes);
    EXPECT_EQ(fs::last_write_time(dbFile), written);
    EXPECT_THAT(progress.shown, IsEmpty());
    EXPECT_EQ(+db.record(0)->modified, kLongAgo);
}

TEST_F(RecordCommandsTest, EditRefusesAnEmptyNameAndAnswersNoToAnExistingRecord) {
    add("Smith", 12, 34);
    add("Jones", 7, 1);
    start();
    MessageScript boxes({cmOK, cmNo});
    ui.command(cmEditRecord);  // Jones
    fill("", "7", "1");
    ASSERT_TRUE(shows("Edit Record"));
    // Jones would become a second Smith 34. Answering No ends the edit and keeps the old values,
    // unlike Yes, which would bring the dialog back.
    fill("Smith", "7", "34");
    EXPECT_FALSE(shows("Edit Record"));
    EXPECT_THAT(boxes.texts(), ElementsAre("Record must have a name",
                                           " Record already exists !\nEdit record again ?"));
    EXPECT_THAT(names(), ElementsAre("Jones", "Smith"));
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_THAT(progress.shown, IsEmpty());
}

// ---------------------------------------------------------------- Copy

TEST_F(RecordCommandsTest, CopyNeedsANewSerialAndCopiesThePack) {
    add("Smith", 12, 34);
    db.record(0)->version = 0x53;
    start();
    editor()->clockNow = [] { return std::time_t{kNow}; };
    MessageScript boxes({cmOK});
    ui.key(kbIns);
    ASSERT_TRUE(shows("Copy Record"));
    fill("Smith", "12", "35");
    EXPECT_THAT(boxes.texts(), ElementsAre(" Serial number must be unique !"));
    ASSERT_TRUE(shows("Copy Record"));
    ui.key(kbTab);
    ui.text("13");
    ui.key(kbEnter);
    ASSERT_EQ(db.getCount(), 2);
    const _dbase_record& copy = *db.record(editor()->focused);
    EXPECT_EQ(+copy.serial_no, 13u);
    EXPECT_EQ(+copy.selcall_id, 35);
    EXPECT_EQ(+copy.version, 0x50);
    EXPECT_EQ(+copy.pack_version, '1');
    EXPECT_EQ(+copy.created, kNow);
    EXPECT_EQ(+db.record(0)->version, 0x53);  // the source keeps its own
    EXPECT_EQ(fileText(packFile(13)), "pack 12");
    EXPECT_EQ(onDisk(), inMemory());
}

TEST_F(RecordCommandsTest, ACopyLikeItsSourceIsNoCopy) {
    add("Smith", 12, 34);
    start();
    // Enter at once leaves the source's name, serial and selcall in the dialog. That would break
    // both rules on duplicates, but an unchanged copy simply closes without a message.
    ui.key(kbIns);
    ui.key(kbEnter);
    EXPECT_FALSE(shows("Copy Record"));
    EXPECT_EQ(db.getCount(), 1);
    EXPECT_THAT(progress.shown, IsEmpty());
}

TEST_F(RecordCommandsTest, CopyOntoAnExistingPackFileComesBackAndAddsNothing) {
    add("Smith", 12, 34);
    writeFile(packFile(13), "another database's client");
    start();
    ui.key(kbIns);
    fill("Smythe", "13", "34");
    ASSERT_TRUE(shows(" COPY: Cannot open for write ")) << ui.screenText();
    EXPECT_TRUE(shows(packFile(13)));
    // Behind the box the list holds only the source: the copy was not made.
    EXPECT_THAT(ui.row(3), HasSubstr("Smith "));
    EXPECT_THAT(ui.row(4), Not(HasSubstr("Smythe")));
    EXPECT_THAT(ui.row(23), HasSubstr("═ 1:1 ═"));
    ui.key(kbEnter);
    EXPECT_TRUE(shows("Copy Record"));
    MessageScript boxes({cmOK});
    fill("", "14", "34");
    EXPECT_THAT(boxes.texts(), ElementsAre("Record must have a name"));
    ui.key(kbEsc);
    EXPECT_EQ(db.getCount(), 1);
    EXPECT_EQ(fileText(packFile(13)), "another database's client");
    EXPECT_EQ(onDisk(), inMemory());
}

// ---------------------------------------------------------------- Delete

TEST_F(RecordCommandsTest, DeleteAsksAndTakesThePackFileWithTheRecord) {
    add("Smith", 12, 34);
    add("Jones", 7, 1);
    start();
    // One answer for each of the three Del keys. No and Cancel must both leave Jones in place, or
    // a later key would hit Smith.
    MessageScript boxes({cmNo, cmCancel, cmYes});
    for (int i = 0; i < 3; ++i)
        ui.key(kbDel);
    EXPECT_EQ(
        boxes.texts()[0],
        "*** DELETE ***\nALL information will be lost !!!\nAre you sure you want to delete ?");
    EXPECT_EQ(boxes.shown[0].options, mfWarning | mfYesButton | mfNoButton | mfCancelButton);
    EXPECT_EQ(boxes.shown.size(), 3u);
    EXPECT_THAT(names(), ElementsAre("Smith"));
    EXPECT_FALSE(fs::exists(packFile(7)));
    EXPECT_TRUE(fs::exists(packFile(12)));
    EXPECT_EQ(onDisk(), inMemory());
    // One pair of messages for three keys: the two refused deletions did no work on the files.
    EXPECT_THAT(progress.shown, ElementsAre("Removing Radio Pack...", "Updating Records..."));
    EXPECT_THAT(ui.row(23), HasSubstr(" 1:1 "));
}

TEST_F(RecordCommandsTest, DeleteSparesAPackFileThatAnotherRecordNames) {
    add("Smith", 12, 34);
    // A duplicate serial number, as only a file made elsewhere can hold.
    db.atInsert(0, newRecord("Adams", 12, 1));
    start();
    MessageScript boxes({cmYes});
    ui.key(kbDel);
    EXPECT_THAT(names(), ElementsAre("Smith"));
    // Adams and Smith share serial 12 and so the same pack file name. Deleting Adams, who comes
    // first, must leave the file to Smith.
    EXPECT_EQ(fileText(packFile(12)), "pack 12");
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// ---------------------------------------------------------------- another database beside

TEST_F(RecordCommandsTest, NoCommandChangesThePackOfAnotherDatabaseInTheFolder) {
    // A.HDB beside this database: Alice on 500 and Ann on 700, whose packs older versions let
    // this database's Bob and Bill name too; Dora on 600 has no pack file yet.
    DataBase other(10, 10);
    for (const auto& [client, serial] :
         {std::pair{"Alice", 500u}, std::pair{"Ann", 700u}, std::pair{"Dora", 600u}})
        other.atInsert(other.getCount(), newRecord(client, serial, 1));
    const std::string aFile = dir.file("A.HDB");
    ASSERT_TRUE(write_database_file(aFile, other));
    add("Bob", 500, 1);
    add("Bill", 700, 2);
    ASSERT_TRUE(create_eprom(packFile(500).c_str(), '1', 1).ok());
    ASSERT_TRUE(create_eprom(packFile(700).c_str(), '1', 2).ok());
    const auto alices = fileBytes(packFile(500));
    const auto anns = fileBytes(packFile(700));
    const auto aBytes = fileBytes(aFile);
    start();

    // Customize on Bob asks first; No leaves the pack alone.
    {
        MessageScript boxes({cmNo});
        ui.key(kbDown);  // Bob, after Bill
        ui.key(kbF3);
        EXPECT_THAT(boxes.texts(), ElementsAre("V100500.E2M\nbelongs to Alice in A.HDB too\n"
                                               "Change it for Bob ?"));
        EXPECT_FALSE(shows("Configuration"));
    }
    // New and a serial change do not take Dora's pack file name, even while it is missing.
    {
        MessageScript boxes({cmOK, cmOK});
        ui.command(cmNewRecord);
        fill("Carl", "600", "3");
        ASSERT_TRUE(shows("New Record"));
        ui.key(kbEsc);
        ui.command(cmEditRecord);
        fill("Bob", "600", "1");
        ASSERT_TRUE(shows("Edit Record"));
        ui.key(kbEsc);
        EXPECT_THAT(boxes.texts(), ElementsAre("V100600.E2M\nbelongs to Dora in A.HDB",
                                               "V100600.E2M\nbelongs to Dora in A.HDB"));
    }
    EXPECT_FALSE(fs::exists(packFile(600)));
    // Bob's serial changes: he gets a copy, Alice keeps hers.
    ui.command(cmEditRecord);
    fill("Bob", "501", "1");
    EXPECT_EQ(fileBytes(packFile(501)), alices);
    // Bill deleted: his record goes, Ann's pack stays.
    {
        MessageScript boxes({cmYes, cmOK});
        ui.key(kbHome);
        ui.key(kbDel);
        EXPECT_EQ(boxes.texts()[1], "V100700.E2M\nbelongs to Ann in A.HDB\nThe pack file stays");
    }
    EXPECT_THAT(names(), ElementsAre("Bob"));
    EXPECT_EQ(fileBytes(packFile(500)), alices);
    EXPECT_EQ(fileBytes(packFile(700)), anns);
    EXPECT_EQ(fileBytes(aFile), aBytes);
    EXPECT_EQ(onDisk(), inMemory());
}

// ---------------------------------------------------------------- a damaged pack version

TEST_F(RecordCommandsTest, ARecordWithADamagedPackVersionTouchesNoFile) {
    add("Smith", 12, 34);
    // Character code 47, the number the message below reports. As a path separator it would turn
    // the file name into a folder V with a file inside.
    db.record(0)->pack_version = '/';  // would name "V/00012.E2M"
    fs::create_directory(dir.file("V"));
    // These two stand just where a name built from the damaged version would lead, for the old
    // serial 12 and the new 99. A rename or removal that used such a name would really find a
    // file, and the texts compared at the end would show it.
    writeFile(dir.file("V/00012.E2M"), "not a pack of ours");
    writeFile(dir.file("V/00099.E2M"), "nor this");
    start();
    // The first answer is for the refused Copy, the second for the question of Delete. The edit
    // between them takes none.
    MessageScript boxes({cmOK, cmYes});
    ui.key(kbIns);  // refused at once
    EXPECT_FALSE(shows("Copy Record"));
    ui.command(cmEditRecord);
    fill("Smith", "99", "34");  // the serial changes, no file moves
    EXPECT_EQ(+db.record(0)->serial_no, 99u);
    ui.key(kbDel);
    EXPECT_EQ(db.getCount(), 0);
    EXPECT_EQ(boxes.texts()[0], " Radio pack unavailable\nSmith\nPack version 47 is damaged");
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(fileText(dir.file("V/00012.E2M")), "not a pack of ours");
    EXPECT_EQ(fileText(dir.file("V/00099.E2M")), "nor this");
    // The file that version 1 would name stays too: Delete takes the record away without guessing
    // which pack was meant.
    EXPECT_EQ(fileText(packFile(12)), "pack 12");
    EXPECT_EQ(onDisk(), inMemory());
}

}  // namespace
