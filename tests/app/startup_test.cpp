// Start-up: the disk and memory checks with their exit codes, the database name from the
// command line, the first run, and the settings restored from the desktop file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "link/device_config.h"
#include "radcomm/commands.h"
#include "support/message_script.h"
#include "tv/msgbox.h"
#include "tv/screen.h"

using ::testing::ElementsAre;
using ::testing::StrEq;

namespace {
using StartupTest = AppTest;

// The pair is filled in the order disk, then memory. Each callable ignores the real machine and
// returns its fixed number, so a test can sit exactly on a limit.
RadApp::ResourceProbes probes(unsigned long disk, unsigned long memory) {
    return {[disk] { return disk; }, [memory] { return memory; }};
}
}  // namespace

// The limits are 50000 for the disk and 100000 for memory. A value equal to its limit lets the
// program run, and one less ends it, with exit code 1 for the disk and 2 for memory.
TEST_F(StartupTest, FreeDiskAndMemoryLimitsPassInclusiveAndEndTheProgramBelowThem) {
    struct Case {
        unsigned long disk, memory;
        const char* first;  // the message's lines, or null when the program runs
        const char* second;
        int exitCode;
    };
    // The last row fails both checks and expects the disk's message and code 1, which fixes the
    // order: the disk is looked at first and memory is not reported as well.
    const Case cases[] = {
        {50000, 100000, nullptr, nullptr, 0},
        {49999, 100000, "Insufficent Disk Space Available", "Only 49999 Bytes available", 1},
        {50000, 99999, "Insufficent Memory Available", "Only 99999 Bytes available", 2},
        {0, 0, "Insufficent Disk Space Available", "Only 0 Bytes available", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk);
        start({}, probes(c.disk, c.memory), dataBaseCommands);
        if (c.first == nullptr) {
            EXPECT_TRUE(shows("Version " RADPACK_VERSION));  // the first run's about box
            // The about box holds the start up until Enter closes it; cmNewDataBase is recorded
            // after that.
            ui.key(kbEnter);
            ASSERT_NE(commands, nullptr);
            EXPECT_THAT(commands->commands(), ElementsAre(cmFirstRun, cmNewDataBase));
            ui.command(cmQuit);
        } else {
            EXPECT_TRUE(shows(c.first));
            EXPECT_TRUE(shows(c.second));
            EXPECT_TRUE(shows("Programme will abort"));
            ui.key(kbEnter);
            // Enter on the message ends the program by itself, so this branch sends no cmQuit as
            // the other one does.
            EXPECT_FALSE(ui.running());
        }
        // The exit code is read between the end of the run and the reset of app, because app is
        // where it is kept.
        ui.finish();
        EXPECT_EQ(app->exitCode(), c.exitCode);
        app.reset();
    }
    // Neither an aborted start nor a run ended by cmQuit has written a desktop file here. The runs
    // share one directory, so a file left by one row would change the start of the next.
    EXPECT_FALSE(std::filesystem::exists(desktopFileName));
}

TEST_F(StartupTest, FirstRunShowsTheAboutBoxThenAsksForANewDatabase) {
    start({}, plenty(), dataBaseCommands);
    EXPECT_TRUE(shows("radpack"));
    EXPECT_TRUE(shows("Version " RADPACK_VERSION));
    EXPECT_TRUE(shows("Programs the radio packs of a family"));
    // The New Database dialog comes only after the about box.
    ASSERT_NE(commands, nullptr);
    EXPECT_THAT(commands->commands(), ElementsAre(cmFirstRun));
    ui.key(kbEnter);
    EXPECT_THAT(commands->commands(), ElementsAre(cmFirstRun, cmNewDataBase));
    EXPECT_THAT(app->dataBaseName, StrEq("*.HDB"));
    ui.command(cmQuit);
}

