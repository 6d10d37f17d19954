// Backups from the database window: what Receive and a saved Customize keep before they replace
// a pack file, what happens when no backup can be written, the daily backup of the database,
// and restoring a pack from the record. The pack operations are stand-ins that change the pack
// as a radio or an edit would, so each test sees only the window's own steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "db_window_fixture.h"
#include "operations/pack_operations.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"
#include "stream/backup.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr std::int32_t kLongAgo = 763000000;
// Noon on two days in a row.
constexpr std::time_t kDay1 = 1798113600;
constexpr std::time_t kDay2 = kDay1 + 86400;

// A radio and an editor in one: Receive puts the radio's SSL level into the pack, Customize
// changes the scan dwell; each counts how often it was asked.
struct StandIn : PackOperations {
    short customize(e2rom& pack, const TRect&) override {
        ++edits;
        static_cast<version_A&>(pack).statics->scan_dwell = 9;
        return 1;
    }
    void send(e2rom&, const SerialDevice&, ushort, const TransferRecord&) override {}
    short receive(e2rom& pack, const SerialDevice&, RadioIdentity& radio,
                  const TransferRecord&) override {
        ++receives;
        static_cast<version_A&>(pack).statics->ssl_level = sslLevel;
        radio.version = 0x53;
        radio.selcall_id = 34;
        return 1;
    }
    short print(e2rom&, const _dbase_record&, PrintOutput&, int) override { return 0; }

    int edits = 0;
    int receives = 0;
    ushort sslLevel = 7;
};

class BackupCommandsTest : public DBWindowTest {
  protected:
    void addPacked(const char* client, std::uint32_t serial, std::uint16_t selcall) {
        add(client, serial, selcall, kLongAgo, kLongAgo);
        fs::remove(packFile(serial));
        ASSERT_TRUE(create_eprom(packFile(serial).c_str(), '1', 1).ok());
    }
    void startWithStandIn() {
        start();
        editor()->packOperations = [this](const e2rom&) { return &standIn; };
        editor()->clockNow = [this] { return clock; };
    }
    std::vector<BackupEntry> backupsOf(const std::string& file) const { return list_backups(file); }
    // The backup folder made impossible: a file has its name.
    void blockBackups() { writeFile(dir.file("backup"), "not a folder"); }
    const _dbase_record& focusedRecord() const { return *db.record(editor()->focused); }

    StandIn standIn;
    std::time_t clock = kDay1;
};

// ---------------------------------------------------------------- before a pack is replaced

// A Receive ends by telling what changed against the pack it replaced; Enter closes that box.
void closeTheSummary(UiHarness& ui) {
    ASSERT_NE(ui.screenText().find("Radio Pack received"), std::string::npos) << ui.screenText();
    ui.key(kbEnter);
}

TEST_F(BackupCommandsTest, ReceiveOverAPackKeepsExactlyOneBackupWithTheOldBytes) {
    addPacked("Smith", 12, 34);
    const auto old = fileBytes(packFile(12));
    startWithStandIn();
    ui.command(cmReceive);
    closeTheSummary(ui);
    ASSERT_EQ(standIn.receives, 1);
    const std::vector<BackupEntry> backups = backupsOf(packFile(12));
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(fs::path(backups[0].path).filename(), backup_name(packFile(12), kDay1));
    EXPECT_EQ(fileBytes(backups[0].path), old);
    EXPECT_NE(fileBytes(packFile(12)), old);

    // Each Receive keeps the pack it replaces.
    const auto second = fileBytes(packFile(12));
    standIn.sslLevel = 8;
    clock += 5;
    ui.command(cmReceive);
    closeTheSummary(ui);
    ASSERT_EQ(backupsOf(packFile(12)).size(), 2u);
    EXPECT_EQ(fileBytes(backupsOf(packFile(12))[0].path), second);
}

