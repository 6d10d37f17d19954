// Print from the database window: the focused record's report goes to the printer port of the
// print destination setting as radpack.conf leads it, or to a file chosen in the Printer File
// dialog, with its questions. A report that did not arrive whole is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "database/db_lock.h"
#include "db_window_fixture.h"
#include "dbwindow/open_print_output.h"
#include "link/device_config.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "print/print_output.h"
#include "print/va_report.h"
#include "radcomm/commands.h"
#include "radcomm/settings.h"
#include "support/virtual_print_waiter.h"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives the print command from the database window as a user would, by keys and typed names, and
// checks the message boxes, the progress lines and the bytes that reach the file, the device or
// the command. SetUp leaves one record, Smith, with a pack that loads, and destination 0, which
// leads to the Printer File dialog; a test sets destination 2 to go through the LPT2 command
// instead. The expected text is not stored: report() prints the same record and pack by calling
// print directly, and done() builds the closing box from it. Record 0 and its pack must therefore
// stay unchanged until the last comparison.
class PrintCommandTest : public DBWindowTest {
  protected:
    void SetUp() override {
        dir.enter();  // where "Radpack.prn" is proposed
        printer = 0;
        lines_per_page = 66;
        add("Smith", 12, 34);
        // add leaves a pack file holding only a short text, which would not load; a real, empty
        // pack of version '1' takes its place, since both the command and report() read it.
        fs::remove(packFile(12));
        ASSERT_TRUE(create_eprom(packFile(12).c_str(), '1', 1).ok());
        start();
        // The editor can be reached only once start() has run, so the device settings are handed
        // over last.
        editor()->devices = &config;
    }
    void TearDown() override {
        DBWindowTest::TearDown();
        printer = 0;
        lines_per_page = 0;
    }

    // The report of Smith's pack with 66 lines a page, as print writes it.
    std::string report() {
        const std::string file = dir.file("expected.out");
        PackLoadResult loaded = load_e2rom_file(packFile(12).c_str());
        PrintOpenResult out = open_print_file(file);
        EXPECT_EQ(
            print(static_cast<const version_A&>(*loaded.pack), *db.record(0), *out.output, 66), 1);
        EXPECT_TRUE(out.output->close(true));
        std::string text = fileText(file);
        fs::remove(file);
        // Loading the pack above added a progress line of its own. Taking it off again lets a test
        // call report() before or after checking progress.shown and still see only the command's
        // lines.
        progress.shown.pop_back();  // its "Reading Radio Pack..."
        return text;
    }

    // LPT2 leads to the command `command`.
    void lpt2(const std::string& command) { env["RADPACK_LPT2"] = command; }

    // The box after a report that went whole.
    std::string done(const std::string& where) {
        const std::string text = report();
        // A report holds one form feed for each page, so three of them give "(3 pages)".
        const auto pages = std::count(text.begin(), text.end(), '\f');
        return where + " (" + std::to_string(pages) + " pages)";
    }

    std::string prn = dir.file("Radpack.prn");
    // Must be declared before config, whose lookup reads it. A name that is not in the map gives
    // null, as getenv does for an unset variable, and an entry set later by lpt2() is found by the
    // next lookup.
    std::map<std::string, std::string> env;
    DeviceConfig config{"", [this](const char* name) -> const char* {
                            const auto it = env.find(name);
                            return it == env.end() ? nullptr : it->second.c_str();
                        }};
};

TEST_F(PrintCommandTest, ToAPrinterPortThroughItsCommandWithoutAnyDialog) {
    printer = 2;
    const std::string out = dir.file("lpt2.out");
    lpt2("cat > '" + out + "'");
    MessageScript boxes({cmOK});
    ui.key(kbAltP);
    // Where it went, once it went whole.
    EXPECT_THAT(boxes.texts(), ElementsAre("Report sent to " + done("LPT2") +
                                           "\nthrough the command cat > '" + out + "'"));
    EXPECT_EQ(boxes.shown[0].options, mfInformation | mfOKButton);
    EXPECT_EQ(fileText(out), report());
    // Exactly two lines, although report() has already loaded the pack twice by now: it removes
    // its own line each time.
    EXPECT_THAT(progress.shown, ElementsAre("Reading Radio Pack...", "Printing Radio Pack..."));
    EXPECT_FALSE(fs::exists(prn));
}

TEST_F(PrintCommandTest, APrintCommandThatFailsIsTold) {
    printer = 2;
    // The command reads the whole report before it fails, so only its exit status can show that
    // something went wrong; writing to it gives no error.
    lpt2("cat > /dev/null; exit 1");
    MessageScript boxes({cmOK});
    ui.command(cmPrint);
    EXPECT_THAT(boxes.texts(), ElementsAre("Unable to access printer \nLPT2\nthe print command "
                                           "exited with status 1"));
    EXPECT_EQ(boxes.shown[0].options, mfError | mfOKButton);
}

