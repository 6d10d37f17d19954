// TFileDialog over a scratch directory: what it lists (case-insensitive wildcards, directories,
// ".."), how typing a directory or a wildcard moves the list instead of ending, the full path
// name it hands back for typed and chosen names, the command of each button, and the names it
// refuses.
#include "tv/file_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/history.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST(WildcardMatchTest, MatchesAsDosDidButCaseInsensitively) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.HDB", "clients.hdb", true},
        {"*.HDB", "CLIENTS.HDB", true},
        {"*.HDB", "clients.HDB.bak", false},
        {"*.HDB", ".hidden.HDB", false},  // hidden files only for a pattern that asks for them
        {".*", ".hidden.HDB", true},
        {"*.*", "README", true},  // DOS: every name
        {"*.*", ".profile", false},
        {"*", "README", true},
        {"?.txt", "a.TXT", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"Radpack.prn", "RADPACK.PRN", true},
        {"Radpack.prn", "Radpack.prn2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

// Takes cmHelp where the program's event fetching does, from any modal view.
class HelpWatchingApp : public TApplication {
  public:
    void getEvent(TEvent& event) override {
        TApplication::getEvent(event);
        if (event.what == evCommand && event.message.command == cmHelp) {
            ++helpAsked;
            clearEvent(event);
        }
    }
    int helpAsked = 0;
};

// A scratch directory:
//   clients.HDB  old.hdb  notes.txt  .hidden.HDB  archive/2019.HDB  Sub2/
class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        touch("clients.HDB", 1234);
        touch("old.hdb", 10);
        touch("notes.txt", 1);
        touch(".hidden.HDB", 1);
        fs::create_directory(dir + "/archive");
        touch("archive/2019.HDB", 5);
        fs::create_directory(dir + "/Sub2");
        clearHistory();
    }
    void TearDown() override {
        if (ui.running()) ui.key(kbEsc);
        ui.finish();
        if (dialog != nullptr) destroy(dialog);
    }
    void touch(const std::string& name, int bytes) {
        std::ofstream(dir + "/" + name) << std::string(static_cast<std::size_t>(bytes), 'x');
    }

    // Runs the dialog on `start` as the program runs a dialog on a name buffer: the buffer in,
    // and the chosen name back into it unless cancelled.
    void run(const std::string& start, ushort options = fdOpenButton, uchar histId = 100) {
        std::memset(name, 0, sizeof name);
        start.copy(name, sizeof name - 1);
        dialog = new TFileDialog(name, "New Database", "~D~atabase", options, histId);
        ui.start([this] {
            dialog->setData(name);
            result = app.deskTop->execView(dialog);
            if (result != cmCancel) dialog->getData(name);
            ended = true;
        });
    }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (int i = 0; i < dialog->fileList->entries()->getCount(); ++i)
            out.push_back(dialog->fileList->entries()->entry(i)->name);
        return out;
    }
    // Focuses the list and then its entry `n`.
    void focusEntry(const std::string& n) {
        if (!(dialog->fileList->state & sfSelected)) ui.key(kbTab);
        ui.key(kbCtrlPgUp);
        const std::vector<std::string> names = listed();
        for (std::size_t i = 0; i < names.size() && names[i] != n; ++i)
            ui.key(kbDown);
    }
    // Moves back from the list to the name line and types `s` over its text.
    void typeName(const std::string& s) {
        if (!(dialog->fileName->state & sfSelected)) ui.key(kbShiftTab);
        ui.text(s);
    }

    ScratchDir scratch{"radpack-fd"};
    const std::string dir = scratch.path().string();
    UiHarness ui;
    HelpWatchingApp app;
    char name[fileNameBufferSize];
    TFileDialog* dialog = nullptr;
    ushort result = 0;
    bool ended = false;
};

TEST_F(FileDialogTest, ListsMatchingFilesCaseInsensitivelyThenDirectoriesThenTheParent) {
    run(dir + "/*.HDB");
    EXPECT_THAT(listed(), ElementsAre("clients.HDB", "old.hdb", "archive", "Sub2", ".."));
    EXPECT_EQ(dialog->directory, dir);
    EXPECT_EQ(dialog->fileName->data, "*.HDB");
    // The dialog down to the information pane, which names the scratch directory and the
    // time of a file.
    const TPoint at = dialog->makeGlobal({0, 0});
    EXPECT_EQ(ui.snapshot(TRect(at.x, at.y, at.x + dialog->size.x, at.y + 16)), R"(
╔═[■]════════════ New Database ═════════════════╗
║                                               ║
║  Database                                     ║
║   *.HDB                      ▐↓▌    Open   ▄  ║
║                                    ▀▀▀▀▀▀▀▀▀  ║
║  Files                                        ║
║   clients.HDB   │                  Cancel  ▄  ║
║   old.hdb       │                  ▀▀▀▀▀▀▀▀▀  ║
║   archive/      │                             ║
║   Sub2/         │                             ║
║   ../           │                             ║
║                 │                             ║
║                 │                             ║
║                 │                             ║
║  ◄■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►              ║
║                                               ║
)");
    EXPECT_THAT(ui.row(at.y + 16), HasSubstr(dir + "/*.HDB"));

    // The information pane and the name line follow the focused entry.
    focusEntry("clients.HDB");
    EXPECT_EQ(dialog->fileName->data, "clients.HDB");
    EXPECT_THAT(ui.screenText(), HasSubstr("1234"));
    focusEntry("archive");
    EXPECT_EQ(dialog->fileName->data, "archive/*.HDB");
    EXPECT_THAT(ui.screenText(), HasSubstr("Directory"));
}

