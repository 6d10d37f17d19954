// The menu bar and the status line as the program defines them, the mouse buttons that count,
// and the commands the application handles itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "app_fixture.h"
#include "core/progress.h"
#include "help/help_contexts.h"
#include "radcomm/clock_view.h"
#include "radcomm/commands.h"
#include "radcomm/heap_view.h"
#include "tv/desktop.h"
#include "tv/menu_bar.h"
#include "tv/screen.h"
#include "tv/status_line.h"
#include "tv/window.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

namespace {
using CommandsTest = AppTest;

// One expected item of the status line: its text with the highlighted part between tildes, the key
// it answers to and the command that key posts. An item with an empty text still has its key but
// takes no room in the row, as Alt-Space does for the menu.
struct Item {
    std::string text;
    ushort key;
    ushort command;
    ushort helpCtx = 0;
    std::string hint = {};
};

// Rows come back padded to the screen's width; this cuts the blanks at the end. For a row of
// blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string trimmed(std::string s) {
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// An event without content. Sending it gives the application another turn, in which it picks up
// what the test changed behind its back, such as a window's helpCtx or the text of show_info.
TEvent nothing() {
    return TEvent{};
}

// The key code of a plain letter, for choosing a menu entry by its hot letter once the menu is
// open.
ushort key(char c) {
    return UiHarness::keyCodeOf(c);
}

// The memory figure (right-aligned in its 10 columns), one column apart, and the clock.
constexpr const char* kMemoryAndClock = " *[0-9]+[KM]?  [0-2][0-9]:[0-5][0-9]:[0-6][0-9] ";

// A command code that no view of the program uses.
constexpr ushort kNobodysCommand = 250;
}  // namespace

// Proves an entry's help context by what F1 shows: each topic's text holds its own context number,
// so an entry with the wrong context brings up another topic's text.
TEST_F(CommandsTest, EachMenuShowsItsEntriesWithTheirKeysAndEachEntryItsHelp) {
    struct Menu {
        ushort key;
        const char* box;
        std::vector<ushort> contexts;  // of the entries, top to bottom
    };
    const Menu menus[] = {
        {kbAltSpace,
         R"(
 ┌─────────────────┐
 │ About...        │
 ├─────────────────┤
 │ Exit to DOS  F9 │
 └─────────────────┘
)",
         {hcAbout, hcExitApp}},
        {kbAltC,
         R"(
 ┌─────────────────┐
 │ New          F2 │
 │ Edit      Space │
 │ Copy        INS │
 │ Delete      DEL │
 │ Find...  Ctrl-F │
 └─────────────────┘
)",
         {hcNewRecord, hcEditRecord, hcCopyRecord, hcDeleteRecord, hcFindRecord}},
        {kbAltA,
         R"(
 ┌──────────────────────────┐
 │ Customize             F3 │
 │ Send               Alt-S │
 │ Receive            Alt-R │
 │ Print              Alt-P │
 │ Restore Backup...  Alt-B │
 │ Check Pack...            │
 └──────────────────────────┘
)",
         {hcCustomize, hcSend, hcReceive, hcPrint, hcRestore, hcCheckPack}},
        {kbAltO,
         R"(
 ┌──────────────┐
 │ Serial Port  │
 │ Printer Port │
 └──────────────┘
)",
         {hcSerialPort, hcPrinterPort}},
    };
    // One help file has to serve all four menus, so their contexts are gathered first. It is
    // written before the application starts, into the directory where the application looks first.
    std::vector<ushort> contexts;
    for (const Menu& m : menus)
        contexts.insert(contexts.end(), m.contexts.begin(), m.contexts.end());
    writeHelpFile(contexts);
    startOnDesktop();
    for (const Menu& m : menus) {
        ui.key(m.key);
        ASSERT_NE(TView::TheTopView, nullptr);
        // The comparison is exact, borders, padding and key names included, and so is the line
        // break with which each raw literal begins.
        EXPECT_EQ(ui.snapshot(TView::TheTopView), m.box);
        // F1 on each entry in turn opens its topic; Esc closes the help, not the menu.
        for (ushort context : m.contexts) {
            SCOPED_TRACE(context);
            ui.key(kbF1);
            EXPECT_TRUE(shows("Topic of context " + std::to_string(context)));
            ui.key(kbEsc);
            // Moves on to the next entry. One Down per context is enough in the system menu too,
            // although a separator lies between its two entries, since Down passes over it.
            ui.key(kbDown);
        }
        // The help windows are gone by now, so this Esc closes the menu itself, and the next key
        // in the table finds the bare desktop again.
        ui.key(kbEsc);
    }
    ui.command(cmQuit);
}

