// Finding a client in the database window: type-ahead (the focus, the text on the frame, the
// beep, Backspace, Esc, Space and the pause in virtual time), Find by a name fragment, a serial
// number and a selcall identity, and Check Pack on the focused record's pack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "db_window_fixture.h"
#include "dbwindow/db_search_text.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"
#include "tv/dialog.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using namespace std::chrono_literals;

class FindCommandsTest : public DBWindowTest {
  protected:
    // Records enough to fill more than a page, and the ones the tests look for.
    void addClients() {
        for (int i = 0; i < 40; ++i) {
            char name[30];
            std::snprintf(name, sizeof name, "Boat %02d", i);
            add(name, static_cast<std::uint32_t>(100 + i), static_cast<std::uint16_t>(500 + i));
        }
        add("Coastal Patrol", 12, 2);
        add("Coastguard", 13, 34);
        add("coastwatch", 14, 12);
        add("Harbour Master", 15, 1);
    }
    void startWithClock() {
        start();
        editor()->steadyNow = [this] { return now; };
    }
    std::string focusedName() const { return db.record(editor()->focused)->client; }
    std::string searchShown() const { return window->editor->searchText->text(); }
    void idlePass() {
        TEvent e;
        e.what = evBroadcast;
        e.message.command = cmIdlePass;
        ui.event(e);
    }
    TDialog* top() const { return dynamic_cast<TDialog*>(TProgram::deskTop->current); }

    std::chrono::steady_clock::time_point now{};
};

TEST_F(FindCommandsTest, TypedLettersLeadToTheFirstNameThatStartsWithThem) {
    addClients();
    startWithClock();
    ui.text("coa");
    EXPECT_EQ(focusedName(), "Coastal Patrol");
    EXPECT_THAT(ui.row(23), HasSubstr("═ Search: coa ═"));
    EXPECT_THAT(ui.screenText(), HasSubstr("Coastal Patrol"));  // scrolled into view

    const int beeps = ui.beeps();
    ui.text("x");  // no name goes on so
    EXPECT_EQ(ui.beeps(), beeps + 1);
    EXPECT_EQ(focusedName(), "Coastal Patrol");
    EXPECT_EQ(searchShown(), "coa");

    ui.key(kbBack);
    EXPECT_EQ(searchShown(), "co");
    ui.text("astg");
    EXPECT_EQ(focusedName(), "Coastguard");
    ui.key(kbBack);  // "coast" leads back to the first
    EXPECT_EQ(focusedName(), "Coastal Patrol");
    ui.text("w");
    EXPECT_EQ(focusedName(), "coastwatch");

    // Esc ends the text, and nothing else: the program goes on.
    ui.key(kbEsc);
    EXPECT_EQ(searchShown(), "");
    EXPECT_THAT(ui.row(23), Not(HasSubstr("Search")));
    EXPECT_THAT(app->unhandled, Not(Contains(cmCancel)));
    EXPECT_EQ(focusedName(), "coastwatch");
}

TEST_F(FindCommandsTest, APauseEndsTheTextAndTheNextLetterStartsAnew) {
    addClients();
    startWithClock();
    ui.text("h");
    EXPECT_EQ(focusedName(), "Harbour Master");
    now += 1400ms;
    idlePass();
    EXPECT_EQ(searchShown(), "h");
    now += 100ms;
    idlePass();
    EXPECT_EQ(searchShown(), "");  // gone from the frame without a key
    ui.text("c");
    EXPECT_EQ(focusedName(), "Coastal Patrol");
    EXPECT_EQ(searchShown(), "c");
    // Another key ends the text too.
    ui.key(kbDown);
    EXPECT_EQ(searchShown(), "");
    EXPECT_EQ(focusedName(), "Coastguard");
}

TEST_F(FindCommandsTest, SpaceGoesOnWithANameOrEditsTheRecordFound) {
    addClients();
    startWithClock();
    ui.text("coastal p");
    EXPECT_EQ(searchShown(), "coastal p");
    EXPECT_EQ(top(), nullptr);
    ui.key(kbEsc);
    ui.text("harbour master ");  // no name goes on with the blank: Space edits
    EXPECT_EQ(focusedName(), "Harbour Master");
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->title, "Edit Record");
    ui.key(kbEsc);
}

TEST_F(FindCommandsTest, FindBySerialSelcallOrNameFocusesTheRecordChosen) {
    addClients();
    start();
    // The radio's serial number 12 is also the selcall of coastwatch and in the name Boat 12:
    // the serial number comes first, then the selcall.
    ui.key(kbCtrlF);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->title, "Find Client");
    ui.text("12");
    ui.key(kbEnter);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->title, "Clients Found");
    EXPECT_TRUE(shows("3 records have \"12\""));
    ui.key(kbEnter);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(focusedName(), "Coastal Patrol");

    // The last text is offered again; the second line is chosen.
    ui.key(kbCtrlF);
    ui.key(kbEnter);
    ui.key(kbDown);
    ui.key(kbEnter);
    EXPECT_EQ(focusedName(), "coastwatch");

    // A selcall with its leading zeros.
    ui.key(kbCtrlF);
    ui.text("0034");
    ui.key(kbEnter);
    ui.key(kbEnter);
    EXPECT_EQ(focusedName(), "Coastguard");

    // A part of a name, in another letter case; Cancel in the list moves nothing.
    ui.key(kbCtrlF);
    ui.text("BOUR");
    ui.key(kbEnter);
    EXPECT_TRUE(shows("1 record has \"BOUR\""));
    ui.key(kbEsc);
    EXPECT_EQ(focusedName(), "Coastguard");
}

TEST_F(FindCommandsTest, AFindThatFindsNothingSaysSoAndAsksAgain) {
    addClients();
    start();
    MessageScript boxes({cmOK});
    ui.key(kbCtrlF);
    ui.text("nobody");
    ui.key(kbEnter);
    EXPECT_THAT(boxes.texts(), ElementsAre("No client record has\n\"nobody\""));
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->title, "Find Client");
    ui.key(kbEsc);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(FindCommandsTest, FindAndCheckPackNeedRecords) {
    start();
    EXPECT_FALSE(TView::commandEnabled(cmFindRecord));
    EXPECT_FALSE(TView::commandEnabled(cmCheckPack));
    ui.key(kbCtrlF);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(FindCommandsTest, CheckPackListsTheProblemsOrSaysThereAreNone) {
    add("Coastal Patrol", 12, 2);
    ASSERT_TRUE(create_eprom(packFile(12).c_str(), '1', 1).ok());
    start();
    {
        MessageScript boxes({cmOK});
        ui.command(cmCheckPack);
        EXPECT_THAT(boxes.texts(),
                    ElementsAre("The Radio Pack of Coastal Patrol\nV100012.E2M\nhas no problems"));
    }
    // A channel that transmits where no band allows it.
    PackLoadResult loaded = load_e2rom_file(packFile(12).c_str());
    auto* pack = dynamic_cast<version_A*>(loaded.pack.get());
    ASSERT_NE(pack, nullptr);
    pack->channels->channel(0)->tx_freq = 5123500;
    ASSERT_TRUE(save_e2rom_file(packFile(12).c_str(), pack).ok());
    ui.command(cmCheckPack);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->title, "Check Radio Pack");
    EXPECT_TRUE(shows("Coastal Patrol, V100012.E2M: 1 error, 0 notes")) << ui.screenText();
    EXPECT_TRUE(shows("transmit frequency 5123.50 kHz lies outside every")) << ui.screenText();
    ui.key(kbEnter);
    EXPECT_EQ(top(), nullptr);
}

}  // namespace