TEST_F(FileDialogTest, TypedDirectoriesAndWildcardsMoveTheListInsteadOfEnding) {
    run(dir + "/*.HDB");
    ui.text("archive");
    ui.key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialog->directory, dir + "/archive");
    EXPECT_THAT(listed(), ElementsAre("2019.HDB", ".."));
    EXPECT_TRUE(dialog->fileList->state & sfSelected);  // the focus went to the list

    typeName("../*.TXT");
    ui.key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialog->directory, dir);
    EXPECT_EQ(dialog->wildCard, "*.TXT");
    EXPECT_THAT(listed(), ElementsAre("notes.txt", "archive", "Sub2", ".."));

    // Hidden entries for a pattern that asks for them.
    typeName(".*");
    ui.key(kbEnter);
    EXPECT_THAT(listed(), ElementsAre(".hidden.HDB", "archive", "Sub2", ".."));

    // Choosing ".." in the list goes up.
    focusEntry("..");
    ui.key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialog->directory, fs::path(dir).parent_path().string());

    ui.key(kbEsc);
    EXPECT_EQ(result, cmCancel);
}

TEST_F(FileDialogTest, ChosenEntryEndsWithItsFullName) {
    run(dir + "/*.HDB");
    focusEntry("old.hdb");
    ui.key(kbEnter);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_STREQ(name, (dir + "/old.hdb").c_str());
}

TEST_F(FileDialogTest, DoubleClickOpensADirectoryOrChoosesAFile) {
    run(dir + "/*.HDB");
    // The list starts at row 6, column 3 of the dialog; "archive" is its third entry, which
    // stands in the first column below the two files.
    const TPoint archive = dialog->fileList->makeGlobal({1, 2});
    ui.doubleClick(archive.x, archive.y);
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialog->directory, dir + "/archive");
    const TPoint first = dialog->fileList->makeGlobal({1, 0});
    ui.doubleClick(first.x, first.y);
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_STREQ(name, (dir + "/archive/2019.HDB").c_str());
}

TEST_F(FileDialogTest, TypedNamesBecomeFullNormalisedPathsAndNeedNotExist) {
    struct Case {
        std::string typed;
        std::string expected;
    } cases[] = {
        {"clients.HDB", dir + "/clients.HDB"},
        {"new.HDB", dir + "/new.HDB"},                     // does not exist yet
        {"new", dir + "/new.HDB"},                         // the wildcard's extension
        {"notes", dir + "/notes.HDB"},                     // only notes.txt exists
        {"archive/../Sub2/./x.hdb", dir + "/Sub2/x.hdb"},  // normalised
        {dir + "//archive/y.HDB", dir + "/archive/y.HDB"},
    };
    for (const Case& c : cases) {
        run(dir + "/*.HDB");
        ui.text(c.typed);
        ui.key(kbEnter);
        EXPECT_EQ(result, cmFileOpen) << c.typed;
        EXPECT_STREQ(name, c.expected.c_str()) << c.typed;
        ui.finish();
        destroy(dialog);
        dialog = nullptr;
    }
}

TEST_F(FileDialogTest, ANameThatExistsAsTypedGetsNoExtension) {
    touch("Makefile", 3);
    run(dir + "/*.prn", fdOKButton | fdReplaceButton);
    ui.text("Makefile");
    ui.key(kbEnter);
    EXPECT_STREQ(name, (dir + "/Makefile").c_str());
}

TEST_F(FileDialogTest, PlainStartingNameFillsTheLineAndListsItsExtension) {
    touch("old.prn", 1);
    const fs::path saved = fs::current_path();
    fs::current_path(dir);
    run("Radpack.prn", fdOKButton | fdReplaceButton | fdHelpButton, 123);
    fs::current_path(saved);
    EXPECT_EQ(dialog->fileName->data, "Radpack.prn");
    EXPECT_EQ(dialog->directory, dir);
    EXPECT_THAT(listed(), ElementsAre("old.prn", "archive", "Sub2", ".."));
    ui.key(kbEnter);
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_STREQ(name, (dir + "/Radpack.prn").c_str());
    EXPECT_EQ(historyStr(123, 0), "Radpack.prn");  // the line went into its history list
}