TEST_F(BackupCommandsTest, CustomizeKeepsABackupOnlyWhenItSaves) {
    addPacked("Smith", 12, 34);
    const auto old = fileBytes(packFile(12));
    startWithStandIn();
    ui.command(cmCustomize);
    ASSERT_EQ(backupsOf(packFile(12)).size(), 1u);
    EXPECT_EQ(fileBytes(backupsOf(packFile(12))[0].path), old);

    // An edit that is not kept replaces nothing, so keeps nothing.
    struct Discarding : StandIn {
        short customize(e2rom&, const TRect&) override { return 0; }
    } discarding;
    editor()->packOperations = [&](const e2rom&) { return &discarding; };
    clock += 5;
    ui.command(cmCustomize);
    EXPECT_EQ(backupsOf(packFile(12)).size(), 1u);
}

TEST_F(BackupCommandsTest, ABackupFolderThatCannotBeMadeStopsReceiveBeforeTheRadioIsAsked) {
    addPacked("Smith", 12, 34);
    const auto old = fileBytes(packFile(12));
    const auto records = inMemory();
    blockBackups();
    startWithStandIn();
    {
        MessageScript boxes({cmNo});
        ui.command(cmReceive);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].options, mfWarning | mfYesButton | mfNoButton);
        EXPECT_EQ(boxes.texts()[0], "Cannot keep a backup of\n" + packFile(12) + "\n" +
                                        dir.file("backup") +
                                        ": Not a directory\nGo on without a backup ?");
    }
    EXPECT_EQ(standIn.receives, 0);
    EXPECT_EQ(fileBytes(packFile(12)), old);
    EXPECT_EQ(inMemory(), records);

    // Yes: the radio is read and the pack saved without a backup and without asking again;
    // the database's own daily backup, in the same folder, asks for itself.
    MessageScript boxes({cmYes, cmYes, cmOK});
    ui.command(cmReceive);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_THAT(boxes.texts()[1], HasSubstr("Radio Pack received"));
    EXPECT_THAT(boxes.texts()[2], HasSubstr("Cannot keep a backup of\n" + dbFile));
    EXPECT_EQ(standIn.receives, 1);
    EXPECT_NE(fileBytes(packFile(12)), old);
    EXPECT_GE(+focusedRecord().modified, kLongAgo + 1);
    EXPECT_EQ(fileText(dir.file("backup")), "not a folder");
}

TEST_F(BackupCommandsTest, ABackupFolderThatCannotBeMadeStopsCustomizeBeforeTheEditors) {
    addPacked("Smith", 12, 34);
    const auto old = fileBytes(packFile(12));
    blockBackups();
    startWithStandIn();
    MessageScript boxes({cmNo});
    ui.command(cmCustomize);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(standIn.edits, 0);
    EXPECT_EQ(fileBytes(packFile(12)), old);
}

// ---------------------------------------------------------------- the database, once a day

TEST_F(BackupCommandsTest, TheDatabaseIsKeptBeforeTheFirstSaveOfEachDay) {
    for (std::uint32_t serial : {12u, 13u, 14u, 15u})
        addPacked("Smith", serial, static_cast<std::uint16_t>(serial));
    startWithStandIn();
    const auto original = fileBytes(dbFile);
    const auto deleteFocused = [&] {
        MessageScript sure({cmYes});
        ui.command(cmDeleteRecord);
        ASSERT_EQ(editor()->unsaved, 0);
    };
    deleteFocused();
    ASSERT_EQ(backupsOf(dbFile).size(), 1u);
    EXPECT_EQ(fs::path(backupsOf(dbFile)[0].path).filename(), backup_name(dbFile, kDay1));
    EXPECT_EQ(fileBytes(backupsOf(dbFile)[0].path), original);
    clock += 3600;
    deleteFocused();
    EXPECT_EQ(backupsOf(dbFile).size(), 1u);

    const auto dayOne = fileBytes(dbFile);
    clock = kDay2;
    deleteFocused();
    ASSERT_EQ(backupsOf(dbFile).size(), 2u);
    EXPECT_EQ(fileBytes(backupsOf(dbFile)[0].path), dayOne);
}