TEST_F(CommandsTest, TheStatusLineHasOneDefinitionPerHelpContextRange) {
    struct Def {
        HelpContextRange range;
        std::vector<Item> items;
    };
    // Items shared by several definitions. In the four set-up ranges each line leaves out the item
    // leading to the dialog it belongs to: the Customize line has no F5 Config, the Channels line
    // no F6 Channels, and so on.
    const Item help{"~F1~ Help", kbF1, cmHelp};
    const Item config{"~F5~ Config", kbF5, cmConfig};
    const Item channels{"~F6~ Channels", kbF6, cmChannels};
    const Item labels{"~F7~ Labels", kbF7, cmLabels};
    const Item bands{"~F8~ TXBands", kbF8, cmTXBands};
    const Item saveExit{"~F9~ Save&Exit", kbF9, cmSaveExit};
    const Item menu{"", kbAltSpace, cmMenu};
    // In the order of the linked list that is walked below; a definition that moves, or an item
    // that changes place within one, fails the test.
    const std::vector<Def> expected = {
        {hcDesktopContexts, {help, {"~ESC~ to exit", kbEsc, cmClose}, {"~F5~ Zoom", kbF5, cmZoom}}},
        {hcDBWindowContexts,
         {help,
          {"~F2~ New Pack", kbF2, cmNewRecord},
          {"~F3~ Customize", kbF3, cmCustomize},
          {"~F9~ Exit", kbF9, cmExitApp},
          {"~F10~ Menu", kbF10, cmMenu}}},
        {hcCustomizeContexts, {help, channels, labels, bands, saveExit, menu}},
        {hcChannelContexts, {help, config, labels, bands, saveExit, menu}},
        {hcLabelContexts, {help, config, channels, bands, saveExit, menu}},
        {hcTXBandContexts, {help, config, channels, labels, saveExit, menu}},
    };
    // The ranges follow each other without a gap, so that every context has a status line.
    EXPECT_EQ(expected.front().range.first, 0);
    // Starts at 1 because each range is compared with the one before it. Together with the checks
    // on the first and last range this covers 0 to 65535 without a gap or an overlap.
    for (std::size_t d = 1; d < expected.size(); ++d)
        EXPECT_EQ(expected[d].range.first, expected[d - 1].range.last + 1) << d;
    EXPECT_EQ(expected.back().range.last, 65535);
    // Called directly, without a running application. It gets the whole 80 by 25 screen and is
    // expected to take just the bottom row, 24 to 25. The line is never inserted into a group, so
    // the test has to delete it.
    TStatusLine* line = RadApp::initStatusLine(TRect(0, 0, 80, 25));
    EXPECT_EQ(line->getBounds(), TRect(0, 24, 80, 25));
    std::size_t d = 0;
    for (TStatusDef* def = line->defs; def != nullptr; def = def->next, ++d) {
        // Stops before expected is indexed past its end when the program has more definitions than
        // listed. The count after the loop catches the opposite case, too few of them; the items
        // inside are guarded in the same way.
        ASSERT_LT(d, expected.size());
        SCOPED_TRACE(expected[d].range.first);
        EXPECT_EQ(def->min, expected[d].range.first);
        EXPECT_EQ(def->max, expected[d].range.last);
        std::size_t i = 0;
        for (TStatusItem* item = def->items; item != nullptr; item = item->next, ++i) {
            ASSERT_LT(i, expected[d].items.size());
            const Item& e = expected[d].items[i];
            EXPECT_EQ(item->text, e.text);
            EXPECT_EQ(item->keyCode, e.key);
            EXPECT_EQ(item->command, e.command);
        }
        EXPECT_EQ(i, expected[d].items.size());
    }
    EXPECT_EQ(d, expected.size());
    delete line;
}

// Checks what is drawn, where the test before it checks the definitions: tildes are gone, and the
// items with an empty text do not appear.
TEST_F(CommandsTest, TheStatusLineFollowsTheFocusedViewsHelpContext) {
    const std::string desktop = " F1 Help  ESC to exit  F5 Zoom";
    const std::string database = " F1 Help  F2 New Pack  F3 Customize  F9 Exit  F10 Menu";
    // Each range's status line, at both of its ends.
    const std::pair<HelpContextRange, std::string> cases[] = {
        {hcDesktopContexts, desktop},
        {hcDBWindowContexts, database},
        {hcCustomizeContexts, " F1 Help  F6 Channels  F7 Labels  F8 TXBands  F9 Save&Exit"},
        {hcChannelContexts, " F1 Help  F5 Config  F7 Labels  F8 TXBands  F9 Save&Exit"},
        {hcLabelContexts, " F1 Help  F5 Config  F6 Channels  F8 TXBands  F9 Save&Exit"},
        {hcTXBandContexts, " F1 Help  F5 Config  F6 Channels  F7 Labels  F9 Save&Exit"},
    };
    startOnDesktop();
    EXPECT_EQ(trimmed(ui.row(24)), desktop);
    // Once inserted, the window is the focused view, so its helpCtx decides which definition is in
    // force. It belongs to the desktop from then on and is not deleted here.
    auto* window = new TWindow(TRect(0, 0, 40, 10), "Context", wnNoNumber);
    TProgram::deskTop->insert(window);
    for (const auto& [range, shown] : cases) {
        // The first and the last context of a range are where an off-by-one in the lookup would
        // show, as the neighbouring range begins right beside them.
        for (ushort context : {range.first, range.last}) {
            SCOPED_TRACE(context);
            window->helpCtx = context;
            ui.event(nothing());
            EXPECT_EQ(trimmed(ui.row(24)), shown);
        }
    }
    // The keys of the range in force: F9 is Exit for the database window's contexts.
    window->helpCtx = hcDBWindow;
    ui.event(nothing());
    ui.key(kbF9);
    EXPECT_TRUE(shows("Exit programme and return to DOS ?"));
    // Turns the exit question down, so the program is still running and has to be ended by cmQuit.
    ui.key(kbEsc);
    ui.command(cmQuit);
}