TEST_F(FileDialogTest, EachButtonEndsWithItsCommand) {
    struct Case {
        ushort options;
        ushort key;
        ushort command;
    } cases[] = {
        {fdOpenButton, kbAltO, cmFileOpen},
        {fdOKButton | fdReplaceButton, kbAltK, cmFileOpen},
        {fdOKButton | fdReplaceButton, kbAltR, cmFileReplace},
        {fdOKButton | fdClearButton, kbAltC, cmFileClear},
    };
    for (const Case& c : cases) {
        run(dir + "/clients.HDB", c.options);
        ui.key(c.key);
        EXPECT_EQ(result, c.command);
        EXPECT_STREQ(name, (dir + "/clients.HDB").c_str());
        ui.finish();
        destroy(dialog);
        dialog = nullptr;
    }

    // Cancel leaves the buffer alone.
    run(dir + "/*.HDB");
    ui.text("other.HDB");
    ui.key(kbEsc);
    EXPECT_EQ(result, cmCancel);
    EXPECT_STREQ(name, (dir + "/*.HDB").c_str());
}

TEST_F(FileDialogTest, HelpButtonAsksForHelpAndTheDialogStays) {
    run(dir + "/*.prn", fdOKButton | fdReplaceButton | fdHelpButton);
    EXPECT_THAT(ui.screenText(), HasSubstr("Help"));
    const TView* help = dialog->last();
    for (int i = dialog->count() - 1; i >= 0; --i) {
        if (auto* b = dynamic_cast<TButton*>(dialog->at(i)); b != nullptr && b->command == cmHelp)
            help = b;
    }
    const TPoint p = help->makeGlobal({3, 0});
    ui.click(p.x, p.y);
    EXPECT_EQ(app.helpAsked, 1);
    EXPECT_FALSE(ended);
}

TEST_F(FileDialogTest, RefusesAPathLongerThanTheNameFieldAndKeepsTheBuffer) {
    // A directory whose path alone nearly fills the 254 characters.
    std::string deep = dir + "/";
    deep += std::string(static_cast<std::size_t>(245 - static_cast<int>(deep.size())), 'd');
    fs::create_directory(deep);
    run(deep + "/*.HDB");
    ui.text("longer.HDB");
    ui.key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_THAT(ui.screenText(), HasSubstr("File name too long"));
    ui.key(kbEnter);  // OK in the message box
    EXPECT_FALSE(ended);
    ui.key(kbEsc);
    EXPECT_EQ(result, cmCancel);
    EXPECT_STREQ(name, (deep + "/*.HDB").c_str());
}

TEST_F(FileDialogTest, RefusesAListedNameTooLongForTheLine) {
    const std::string longName = std::string(246, 'n') + ".HDB";
    touch(longName, 1);
    run(dir + "/*.HDB");
    focusEntry(longName);
    EXPECT_EQ(dialog->fileName->data, longName.substr(0, fileNameBufferSize - 1));
    ui.key(kbEnter);
    EXPECT_THAT(ui.screenText(), HasSubstr("File name too long"));
    ui.key(kbEnter);
    EXPECT_FALSE(ended);
}

TEST_F(FileDialogTest, RefusesANameInADirectoryThatDoesNotExist) {
    run(dir + "/*.HDB");
    ui.text("nowhere/x.HDB");
    ui.key(kbEnter);
    EXPECT_THAT(ui.screenText(), HasSubstr("No such directory"));
    ui.key(kbEnter);
    ui.text("nowhere/");
    ui.key(kbEnter);
    EXPECT_THAT(ui.screenText(), HasSubstr("No such directory"));
    ui.key(kbEnter);
    ui.text("nowhere/*.HDB");
    ui.key(kbEnter);
    EXPECT_THAT(ui.screenText(), HasSubstr("Cannot open directory"));
    ui.key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialog->directory, dir);
}

TEST_F(FileDialogTest, TypingInTheListMovesToTheFirstNameWithThoseLetters) {
    run(dir + "/*.HDB");
    ui.key(kbTab);
    ui.text("s");
    EXPECT_EQ(dialog->fileName->data, "Sub2/*.HDB");
    ui.key(kbBack);
    ui.text("O");
    EXPECT_EQ(dialog->fileName->data, "old.hdb");
    ui.text("x");  // no name starts with "ox": the focus stays
    EXPECT_EQ(dialog->fileName->data, "old.hdb");
}

}  // namespace
