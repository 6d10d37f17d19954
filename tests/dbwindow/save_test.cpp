// The save pass after every command: a file that cannot be written is told once for a run of
// failures and tried again after the next command, never on a mere move through the list; the
// program does not end with changes missing from the file unless the user says so; and no
// save runs while a command has a record out of the database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "db_window_fixture.h"
#include "radcomm/commands.h"
#include "stream/backup.h"
#include "support/file_size_limit.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class SaveTest : public DBWindowTest {
  protected:
    // The disk is full: nothing more can be written, and the database file stays the one the
    // window read. Today's backup is there already, so only the save itself is tried.
    void blockFile() {
        ASSERT_TRUE(backup_file(dbFile, databaseBackupsKept).ok());
        full.emplace(1);
    }
    void unblockFile() { full.reset(); }
    std::optional<FileSizeLimit> full;

    void renameFocused(const std::string& client) {
        ui.command(cmEditRecord);
        ui.text(client);
        ui.key(kbEnter);
    }

    std::string writeError() const { return " Error writing file\n" + dbFile; }
};

TEST_F(SaveTest, AFailedSaveIsToldOnceAndTriedAgainAfterTheNextCommand) {
    add("Smith", 12, 34);
    add("Jones", 7, 1);
    start();
    MessageScript boxes({cmOK, cmOK});
    blockFile();
    renameFocused("Adams");
    EXPECT_THAT(boxes.texts(), ElementsAre(writeError()));
    EXPECT_EQ(boxes.shown[0].options, mfError | mfOKButton);
    EXPECT_EQ(editor()->unsaved, 1);

    // Moving through the list neither waits on the file nor tells the failure again.
    progress.shown.clear();
    for (int i = 0; i < 5; ++i)
        ui.key(i % 2 == 0 ? kbDown : kbUp);
    EXPECT_THAT(progress.shown, IsEmpty());
    // The next command tries again, quietly while it still fails; any command that reaches the
    // window will do.
    ui.command(cmPrinterPort);
    EXPECT_THAT(progress.shown, ElementsAre("Updating Records..."));
    EXPECT_EQ(boxes.shown.size(), 1u);

    unblockFile();
    ui.command(cmPrinterPort);
    EXPECT_EQ(editor()->unsaved, 0);
    EXPECT_EQ(onDisk(), inMemory());
    EXPECT_EQ(boxes.shown.size(), 1u);

    // A new run of failures is told again.
    blockFile();
    renameFocused("Baker");
    EXPECT_THAT(boxes.texts(), ElementsAre(writeError(), writeError()));
}

TEST_F(SaveTest, SaveExitWritesPendingChanges) {
    add("Smith", 12, 34);
    start();
    MessageScript boxes({cmOK});
    blockFile();
    renameFocused("Adams");
    unblockFile();
    ui.command(cmSaveExit);
    EXPECT_EQ(editor()->unsaved, 0);
    EXPECT_EQ(onDisk(), inMemory());
}

TEST_F(SaveTest, EndingWithChangesMissingFromTheFileAsksFirst) {
    add("Smith", 12, 34);
    start();
    MessageScript boxes({cmOK, cmNo, cmYes});
    blockFile();
    renameFocused("Adams");
    const std::string question =
        " Changes could not be written\nThe database file is out of date\n" + dbFile +
        "\nExit anyway ?";
    ui.command(cmQuit);
    EXPECT_TRUE(ui.running());
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(boxes.texts()[1], question);
    EXPECT_EQ(boxes.shown[1].options, mfWarning | mfYesButton | mfNoButton);
    ui.command(cmQuit);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(boxes.texts().size(), 3u);
}

TEST_F(SaveTest, EndingSavesQuietlyWhenTheFileCanBeWrittenAgain) {
    add("Smith", 12, 34);
    start();
    MessageScript boxes({cmOK});
    blockFile();
    renameFocused("Adams");
    unblockFile();
    ui.command(cmQuit);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(onDisk(), inMemory());
}

TEST_F(SaveTest, NothingIsSavedWhileEditHasItsRecordOut) {
    add("Smith", 12, 34);
    add("Jones", 7, 1);
    start();
    const auto bytes = fileBytes(dbFile);
    ui.command(cmEditRecord);  // Jones
    ui.text("Smith");
    ui.key(kbTab);
    ui.key(kbTab);
    ui.text("34");
    ui.key(kbEnter);
    // The question is up, Jones is out of the database while it asks.
    ASSERT_TRUE(shows("Record already exists !"));
    ASSERT_EQ(db.getCount(), 1);
    // The window is exposed again meanwhile, with a change waiting to be written.
    editor()->unsaved = 1;
    editor()->setState(sfExposed, True);
    EXPECT_EQ(editor()->lockCount, 1);
    EXPECT_EQ(fileBytes(dbFile), bytes);
    ui.key(kbEsc);  // no: give up
    EXPECT_THAT(names(), ElementsAre("Jones", "Smith"));
    EXPECT_EQ(editor()->lockCount, 0);
    EXPECT_EQ(onDisk(), inMemory());
}

}  // namespace