TEST_F(BackupCommandsTest, ADatabaseBackupThatCannotBeWrittenAsksBeforeSaving) {
    addPacked("Smith", 12, 34);
    addPacked("Jones", 13, 35);
    blockBackups();
    startWithStandIn();
    const auto records = inMemory();
    {
        // The deleted record's pack goes without a backup (Yes), the database is not saved
        // without one (No).
        MessageScript boxes({cmYes, cmYes, cmNo});
        ui.command(cmDeleteRecord);
        EXPECT_THAT(
            boxes.texts(),
            ElementsAre(HasSubstr("DELETE"), HasSubstr("Cannot keep a backup of\n" + packFile(13)),
                        HasSubstr("Cannot keep a backup of\n" + dbFile)));
    }
    EXPECT_EQ(editor()->unsaved, 1);
    EXPECT_EQ(onDisk(), records);
    // Moving through the list does not ask again; the next command does. Yes saves, and the
    // rest of the day does not ask again.
    {
        MessageScript boxes({cmYes, cmYes, cmYes});
        ui.key(kbDown);
        ui.command(cmDeleteRecord);
        EXPECT_EQ(boxes.shown.size(), 3u);
    }
    EXPECT_EQ(editor()->unsaved, 0);
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_EQ(db.getCount(), 0);
}

// ---------------------------------------------------------------- restore

TEST_F(BackupCommandsTest, RestoreListsTheBackupsAndPutsTheChosenOneBackWithTheRecordStamped) {
    addPacked("Smith", 12, 34);
    const auto first = fileBytes(packFile(12));
    startWithStandIn();
    ui.command(cmReceive);  // ssl 7
    closeTheSummary(ui);
    clock += 60;
    standIn.sslLevel = 8;
    ui.command(cmReceive);  // ssl 8
    closeTheSummary(ui);
    const auto present = fileBytes(packFile(12));
    ASSERT_EQ(backupsOf(packFile(12)).size(), 2u);
    db.record(0)->modified = kLongAgo;

    clock += 60;
    ui.key(kbAltB);
    ASSERT_TRUE(shows("Restore Radio Pack")) << ui.screenText();
    EXPECT_TRUE(shows("Backups of " + packFile(12)));
    // Newest first: the pack with SSL level 7, then the default pack.
    const std::string text = ui.screenText();
    const auto newest = text.find(backupsOf(packFile(12))[0].when());
    const auto oldest = text.find(backupsOf(packFile(12))[1].when());
    ASSERT_NE(newest, std::string::npos);
    ASSERT_NE(oldest, std::string::npos);
    EXPECT_LT(newest, oldest);
    EXPECT_THAT(text.substr(newest, 70), HasSubstr("config"));
    // The buttons and their shadows stand inside the frame: its bottom line is whole.
    std::string bottom = "╚";
    for (int i = 0; i < 78; ++i)
        bottom += "═";
    EXPECT_EQ(ui.row(TView::TheTopView->makeGlobal({0, 0}).y + TView::TheTopView->size.y - 1),
              bottom + "╝");

    const std::string oldestPath = backupsOf(packFile(12))[1].path;
    {
        MessageScript boxes({cmYes});
        ui.key(kbDown);
        ui.key(kbEnter);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_THAT(boxes.texts()[0], HasSubstr("Restore the Radio Pack\n" + packFile(12)));
        EXPECT_EQ(boxes.shown[0].options, mfWarning | mfYesButton | mfNoButton);
    }
    EXPECT_FALSE(shows("Restore Radio Pack"));
    EXPECT_EQ(fileBytes(packFile(12)), first);
    EXPECT_GT(+focusedRecord().modified, kLongAgo);
    EXPECT_EQ(onDisk(), inMemory());
    // The pack it replaced is a backup now, and the one restored is still there.
    ASSERT_EQ(backupsOf(packFile(12)).size(), 3u);
    EXPECT_EQ(fileBytes(backupsOf(packFile(12))[0].path), present);
    EXPECT_EQ(fileBytes(oldestPath), first);
}

