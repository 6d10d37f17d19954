// The database window: the list under its header, the indicator on the frame, the commands it
// offers with and without records, and its place over the whole desktop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "db_window_fixture.h"
#include "dbwindow/db_list_line.h"
#include "dbwindow/record_dialog.h"
#include "radcomm/commands.h"
#include "radcomm/db_indicator.h"
#include "tv/dialog.h"
#include "tv/menu_bar.h"
#include "tv/scroll_bar.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const std::vector<ushort> recordCommands = {cmDeleteRecord, cmEditRecord, cmCopyRecord, cmCustomize,
                                            cmSend,         cmReceive,    cmPrint,      cmRestore,
                                            cmCheckPack,    cmFindRecord};

std::string trimmed(std::string s) {
    // For a row that is empty or all blanks find_last_not_of returns npos, and npos + 1 wraps to
    // 0, so the result is an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The columns where a row shows the separator line.
std::vector<std::size_t> separators(const std::string& row) {
    std::vector<std::size_t> at;
    std::size_t column = 0;
    // i counts bytes and column counts characters, so rows with different frame or bar glyphs stay
    // comparable. In "║ Jones" the J is at byte 4 but in column 2.
    for (std::size_t i = 0; i < row.size(); ++column) {
        if (row.compare(i, 3, "│") == 0) at.push_back(column);
        const unsigned char c = static_cast<unsigned char>(row[i]);
        // The lead byte of a UTF-8 character tells its length; stepping by it keeps i on the start
        // of a character.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return at;
}

TEST_F(DBWindowTest, ShowsOneLinePerRecordUnderTheHeaderWithTheSeparatorsInLine) {
    // Both stamps fall within the first half hour of their day in UTC, so a zone west of it would
    // show the day before. tzset makes the C library take up the new TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    add("Smith", 12, 34, 763000000, 946684800);  // 7 March 1994; 1 January 2000
    add("Jones", 7, 1);
    start();
    // The window's title is the file name; header and lines are cut at the frame.
    EXPECT_THAT(ui.row(1), HasSubstr(" " + dbFile + " "));
    EXPECT_EQ(trimmed(ui.row(2)),
              "║  Client                        │ Serial │ Selcall │ Modified │  "
              "Created      ║");
    // Jones was added second but is listed first: the rows follow the client names, not the order
    // of adding.
    EXPECT_EQ(trimmed(ui.row(3)),
              "║ Jones                          │      7 │    0001 │  7/03/94 │  "
              "7/03/94      ▲");
    EXPECT_EQ(trimmed(ui.row(4)),
              "║ Smith                          │     12 │    0034 │  1/01/00 │  "
              "7/03/94      ■");
    // The header text starts one column further right than the client names, so the separators are
    // compared by column.
    EXPECT_EQ(separators(ui.row(2)), separators(ui.row(4)));
    EXPECT_EQ(db_list_line(*db.record(0)).size(), 71u);
    EXPECT_EQ(db_column_header().size(), 70u);
    EXPECT_THAT(ui.row(23), HasSubstr("╚═══ 1:2 ═══"));
    EXPECT_THAT(ui.row(24), HasSubstr("F2 New Pack  F3 Customize  F9 Exit  F10 Menu"));
}

TEST_F(DBWindowTest, TheIndicatorFollowsTheFocus) {
    // Adding 10 gives every name two digits, "Client 11" to "Client 20", so sorting them as text
    // also keeps them in number order.
    for (std::uint32_t i = 1; i <= 10; ++i)
        add(("Client " + std::to_string(i + 10)).c_str(), i, 0);
    start();
    ui.key(kbDown);
    ui.key(kbDown);
    EXPECT_THAT(ui.row(23), HasSubstr("╚═══ 3:10 ═══"));
    EXPECT_EQ(window->indicator->text(), " 3:10 ");
    // Ctrl-PgDn goes to the last record, which leaves the arrow click below one step to take back,
    // from 10 to 9.
    ui.key(kbCtrlPgDn);
    EXPECT_THAT(ui.row(23), HasSubstr("╚═══ 10:10 ═══"));
    // A click on the scroll bar's arrow moves the focus too.
    ui.click(79, 3);
    EXPECT_THAT(ui.row(23), HasSubstr("╚═══ 9:10 ═══"));
    EXPECT_THAT(progress.shown, IsEmpty());  // moving writes nothing
}

TEST_F(DBWindowTest, IndicatorText) {
    DBIndicator indicator(TRect(0, 0, 10, 1));
    EXPECT_EQ(indicator.text(), " 0:0 ");
    // The position is passed counting from 0 and shown counting from 1, so 2 of 10 reads 3:10.
    // With True a star goes in front of the leading blank instead of replacing it.
    indicator.setValue(2, 10, False);
    EXPECT_EQ(indicator.text(), " 3:10 ");
    indicator.setValue(0, 1, True);
    EXPECT_EQ(indicator.text(), "* 1:1 ");
}

TEST_F(DBWindowTest, TheFrameHasRoomForTheLargestCountsAndTheDatabasesName) {
    // A path far longer than the title's room: the folders give way to the file's name.
    const std::string folder = dir.file(std::string(40, 'f') + "/" + std::string(60, 'g'));
    std::filesystem::create_directories(folder);
    dbFile = folder + "/CLIENTS.HDB";
    add("Smith", 12, 34);
    start();
    EXPECT_THAT(ui.row(1), HasSubstr("═ .../CLIENTS.HDB ═")) << ui.row(1);
    window->indicator->setValue(16379, 16380, False);
    ui.key(kbDown);  // the screen is shown again
    EXPECT_THAT(ui.row(23), HasSubstr("╚═══ 16380:16380 ═══"));
}

TEST_F(DBWindowTest, AnEmptyDatabaseOffersOnlyNew) {
    start();
    EXPECT_THAT(ui.row(3), HasSubstr("<empty>"));
    EXPECT_THAT(ui.row(23), HasSubstr("╚═══ 0:0 ═══"));
    EXPECT_TRUE(TView::commandEnabled(cmNewRecord));
    for (ushort command : recordCommands)
        EXPECT_FALSE(TView::commandEnabled(command)) << command;

    // The Client menu shows Edit, Copy, Delete and Find dimmed (on rows 3 to 6 of the screen),
    // and refuses them.
    ui.key(kbAltC);
    ASSERT_THAT(ui.row(5), HasSubstr("║   │ Delete      DEL │"));
    const uchar dimmed = ui.attr(8, 3);
    EXPECT_NE(dimmed, ui.attr(8, 2));  // New
    EXPECT_EQ(ui.attr(8, 4), dimmed);
    EXPECT_EQ(ui.attr(8, 5), dimmed);
    EXPECT_EQ(ui.attr(8, 6), dimmed);
    ui.key(kbDown);
    ui.key(kbEnter);
    EXPECT_TRUE(shows("Delete      DEL"));  // still open: nothing was chosen
    ui.key(kbEsc);
    ui.key(kbEsc);
    EXPECT_FALSE(shows("Delete      DEL"));
}

TEST_F(DBWindowTest, WithRecordsEveryRecordCommandIsOffered) {
    add("Smith", 12, 34);
    start();
    for (ushort command : recordCommands)
        EXPECT_TRUE(TView::commandEnabled(command)) << command;
    ui.key(kbAltC);
    // New, Edit, Copy and Delete look alike.
    for (int y = 3; y <= 5; ++y)
        EXPECT_EQ(ui.attr(8, y), ui.attr(8, 2)) << y;
    ui.key(kbEsc);
    ui.key(kbEsc);
}

TEST_F(DBWindowTest, WithoutRecordsEditCopyAndDeleteSayThereAreNone) {
    start();
    // The commands are disabled while the list is empty, but sent directly they still reach the
    // editor, which answers each with one box.
    MessageScript boxes({cmOK, cmOK, cmOK});
    ui.command(cmEditRecord);
    ui.command(cmCopyRecord);
    ui.command(cmDeleteRecord);
    EXPECT_THAT(boxes.texts(),
                ElementsAre(" Cannot EDIT if no records\n Use NEW to create a record",
                            " Cannot COPY if no records\n Use NEW to create a record",
                            " No more records to DELETE"));
    for (const auto& shown : boxes.shown)
        EXPECT_EQ(shown.options, mfError | mfOKButton);
    // Space in the empty list asks for a new record.
    ui.key(UiHarness::keyCodeOf(' '));
    EXPECT_TRUE(shows("New Record"));
    ui.key(kbEsc);
    EXPECT_THAT(progress.shown, IsEmpty());
}

TEST_F(DBWindowTest, TheRecordDialogKnowsThreeKinds) {
    start();
    MessageScript boxes({cmOK});
    // 'A' stands for a kind that does not exist; its code 0x41 appears in the message as four hex
    // digits, and no dialog is built.
    EXPECT_EQ(Record_Dialog('A'), nullptr);
    EXPECT_THAT(boxes.texts(), ElementsAre("Invalid Dialog Type 0041\nDB Record Dialog"));
    EXPECT_EQ(boxes.shown[0].options, mfInformation | mfOKButton);
    for (ushort kind : {rdNewRecord, rdEditRecord, rdCopyRecord}) {
        TDialog* d = Record_Dialog(kind);
        ASSERT_NE(d, nullptr);
        // Turbo Vision copies dialog data by dataSize() without knowing the size of the caller's
        // struct, so a mismatch would read or write past its end.
        EXPECT_EQ(d->dataSize(),
                  kind == rdNewRecord ? sizeof(NewRecordDialogData) : sizeof(RecordDialogData));
        // The dialog was never inserted into a group, so no owner will free it.
        destroy(d);
    }
}

TEST_F(DBWindowTest, CoversTheDesktopAndFollowsTheTerminalsSize) {
    for (std::uint32_t i = 1; i <= 30; ++i)
        add(("Client " + std::to_string(i + 10)).c_str(), i, 0);
    start();
    ui.resize(100, 40);
    EXPECT_EQ(window->getBounds(), TProgram::deskTop->getExtent());
    // The menu bar and the status line take one row each, leaving 38 of 40.
    EXPECT_EQ(window->size, TPoint(100, 38));
    EXPECT_THAT(ui.row(38), HasSubstr("╚═══ 1:30 ═══"));
    EXPECT_THAT(ui.row(38), HasSubstr("═╝"));
    // The arrow is three bytes long in UTF-8, so the last three bytes are the row's last
    // character.
    EXPECT_EQ(ui.row(3).substr(ui.row(3).size() - 3), "▲");  // the bar on the right frame
    EXPECT_THAT(ui.row(32), HasSubstr("Client 40"));         // 35 rows of list now
    ui.resize(80, 25);
    EXPECT_EQ(window->size, TPoint(80, 23));
    EXPECT_THAT(ui.row(23), HasSubstr("╚═══ 1:30 ═══"));
    // Of 23 window rows the frame takes two and the header one, leaving 20 for the list on rows 3
    // to 22; the twentieth name is Client 30.
    EXPECT_THAT(ui.row(22), HasSubstr("Client 30"));
    EXPECT_THAT(progress.shown, IsEmpty());
}

}  // namespace