TEST_F(StartupTest, TheArgumentNamesTheDatabaseOrTheNewDatabaseDialogsWildcard) {
    // 254 characters is the longest name accepted; the rows below sit on both sides of that
    // length.
    const std::string longest(254, 'n');
    struct Case {
        std::string arg;
        std::string name;
        ushort command;
        bool refused;
    };
    // A name ending in a slash or backslash is taken as a directory and gets *.HDB added, with the
    // backslash turned into a slash. A name with * or ? goes to the New Database dialog as it
    // stands, and other names are opened. The limit counts the finished name: 248 letters, the
    // slash and the five characters of *.HDB make 254 and fit, while 249 letters make 255 and are
    // refused.
    const Case cases[] = {
        {"clients.hdb", "clients.hdb", cmOpenDataBase, false},
        {"/data/radios/", "/data/radios/*.HDB", cmNewDataBase, false},
        {"radios\\", "radios/*.HDB", cmNewDataBase, false},
        {"/", "/*.HDB", cmNewDataBase, false},
        {"c*.hdb", "c*.hdb", cmNewDataBase, false},
        {"client?.hdb", "client?.hdb", cmNewDataBase, false},
        {longest, longest, cmOpenDataBase, false},
        // Too long for the name field: refused, never cut into another name.
        {longest + "x", "*.HDB", cmNewDataBase, true},
        {std::string(249, 'd') + "/", "*.HDB", cmNewDataBase, true},
        {std::string(248, 'd') + "/", std::string(248, 'd') + "/*.HDB", cmNewDataBase, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        start({c.arg}, plenty(), dataBaseCommands);
        // The refusal box waits for a key, and only then does the start go on with the plain
        // wildcard, as if for a new database.
        if (c.refused) {
            EXPECT_TRUE(shows("The database name is too long"));
            EXPECT_TRUE(shows("(at most 254 characters)"));
            ui.key(kbEnter);
        }
        ASSERT_NE(commands, nullptr);
        // The list holds exactly one command, so a start with an argument has no cmFirstRun, even
        // for a refused name.
        EXPECT_THAT(commands->commands(), ElementsAre(c.command));
        EXPECT_EQ(app->dataBaseName, c.name);
        ui.command(cmQuit);
        ui.finish();
        app.reset();
    }
}

TEST_F(StartupTest, WithAnArgumentTheDesktopFileStillGivesTheSettingsAndTheExitKeepsThem) {
    // The numbers are words with the low byte first: 0301 is screen mode 0x0103, then port 1,
    // printer 2 and 0x42, which is 66 lines per page. The name follows as its length 05 and the
    // letters a.hdb.
    writeFile(desktopFileName, hexBytes("0301 0100 0200 4200 05 612e686462 0000"));
    start({"x.hdb"}, plenty(), dataBaseCommands);
    ASSERT_NE(commands, nullptr);
    EXPECT_THAT(commands->commands(), ElementsAre(cmOpenDataBase));
    // The argument wins over the a.hdb stored in the file, while the settings around that name are
    // still used.
    EXPECT_THAT(app->dataBaseName, StrEq("x.hdb"));
    EXPECT_EQ(radio_port, 1);
    EXPECT_EQ(printer, 2);
    EXPECT_EQ(lines_per_page, 66);
    EXPECT_EQ(TScreen::screenMode, 0x0103);
    exitWith(kbEnter);
    EXPECT_FALSE(ui.running());
    // The exit writes the file anew. Only the name differs, 61 having become 78, so the next start
    // without an argument would find x.hdb there.
    EXPECT_EQ(fileBytes(desktopFileName), hexBytes("0301 0100 0200 4200 05 782e686462 0000"));
}

TEST_F(StartupTest, WithAnArgumentADamagedDesktopFileIsReportedAndTheArgumentStillCounts) {
    // The file stops after the first byte of the printer word. The port before it was read whole
    // and is kept, while the half-read printer stays 0.
    writeFile(desktopFileName, hexBytes("0300 0100 03"));
    start({"x.hdb"}, plenty(), dataBaseCommands);
    EXPECT_TRUE(shows("Error reading desktop file"));
    ui.key(kbEnter);
    ASSERT_NE(commands, nullptr);
    EXPECT_THAT(commands->commands(), ElementsAre(cmOpenDataBase));
    EXPECT_THAT(app->dataBaseName, StrEq("x.hdb"));
    EXPECT_EQ(radio_port, 1);
    EXPECT_EQ(printer, 0);
    ui.command(cmQuit);
}

TEST_F(StartupTest, TheDesktopFileRestoresTheSettingsAndOpensItsDatabase) {
    // The length 0b announces the eleven letters of clients.hdb. With no argument given, this name
    // is the one that is opened.
    writeFile(desktopFileName, hexBytes("0301 0100 0200 4200 0b 636c69656e74732e686462 0000"));
    start({}, plenty(), dataBaseCommands);
    EXPECT_THAT(commands->commands(), ElementsAre(cmOpenDataBase));
    EXPECT_THAT(app->dataBaseName, StrEq("clients.hdb"));
    EXPECT_EQ(radio_port, 1);
    EXPECT_EQ(printer, 2);
    EXPECT_EQ(lines_per_page, 66);
    EXPECT_EQ(app->savedScreenMode, 0x0103);
    EXPECT_EQ(TScreen::screenMode, 0x0103);
    // Mode 0x0103 is the 80-column colour mode with the small-font bit set, and for that bit Turbo
    // Vision makes shadows one column wide instead of two.
    EXPECT_EQ(TView::shadowSize.x, 1);
    ui.command(cmQuit);
}

TEST_F(StartupTest, ADesktopFileThatCannotBeReadWholeKeepsTheSettingsReadBeforeTheFailure) {
    struct Case {
        const char* what;
        std::string bytes;
        ushort port, destination, lines;
    };
    // Each word counts once both its bytes are there, so 3c00 gives 60 lines even when the name
    // after it is cut short. The last row ends with ff in the place of the name's length and is
    // reported like the others.
    const Case cases[] = {
        {"cut inside the name", "0300 0100 0300 3c00 0a 616263", 1, 3, 60},
        {"cut before the name", "0300 0100 0300 3c00", 1, 3, 60},
        {"cut inside the printer", "0300 0100 03", 1, 0, 0},
        {"empty", "", 0, 0, 0},
        {"absent name", "0300 0100 0300 3c00 ff", 1, 3, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These are globals that outlive app. Without the reset, the port 1 of an earlier row
        // would still be there in the empty row, which expects 0.
        radio_port = printer = lines_per_page = 0;
        writeFile(desktopFileName, hexBytes(c.bytes));
        start({}, plenty(), dataBaseCommands);
        EXPECT_TRUE(shows("Error reading desktop file"));
        EXPECT_TRUE(shows("File: HAL870.DSK"));
        ui.key(kbEnter);
        ASSERT_NE(commands, nullptr);
        // A name that was not read whole is not used: the start falls back to the New Database
        // dialog and its wildcard.
        EXPECT_THAT(commands->commands(), ElementsAre(cmNewDataBase));
        EXPECT_THAT(app->dataBaseName, StrEq("*.HDB"));
        EXPECT_EQ(radio_port, c.port);
        EXPECT_EQ(printer, c.destination);
        EXPECT_EQ(lines_per_page, c.lines);
        // The mode is only switched to after a whole read.
        EXPECT_EQ(TScreen::screenMode, smCO80);
        ui.command(cmQuit);
        ui.finish();
        app.reset();
    }
}

TEST(ConfigProblemsTest, IgnoredConfigurationLinesAreNamedInOneBox) {
    ScratchDir dir("radpack-conf");
    const std::string path = dir.file("radpack.conf");
    // One answer is scripted, for the single box the second configuration brings up.
    MessageScript boxes({cmOK});
    // The lookup finds nothing for any variable, so the environment of the machine running the
    // test cannot change the outcome.
    const auto noEnvironment = [](const char*) -> const char* { return nullptr; };

    // Known names and a comment line are no problems, so no box appears at all.
    writeFile(path, "COM1=/dev/ttyUSB0\n# a comment\nLPT1=lp -d office -o raw\n");
    reportConfigProblems(DeviceConfig(path, noEnvironment));
    EXPECT_TRUE(boxes.shown.empty());

    writeFile(path,
              "COM1=/dev/ttyUSB0\nCOM3=/dev/ttyS2\n"
              "nonsense\nnonsense\nnonsense\nnonsense\nnonsense\nnonsense\n");
    reportConfigProblems(DeviceConfig(path, noEnvironment));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].options, mfWarning | mfOKButton);
    // In Turbo Vision a leading \003 centres a line of static text, so every line of the message
    // needs its own.
    std::string expected = "\003Device configuration: lines ignored\n\003" + path +
                           ":2: ignored, unknown name \"COM3\" (known: COM1, COM2, LPT1 to LPT4)";
    // The file has seven bad lines, numbers 2 to 8. The box lists the first five, 2 to 6, and
    // counts the other two.
    for (int line = 3; line <= 6; ++line)
        expected +=
            "\n\003" + path + ":" + std::to_string(line) + ": ignored, not NAME=VALUE: nonsense";
    expected += "\n\003(and 2 more)";
    EXPECT_EQ(boxes.shown[0].text, expected);
}
