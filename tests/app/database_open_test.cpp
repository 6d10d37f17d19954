// Choosing the database at start-up: the New Database dialog, creating a new database, opening
// an existing one, the messages of files that are no database, a database that another radpack
// has open, and names typed in another letter case or naming a directory. The database window
// here is a stand-in that notes what it was given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "database/database_file.h"
#include "database/db_lock.h"
#include "database/lock_holder.h"
#include "support/dbase_records.h"
#include "support/file_size_limit.h"
#include "tv/desktop.h"
#include "tv/window.h"

using ::testing::StrEq;

namespace {
namespace fs = std::filesystem;

// The bytes of an empty database.
const std::string emptyDataBase = "3412 02 5B 09 204461746142617365 0000 0A00 0A00 0000 5D 3412";

class StandInWindow : public TWindow {
  public:
    StandInWindow(const TRect& bounds, const std::string& name, DataBase* db)
        : TWindow(bounds, name, wnNoNumber), fileName(name), dataBase(db) {
        flags = 0;
    }
    // The database is the application's until it ends; the window must go first.
    ~StandInWindow() override { records = dataBase->getCount(); }

    std::string fileName;
    DataBase* dataBase;
    int records = 0;
};

std::string hostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

class DataBaseOpenTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        savedFactory = RadApp::dataBaseWindowFactory;
        RadApp::dataBaseWindowFactory = [this](const TRect& bounds, const std::string& name,
                                               DataBase* db, const DeviceConfig&) {
            ++windowsMade;
            return window = new StandInWindow(bounds, name, db);
        };
    }
    void TearDown() override {
        AppTest::TearDown();
        RadApp::dataBaseWindowFactory = savedFactory;
    }

    // Ends the program and starts it again, as the user would.
    void restart(std::vector<std::string> args) {
        ui.command(cmQuit);
        ui.finish();
        app.reset();
        window = nullptr;
        windowsMade = 0;
        start(std::move(args));
    }

    // Cancels the New Database dialog and gives up.
    void giveUp() {
        ui.key(kbEsc);
        ASSERT_TRUE(shows("Cannot continue without database"));
        ui.key(kbAltN);
        EXPECT_FALSE(ui.running());
    }

    void writeDataBase(const std::string& file, int records) {
        DataBase db(10, 10);
        for (int i = 0; i < records; ++i)
            db.atInsert(i, newRecord(("Client " + std::to_string(i)).c_str(), i + 1, 1));
        ASSERT_TRUE(write_database_file(file, db));
    }

    DataBaseWindowFactory savedFactory;
    StandInWindow* window = nullptr;
    int windowsMade = 0;
};
}  // namespace

TEST_F(DataBaseOpenTest, AMissingNameAsksWithoutAMessageAndTheNewDatabaseOpensAgainNextTime) {
    start({"clients.hdb"});
    EXPECT_TRUE(shows("New Database"));
    EXPECT_TRUE(shows("clients.hdb"));
    EXPECT_FALSE(fs::exists("clients.hdb"));
    ui.key(kbEnter);

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fileName, dir.file("clients.hdb"));
    EXPECT_THAT(app->dataBaseName, StrEq(dir.file("clients.hdb")));
    EXPECT_EQ(window->dataBase, app->dataBase.get());
    EXPECT_EQ(window->dataBase->getCount(), 0);
    EXPECT_EQ(window->getBounds(), app->deskTop->getExtent());
    EXPECT_EQ(app->deskTop->current, window);
    // A whole empty database, not a stand-in text.
    EXPECT_EQ(fileBytes("clients.hdb"), hexBytes(emptyDataBase));
    // Held while the program runs.
    EXPECT_EQ(lock_database("clients.hdb").status, DataBaseLockStatus::inUse);

    restart({"clients.hdb"});
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(shows("New Database"));
    EXPECT_EQ(window->dataBase->getCount(), 0);
    EXPECT_EQ(windowsMade, 1);
    // The window's commands post nothing that opens a second one.
    ui.command(cmEditDataBase);
    EXPECT_EQ(windowsMade, 1);
    ui.command(cmQuit);
}