TEST_F(CommandsTest, TheTopRowShowsTheMenusTheFreeMemoryAndTheClock) {
    startOnDesktop();
    // The tail of this row is measured from its end, because the "≡" near the front takes three
    // bytes and would shift a count from the left. Of the last 20 characters the time takes 8, the
    // blank after it 1 and the blanks before it 2, which leaves 9 for the memory figure and its
    // padding, as in "     512K  12:34:56 ".
    const std::string top = ui.row(0);
    EXPECT_THAT(top, StartsWith("  ≡  Client  Radio Pack  Options "));
    // The clock over the rightmost 9 columns, the memory figure in the 10 columns ending one
    // column before it.
    EXPECT_THAT(top.substr(top.size() - 20), MatchesRegex(kMemoryAndClock));
    ui.command(cmQuit);
}

TEST_F(CommandsTest, TheTopAndBottomRowViewsFollowTheTerminalsSize) {
    startOnDesktop();
    // From 80 by 25 to 100 by 30: the bottom row is now row 29, and the clock and the memory
    // figure must have moved with the right edge.
    ui.resize(100, 30);
    const std::string top = ui.row(0);
    ASSERT_EQ(top.size(), 100u + 2);  // the menu bar's "≡" takes three bytes
    EXPECT_THAT(top.substr(top.size() - 20), MatchesRegex(kMemoryAndClock));
    // The message takes the place of the status line's items until hide_info. Both calls need a
    // turn of the application before the row is read.
    show_info("Reading Records...");
    ui.event(nothing());
    EXPECT_EQ(trimmed(ui.row(29)), " Reading Records...");
    hide_info();
    ui.event(nothing());
    EXPECT_EQ(trimmed(ui.row(29)), " F1 Help  ESC to exit  F5 Zoom");
    ui.command(cmQuit);
}

TEST_F(CommandsTest, OnlyTheLeftButtonClicks) {
    // The screen but the top row, whose clock and memory figure change on their own.
    auto screen = [this] {
        const std::string text = ui.screenText();
        // Begins at the first line break, which drops row 0. A menu box hangs below that row, so
        // an opened menu would still be noticed.
        return text.substr(text.find('\n'));
    };
    startOnDesktop();
    const std::string before = screen();
    ui.rightClick(7, 0);  // on "Client"
    EXPECT_EQ(screen(), before);
    ui.rightClick(3, 24);  // on "F1 Help"
    EXPECT_EQ(screen(), before);
    // The middle button alone, and left and right together: a press that includes the left button
    // is no click either unless it is the left button alone.
    for (uchar buttons : {mbMiddleButton, static_cast<uchar>(mbLeftButton | mbRightButton)}) {
        TEvent e;
        e.what = evMouseDown;
        e.mouse.where = {7, 0};
        e.mouse.buttons = buttons;
        ui.event(e);
        // No view is modal, so no menu was opened.
        EXPECT_EQ(TView::TheTopView, nullptr) << int(buttons);
        EXPECT_EQ(screen(), before);
    }
    // The counterpart at the same spot: the left button does open the menu, so the checks above
    // did not pass merely by missing "Client". Row 1 is the box's border and row 2 its first
    // entry.
    ui.click(7, 0);
    EXPECT_THAT(ui.row(2), HasSubstr("New"));
    ui.key(kbEsc);
    ui.command(cmQuit);
}