TEST_F(PrintCommandTest, ToAFileThatIsNew) {
    // No answers are scripted, as no question is due; the closing box is still recorded.
    MessageScript boxes;
    ui.command(cmPrint);
    ASSERT_TRUE(shows("Printer File")) << ui.screenText();
    EXPECT_TRUE(shows("Radpack.prn"));
    ui.key(kbEnter);  // OK
    EXPECT_FALSE(shows("Printer File"));
    EXPECT_THAT(boxes.texts(), ElementsAre("Report written to " + done(prn)));
    EXPECT_EQ(fileText(prn), report());
    struct stat st;
    ASSERT_EQ(stat(prn.c_str(), &st), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the report must have mode 0644; a file left at a private 0600 would fail here.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(PrintCommandTest, ToAFileThatExists) {
    const std::string overwrite = prn + "\n *** Already exists ***\n Overwrite file ?";
    struct Case {
        const char* name;
        ushort button;                // what ends the file dialog
        std::vector<ushort> answers;  // to the question
        std::vector<std::string> asked;
        bool printed;
    } cases[] = {
        {"OkYes", kbEnter, {cmYes}, {overwrite}, true},
        {"OkNoThenCancel", kbEnter, {cmNo}, {overwrite}, false},
        {"OkCancel", kbEnter, {cmCancel}, {overwrite}, false},
        {"Replace", kbAltR, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because a case that prints leaves a report behind.
        writeFile(prn, std::string_view("old report"));
        MessageScript boxes(c.answers);
        ui.command(cmPrint);
        ASSERT_TRUE(shows("Printer File")) << ui.screenText();
        ui.key(c.button);
        // No asks for another name: the dialog is back.
        if (c.answers == std::vector<ushort>{cmNo}) {
            ASSERT_TRUE(shows("Printer File"));
            ui.key(kbEsc);
        }
        EXPECT_FALSE(shows("Printer File"));
        std::vector<std::string> asked = c.asked;
        if (c.printed) asked.push_back("Report written to " + done(prn));
        EXPECT_EQ(boxes.texts(), asked);
        if (!c.asked.empty()) {
            EXPECT_EQ(boxes.shown[0].options, mfError | mfYesButton | mfNoButton | mfCancelButton);
        }
        // Without a Yes or Replace the old content must survive untouched, so the file may not be
        // emptied before the question is answered.
        EXPECT_EQ(fileText(prn), c.printed ? report() : "old report");
    }
}

TEST_F(PrintCommandTest, CancellingTheFileDialogPrintsNothingSilently) {
    MessageScript boxes;
    ui.command(cmPrint);
    ui.key(kbEsc);
    EXPECT_FALSE(shows("Printer File"));
    EXPECT_THAT(boxes.shown, IsEmpty());
    // The pack is read before the dialog opens, so this line appears even when the user cancels;
    // the printing line must not.
    EXPECT_THAT(progress.shown, ElementsAre("Reading Radio Pack..."));
    EXPECT_FALSE(fs::exists(prn));
}

TEST_F(PrintCommandTest, TheDatabaseAndItsPackFilesCannotBeChosen) {
    // Nor those of another database beside it.
    DataBase other(10, 10);
    other.atInsert(0, newRecord("Alice", 500, 1));
    ASSERT_TRUE(write_database_file(dir.file("a.hdb"), other));
    writeFile(packFile(500), "Alice's pack");
    const auto dbBytes = fileBytes(dbFile);
    const auto packBytes = fileBytes(packFile(12));
    // A harmless name that leads to Smith's pack: comparing names alone would let it through, so
    // the link has to be followed.
    fs::create_symlink(packFile(12), dir.file("link.prn"));
    // In order: this database, its pack, the link to that pack, its lock file, then the other
    // database, its pack and its lock file. A pack name is V, the version character and the serial
    // in five digits, so version '1' and serial 500 give V100500.E2M.
    const std::string names[] = {
        "CLIENTS.HDB", "V100012.E2M",
        "link.prn",    fs::path(database_lock_file(dbFile)).filename().string(),
        "a.hdb",       "V100500.E2M",
        "a.hdb.lock"};
    MessageScript boxes({cmOK, cmOK, cmOK, cmOK, cmOK, cmOK, cmOK});
    ui.command(cmPrint);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shows("Printer File")) << ui.screenText();
        ui.text(name);
        // Replace skips the overwrite question, so the refusal has to come without it. Each
        // refusal brings the dialog back for the next name.
        ui.key(kbAltR);
    }
    // Stops here if a box is missing, since the next checks index into the list.
    ASSERT_EQ(boxes.texts().size(), 7u);
    EXPECT_EQ(boxes.texts()[0],
              dir.file("CLIENTS.HDB") + "\n *** Used by the database ***\n Choose another file");
    EXPECT_EQ(boxes.shown[0].options, mfError | mfOKButton);
    ASSERT_TRUE(shows("Printer File"));
    ui.key(kbEsc);
    EXPECT_EQ(fileBytes(dbFile), dbBytes);
    EXPECT_EQ(fileBytes(packFile(12)), packBytes);
    EXPECT_EQ(fileText(packFile(500)), "Alice's pack");
    // The lock file of the other database does not exist, yet its name was refused; the attempt
    // must not have created it.
    EXPECT_FALSE(fs::exists(dir.file("a.hdb.lock")));
    // The link must still be a link, not a report file put in its place.
    EXPECT_TRUE(fs::is_symlink(dir.file("link.prn")));
}

TEST_F(PrintCommandTest, ADeviceChosenInTheDialogIsWrittenDirectly) {
    MessageScript boxes;
    ui.command(cmPrint);
    ui.text("/dev/null");
    ui.key(kbEnter);
    EXPECT_FALSE(shows("Printer File"));
    EXPECT_THAT(boxes.texts(), ElementsAre("Report written to " + done("/dev/null")));
    // /dev/null exists, yet no overwrite question came, and it must still be a device: writing a
    // new file and renaming it over the name would have replaced it.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_THAT(progress.shown, ElementsAre("Reading Radio Pack...", "Printing Radio Pack..."));
}

// A printer that keeps the report waiting, in virtual time: the screen stays alive with a note,
// the break key stops it, and without the key the limits end it as they always did.
TEST_F(PrintCommandTest, WaitingForThePrinterShowsANoteAndTheBreakKeyStopsIt) {
    const std::string fifo = dir.file("printer.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string pidFile = dir.file("command.pid");
    const struct {
        const char* what;
        ushort destination;
        std::string ended;   // without the break key
        std::int64_t limit;  // virtual milliseconds
        const char* name;
    } cases[] = {
        {"a print command that does not end", 2,
         "Unable to access printer \nLPT2\nthe print command did not finish within 60 seconds",
         60000, "LPT2"},
        {"a FIFO nobody reads", 0,
         "Unable to access printer \n" + fifo + "\nnobody reads this FIFO", 30000, nullptr},
    };
    // The shell writes its process number and then becomes sleep through exec, which keeps that
    // number. The number in the file is thus that of the process that has to be ended.
    lpt2("echo $$ > '" + pidFile + "'; exec sleep 1000");
    for (const auto& c : cases) {
        for (const bool breakKey : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (breakKey ? ", stopped" : ""));
            VirtualPrintWaiter waiter;
            editor()->printWaiter = &waiter;
            printer = c.destination;
            // Lines of the round before would otherwise satisfy the check for the note.
            progress.shown.clear();
            MessageScript boxes({cmOK});
            // Queued before the command, because ui.command returns only when the waiting is over
            // in the LPT2 case.
            if (breakKey) ui.breakKey(100);  // a few virtual seconds on
            ui.command(cmPrint);
            if (c.destination == 0) {
                ASSERT_TRUE(shows("Printer File")) << ui.screenText();
                ui.text(fifo);
                ui.key(kbEnter);
            }
            const std::string name = c.name != nullptr ? c.name : fifo;
            EXPECT_THAT(boxes.texts(),
                        ElementsAre(breakKey ? "Printing stopped\n" + name : c.ended));
            EXPECT_EQ(boxes.shown[0].options,
                      breakKey ? mfInformation | mfOKButton : mfError | mfOKButton);
            EXPECT_THAT(progress.shown, Contains(std::string(ScreenPrintWaiter::note)));
            if (breakKey) {
                // Virtual time: the key must take effect after the wait has begun but far below
                // the limits of 30000 and 60000, so a stop by the limit cannot pass for one by the
                // key.
                EXPECT_GE(waiter.ms, 1000);
                EXPECT_LT(waiter.ms, 6000);
            } else {
                EXPECT_GE(waiter.ms, c.limit);
            }
            // A command given up is ended with its job (if it had started at all).
            if (const int pid = std::atoi(fileText(pidFile).c_str()); pid > 0) {
                EXPECT_NE(kill(pid, 0), 0) << pid;
            }
            // A number left over from this round would be checked again in the next one.
            fs::remove(pidFile);
            EXPECT_FALSE(shows(ScreenPrintWaiter::note));  // the progress line is gone
        }
    }
}

TEST_F(PrintCommandTest, ADestinationOutsideTheSettingsRangePrintsToAFile) {
    printer = 7;
    // LPT2 has a working command here, so the file dialog shows that 7 is taken as printing to a
    // file and not led to some port.
    lpt2("cat > /dev/null");
    ui.command(cmPrint);
    EXPECT_TRUE(shows("Printer File"));
    ui.key(kbEsc);
}

}  // namespace