TEST_F(DataBaseOpenTest, ADatabaseFileOpensWithItsRecordsAndAFileOfTheOldTestTextAsEmpty) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: a database of three records
        int records;
    };
    const Case cases[] = {
        {"three records", "", 3},
        {"the old test text", "0D 54657374204461746162617365", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty())
            writeDataBase("CLIENTS.HDB", c.records);
        else
            writeFile("CLIENTS.HDB", hexBytes(c.bytes));
        start({"CLIENTS.HDB"});
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->dataBase->getCount(), c.records);
        EXPECT_EQ(window->fileName, "CLIENTS.HDB");
        ui.command(cmQuit);
        ui.finish();
        app.reset();
        window = nullptr;
    }
}

TEST_F(DataBaseOpenTest, AFileThatIsNoDatabaseIsReportedAndTheNewDatabaseDialogOffered) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"another first word", "3512 00 3412", {"Invalid database file format "}},
        {"cut inside the database", "3412 02 5B 09 2044617461", {"Error reading database file"}},
        {"no closing word",
         emptyDataBase.substr(0, emptyDataBase.size() - 5),
         {"Error reading database file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("CLIENTS.HDB", hexBytes(c.bytes));
        start({"CLIENTS.HDB"});
        for (const std::string& line : c.lines)
            EXPECT_TRUE(shows(line));
        EXPECT_TRUE(shows("CLIENTS.HDB"));
        ui.key(kbEnter);
        EXPECT_TRUE(shows("New Database"));
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(app->dataBase, nullptr);
        // Nothing was written, and the lock taken to read it is given back.
        EXPECT_EQ(fileBytes("CLIENTS.HDB"), hexBytes(c.bytes));
        EXPECT_EQ(lock_database("CLIENTS.HDB").status, DataBaseLockStatus::locked);
        giveUp();
        ui.finish();
        app.reset();
    }
}

TEST_F(DataBaseOpenTest, CancellingTheNewDatabaseDialogAsksYesChoosesAgainNoEnds) {
    start();
    ui.key(kbEnter);  // the first run's about box
    ASSERT_TRUE(shows("New Database"));
    ui.key(kbEsc);
    EXPECT_TRUE(shows("Cannot continue without database"));
    EXPECT_TRUE(shows("Yes to select database again"));
    EXPECT_TRUE(shows("No to exit programme"));
    ui.key(kbAltY);
    EXPECT_TRUE(shows("New Database"));
    EXPECT_FALSE(shows("Cannot continue without database"));
    giveUp();
    EXPECT_EQ(window, nullptr);
    // Nothing was written: no database, no lock, no desktop file.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(DataBaseOpenTest, ANewDatabaseThatCannotBeWrittenIsReportedAndAskedForAgain) {
    start({"clients.hdb"});
    ASSERT_TRUE(shows("New Database"));
    {
        FileSizeLimit limit(4);
        ui.key(kbEnter);
    }
    EXPECT_TRUE(shows("Unable to write to Database"));
    EXPECT_TRUE(shows(dir.file("clients.hdb")));
    ui.key(kbEnter);
    EXPECT_TRUE(shows("New Database"));
    EXPECT_FALSE(fs::exists("clients.hdb"));
    // No lock file stays beside the database that was not made.
    EXPECT_FALSE(fs::exists("clients.hdb.lock"));
    ui.key(kbEnter);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(fileBytes("clients.hdb"), hexBytes(emptyDataBase));
    ui.command(cmQuit);
}

TEST_F(DataBaseOpenTest, TheLockFileGoesWithAProgramThatEnds) {
    writeDataBase("CLIENTS.HDB", 2);
    start({"CLIENTS.HDB"});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fs::exists("CLIENTS.HDB.lock"));
    ui.command(cmQuit);
    ui.finish();
    app.reset();
    EXPECT_FALSE(fs::exists("CLIENTS.HDB.lock"));
    EXPECT_TRUE(fs::exists("CLIENTS.HDB"));
}