TEST_F(CommandsTest, TheKeysAndMenuEntriesPostTheirCommands) {
    struct Case {
        const char* name;
        std::vector<ushort> keys;
        ushort command;
    };
    const Case cases[] = {
        {"F2", {kbF2}, cmNewRecord},
        {"Ins", {kbIns}, cmCopyRecord},
        {"Del", {kbDel}, cmDeleteRecord},
        {"F3", {kbF3}, cmCustomize},
        {"Alt-S", {kbAltS}, cmSend},
        {"Alt-R", {kbAltR}, cmReceive},
        {"Alt-P", {kbAltP}, cmPrint},
        {"Alt-X", {kbAltX}, cmExitApp},
        {"system menu, About", {kbAltSpace, key('a')}, cmAbout},
        {"system menu, Exit to DOS", {kbAltSpace, key('x')}, cmExitApp},
        {"Client, New", {kbAltC, key('n')}, cmNewRecord},
        {"Client, Edit", {kbAltC, key('e')}, cmEditRecord},
        {"Client, Copy", {kbAltC, key('c')}, cmCopyRecord},
        {"Client, Delete", {kbAltC, key('d')}, cmDeleteRecord},
        {"Radio Pack, Customize", {kbAltA, key('c')}, cmCustomize},
        {"Radio Pack, Send", {kbAltA, key('s')}, cmSend},
        {"Radio Pack, Receive", {kbAltA, key('r')}, cmReceive},
        {"Radio Pack, Print", {kbAltA, key('p')}, cmPrint},
        {"Options, Serial Port", {kbAltO, key('s')}, cmSerialPort},
        {"Options, Printer Port", {kbAltO, key('p')}, cmPrinterPort},
    };
    // Every command under test is held as well, so it is noted but not carried out. Otherwise
    // cmExitApp would put up its question, cmAbout its box, and the next case's keys would go
    // there.
    std::vector<ushort> held = dataBaseCommands;
    for (const Case& c : cases)
        held.push_back(c.command);
    start({"clients.hdb"}, plenty(), held);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first round this drops the cmOpenDataBase that the name on the command line
        // posted, later the command of the case before.
        commands->clear();
        for (ushort k : c.keys)
            ui.key(k);
        // Exactly one command, posted once; a key that posted a second one would fail here.
        EXPECT_THAT(commands->commands(), ElementsAre(c.command));
        EXPECT_EQ(TView::TheTopView, nullptr);  // no menu left open
    }
    ui.command(cmQuit);
}

TEST_F(CommandsTest, ACommandNobodyHandlesIsReported) {
    startOnDesktop();
    ui.command(kNobodysCommand);
    EXPECT_TRUE(shows("Unrecognized command " + std::to_string(kNobodysCommand)));
    // Closes the message. The program goes on after it, unlike after the cancel in the next test.
    ui.key(kbEnter);
    EXPECT_FALSE(shows("Unrecognized command"));
    ui.command(cmQuit);
}

// The message comes first, and the program ends only when it is answered. It ends without writing
// the desktop file, and no cmQuit is needed.
TEST_F(CommandsTest, ACancelReachingTheApplicationEndsTheProgram) {
    startOnDesktop();
    ui.command(cmCancel);
    EXPECT_TRUE(shows("Application cancel"));
    ui.key(kbEnter);
    EXPECT_FALSE(ui.running());
    EXPECT_FALSE(std::filesystem::exists(desktopFileName));
}

TEST_F(CommandsTest, TheAboutBoxOpensFromTheSystemMenu) {
    startOnDesktop();
    ui.key(kbAltSpace);
    ui.text("a");
    EXPECT_TRUE(shows("Version " RADPACK_VERSION));
    ui.key(kbEnter);
    EXPECT_FALSE(shows("Version " RADPACK_VERSION));
    ui.command(cmQuit);
}

// The mode is switched three times: on, off, and on again, so that the large mode is the one in
// force when the program is left and the desktop file is written.
TEST_F(CommandsTest, ScreenModeTogglesTheLargeModeWithItsShadowAndIsSaved) {
    startOnDesktop();
    ui.command(cmScreenMode);
    // The mode kept for the desktop file and the mode of the screen have to change together. The
    // shadow narrows from 2 columns to 1 in the large mode and widens again with the second
    // switch.
    EXPECT_EQ(app->savedScreenMode, smCO80 | smFont8x8);
    EXPECT_EQ(TScreen::screenMode, smCO80 | smFont8x8);
    EXPECT_EQ(TView::shadowSize.x, 1);
    ui.command(cmScreenMode);
    EXPECT_EQ(app->savedScreenMode, smCO80);
    EXPECT_EQ(TView::shadowSize.x, 2);
    ui.command(cmScreenMode);
    // Leaves by Alt-X, with Enter taking the question's default answer. The file is then compared
    // as a whole, so a field added to it or a change in its order fails here.
    exitWith(kbEnter);
    EXPECT_THAT(fileBytes(desktopFileName),
                ::testing::ElementsAreArray(
                    hexBytes("0301 0000 0000 0000 0b 636c69656e74732e686462 0000")));
}