TEST_F(BackupCommandsTest, RestoreAnsweredNoOrCancelledChangesNothing) {
    addPacked("Smith", 12, 34);
    startWithStandIn();
    ui.command(cmReceive);
    closeTheSummary(ui);
    const auto present = fileBytes(packFile(12));
    const auto records = inMemory();
    {
        MessageScript boxes({cmNo});
        ui.command(cmRestore);
        ui.key(kbEnter);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    ui.command(cmRestore);
    ui.key(kbEsc);
    EXPECT_FALSE(shows("Restore Radio Pack"));
    EXPECT_EQ(fileBytes(packFile(12)), present);
    EXPECT_EQ(inMemory(), records);
    EXPECT_EQ(backupsOf(packFile(12)).size(), 1u);
}

TEST_F(BackupCommandsTest, ABackupThatIsNoPackIsShownButNotRestored) {
    addPacked("Smith", 12, 34);
    startWithStandIn();
    fs::create_directory(dir.file("backup"));
    writeFile(dir.file("backup/" + backup_name(packFile(12), kDay1)), "damaged");
    const auto present = fileBytes(packFile(12));
    ui.command(cmRestore);
    ASSERT_TRUE(shows("cannot be read")) << ui.screenText();
    MessageScript boxes({cmOK});
    ui.key(kbEnter);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].options, mfError | mfOKButton);
    EXPECT_EQ(fileBytes(packFile(12)), present);
}

TEST_F(BackupCommandsTest, APackWithoutBackupsSaysSo) {
    addPacked("Smith", 12, 34);
    startWithStandIn();
    MessageScript boxes({cmOK});
    ui.command(cmRestore);
    EXPECT_THAT(boxes.texts(), ElementsAre("No backups of the Radio Pack\n" + packFile(12)));
    EXPECT_THAT(app->unhandled, IsEmpty());
}

// ---------------------------------------------------------------- backups follow their record

TEST_F(BackupCommandsTest, ASerialChangeTakesTheBackupsAlongAndTheOldSerialComesWithoutAny) {
    addPacked("Bravo Land", 102, 5);
    startWithStandIn();
    ui.command(cmCustomize);
    clock += 5;
    ui.command(cmCustomize);
    ASSERT_EQ(backupsOf(packFile(102)).size(), 2u);
    ui.command(cmEditRecord);
    fill("Bravo Land", "110", "5");
    EXPECT_THAT(backupsOf(packFile(102)), IsEmpty());
    ui.key(kbAltB);
    ASSERT_TRUE(shows("Backups of " + packFile(110))) << ui.screenText();
    EXPECT_TRUE(shows("Bravo Land in CLIENTS.HDB, selcall 0005"));
    EXPECT_EQ(backupsOf(packFile(110)).size(), 2u);
    ui.key(kbEsc);

    // A new client on the freed serial is offered nothing of Bravo Land's, nor after a Delete
    // of its own, which keeps its pack as a deleted backup.
    const auto noBackups = [&] {
        MessageScript boxes({cmOK});
        ui.key(kbAltB);
        EXPECT_THAT(boxes.texts(), ElementsAre("No backups of the Radio Pack\n" + packFile(102)));
    };
    ui.command(cmNewRecord);
    fill("Charlie", "102", "7");
    ASSERT_STREQ(focusedRecord().client, "Charlie");
    noBackups();
    {
        MessageScript sure({cmYes});
        ui.command(cmDeleteRecord);
    }
    ASSERT_EQ(backupsOf(packFile(102)).size(), 1u);
    EXPECT_EQ(backupsOf(packFile(102))[0].tag, "deleted");
    ui.command(cmNewRecord);
    fill("Delta", "102", "8");
    ASSERT_STREQ(focusedRecord().client, "Delta");
    noBackups();
}

TEST_F(BackupCommandsTest, ABackupOfUnknownOriginIsShownSoAndRestoredOnlyAfterSayingIt) {
    addPacked("Smith", 12, 34);
    // Kept by an older radpack: no entry in the index.
    fs::create_directory(dir.file("backup"));
    fs::copy_file(packFile(12), dir.file("backup/" + backup_name(packFile(12), kDay1 - 60)));
    startWithStandIn();
    ui.key(kbAltB);
    ASSERT_TRUE(shows("origin unknown: it may be another client's pack")) << ui.screenText();
    MessageScript boxes({cmNo});
    ui.key(kbEnter);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_THAT(boxes.texts()[0],
                HasSubstr("Its origin is unknown:\nit may be another client's pack"));
}

}  // namespace