TEST_F(DataBaseOpenTest, PackFilesSharedWithAnotherDatabaseAreToldOnceWhenItOpens) {
    DataBase other(10, 10);
    other.atInsert(0, newRecord("Alice", 2, 1));
    ASSERT_TRUE(write_database_file("A.HDB", other));
    writeDataBase("B.HDB", 3);  // serials 1 to 3
    start({"B.HDB"});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(shows("A pack file is shared with another database")) << ui.screenText();
    EXPECT_TRUE(shows("V100002.E2M  Alice in A.HDB"));
    ui.key(kbEnter);
    EXPECT_FALSE(shows("shared"));
    ui.command(cmEditDataBase);
    EXPECT_FALSE(shows("shared"));
    ui.command(cmQuit);
}

TEST_F(DataBaseOpenTest, ASecondRadpackIsToldWhoHasTheDatabaseUntilThatOneIsGone) {
    writeDataBase("CLIENTS.HDB", 2);
    LockHolder first(dir.file("CLIENTS.HDB"));
    ASSERT_EQ(first.status(), DataBaseLockStatus::locked);
    start({"CLIENTS.HDB"});
    EXPECT_TRUE(shows("Database in use"));
    EXPECT_TRUE(shows("by radpack process " + std::to_string(first.pid()) + " on " + hostName()));
    ui.key(kbEnter);
    // Offered another database; the same one is still in use.
    ASSERT_TRUE(shows("New Database"));
    EXPECT_EQ(window, nullptr);
    ui.key(kbEnter);
    EXPECT_TRUE(shows("Database in use"));
    ui.key(kbEnter);
    ASSERT_TRUE(shows("New Database"));

    // The first one ends without letting go properly: its lock goes with it.
    first.kill();
    ui.key(kbEnter);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->dataBase->getCount(), 2);
    EXPECT_THAT(fileText("CLIENTS.HDB.lock"),
                ::testing::StartsWith(std::to_string(getpid()) + " "));
    ui.command(cmQuit);
}

TEST_F(DataBaseOpenTest, ANewNameAnotherRadpackIsCreatingIsInUseAndNotCreatedTwice) {
    LockHolder first(dir.file("new.hdb"));
    ASSERT_EQ(first.status(), DataBaseLockStatus::locked);
    start({"new.hdb"});
    ASSERT_TRUE(shows("New Database"));
    ui.key(kbEnter);
    EXPECT_TRUE(shows("Database in use"));
    ui.key(kbEnter);
    EXPECT_TRUE(shows("New Database"));
    EXPECT_FALSE(fs::exists("new.hdb"));
    giveUp();
}

TEST_F(DataBaseOpenTest, ANameInAnotherLetterCaseOpensTheExistingDatabase) {
    writeDataBase("CLIENTS.HDB", 2);
    start({"clients.hdb"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fileName, "CLIENTS.HDB");
    EXPECT_EQ(window->dataBase->getCount(), 2);

    // Typed into the New Database dialog.
    restart({});
    ui.key(kbEnter);  // the about box
    ASSERT_TRUE(shows("New Database"));
    ui.text("clients.hdb");
    ui.key(kbEnter);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fileName, dir.file("CLIENTS.HDB"));
    EXPECT_EQ(window->dataBase->getCount(), 2);
    // No second, empty database beside it.
    EXPECT_FALSE(fs::exists("clients.hdb"));
    ui.command(cmQuit);
}

TEST_F(DataBaseOpenTest, ADirectoryAsTheNameListsTheDatabasesInIt) {
    fs::create_directory("radios");
    writeDataBase("radios/BENCH.HDB", 1);
    start({"radios"});
    ASSERT_TRUE(shows("New Database"));
    EXPECT_THAT(app->dataBaseName, StrEq("radios/*.HDB"));
    EXPECT_TRUE(shows("BENCH.HDB"));
    ui.text("bench.hdb");
    ui.key(kbEnter);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fileName, dir.file("radios/BENCH.HDB"));
    EXPECT_EQ(window->dataBase->getCount(), 1);
    ui.command(cmQuit);
}
