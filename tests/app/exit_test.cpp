// The exit: the confirmation, the desktop file written safely with the settings that the
// Options dialogs changed, and the program ending even when the file cannot be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "radcomm/commands.h"

namespace {
using ExitTest = AppTest;
}  // namespace

TEST_F(ExitTest, OnlyYesEndsTheProgramAndWritesTheDesktopFile) {
    const auto before = hexBytes("0300 0100 0200 4200 03 612e62 0000");
    struct Case {
        const char* answer;
        ushort key;
        bool ends;
    };
    const Case cases[] = {{"No", kbAltN, false}, {"Cancel", kbEsc, false}, {"Yes", kbAltY, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        writeFile(desktopFileName, before);
        startOnDesktop();
        exitWith(c.key);
        EXPECT_EQ(ui.running(), !c.ends);
        if (c.ends) {
            EXPECT_EQ(fileBytes(desktopFileName),
                      hexBytes("0300 0100 0200 4200 0b 636c69656e74732e686462 0000"));
        } else {
            EXPECT_EQ(fileBytes(desktopFileName), before);
            ui.command(cmQuit);
        }
        ui.finish();
        app.reset();
    }
    // Nothing but the desktop file is left behind (no temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ExitTest, TheDesktopFileHoldsThePortAndPrinterSetUp) {
    start({}, plenty(), dataBaseCommands);
    ui.key(kbEnter);  // the about box
    ui.key(kbAltO);
    ui.text("s");
    ASSERT_TRUE(shows("Serial Set Up"));
    ui.key(kbDown);  // COM 2
    ui.key(kbEnter);
    EXPECT_EQ(radio_port, 1);
    ui.key(kbAltO);
    ui.text("p");
    ASSERT_TRUE(shows("Printer Set Up"));
    ui.key(kbDown);
    ui.key(kbDown);  // LPT 2
    ui.key(kbTab);
    ui.text("66");
    ui.key(kbEnter);
    EXPECT_EQ(printer, 2);
    EXPECT_EQ(lines_per_page, 66);
    exitWith(kbEnter);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(fileBytes(desktopFileName), hexBytes("0300 0100 0200 4200 05 2a2e484442 0000"));
}

TEST_F(ExitTest, CancelledSetUpDialogsLeaveTheSettingsAlone) {
    radio_port = 1;
    printer = 4;
    lines_per_page = 50;
    startOnDesktop();
    ui.key(kbAltO);
    ui.text("s");
    EXPECT_TRUE(shows("(•) COM 2"));
    ui.key(kbUp);
    ui.key(kbEsc);
    EXPECT_EQ(radio_port, 1);
    ui.key(kbAltO);
    ui.text("p");
    EXPECT_TRUE(shows("(•) LPT 4"));
    EXPECT_TRUE(shows("Lines per page  50"));
    ui.key(kbUp);
    ui.key(kbTab);
    ui.text("20");
    ui.key(kbAltC);  // the Cancel button
    EXPECT_EQ(printer, 4);
    EXPECT_EQ(lines_per_page, 50);
    ui.command(cmQuit);
}

TEST_F(ExitTest, ADesktopFileThatCannotBeWrittenIsReportedAndTheProgramStillEnds) {
    // A directory where the file belongs: no file to restore from, and none can be written.
    std::filesystem::create_directory(desktopFileName);
    start({}, plenty(), dataBaseCommands);
    ui.key(kbEnter);  // the about box
    exitWith(kbEnter);
    EXPECT_TRUE(shows("Error writing desktop"));
    EXPECT_TRUE(shows("File: HAL870.DSK"));
    ui.key(kbEnter);
    EXPECT_FALSE(ui.running());
    EXPECT_TRUE(std::filesystem::is_directory(desktopFileName));
}

TEST_F(ExitTest, TheProgressLineShowsWhileTheDesktopIsSavedAndIsHiddenAfterwards) {
    startOnDesktop();
    // The message box of a failed write stops the exit in the middle, with the text shown.
    std::filesystem::create_directory(desktopFileName);
    exitWith(kbEnter);
    EXPECT_THAT(ui.row(24), ::testing::StartsWith(" Saving Configuration..."));
    ui.key(kbEnter);
    EXPECT_FALSE(ui.running());
}

TEST_F(ExitTest, TheDesktopFileIsNeverWrittenThroughALinkPutInItsPlace) {
    ScratchDir home("radpack-home");
    const std::string secret = home.file("notes");
    writeFile(secret, "private notes");
    writeFile(desktopFileName, hexBytes("0300 0100 0200 4200 03 612e62 0000"));
    startOnDesktop();
    std::filesystem::remove(desktopFileName);
    std::filesystem::create_symlink(secret, desktopFileName);
    exitWith(kbAltY);
    EXPECT_TRUE(shows("Error writing desktop"));
    EXPECT_TRUE(shows("is now a link to " + secret));
    ui.key(kbEnter);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(fileText(secret), "private notes");
    EXPECT_TRUE(std::filesystem::is_symlink(desktopFileName));
}

TEST_F(ExitTest, ADesktopFileAnotherRadpackWroteMeanwhileIsReplaced) {
    writeFile(desktopFileName, hexBytes("0300 0100 0200 4200 03 612e62 0000"));
    startOnDesktop();
    // Another radpack in this folder left first: the last one to leave keeps its settings.
    writeFile(desktopFileName, hexBytes("0000 0000 0000 0000 03 782e79 0000"));
    exitWith(kbAltY);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(fileBytes(desktopFileName),
              hexBytes("0300 0100 0200 4200 0b 636c69656e74732e686462 0000"));
}
