// The transmit band editor as the customization runs it: the "TX Bands" dialog on a pack, the
// user's keys in the list and in the "Insert" / "Edit" dialogs, the band rules' questions
// answered from a script, and the bands and flags the pack is left with.
#include "editors/band_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/rad_app.h"
#include "editors/input_fields.h"
#include "pack/pack_file.h"
#include "pack/radio_image_fixture.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"
#include "support/file_bytes.h"
#include "support/message_script.h"
#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Band = std::pair<ulong32, ulong32>;

// The program's status line, so that its keys reach the dialog as the user's do.
class EditorApp : public TApplication {
  public:
    // TProgInit is a virtual base of the application classes, so this most derived class has to
    // hand over the three factories itself. The menu bar and the desktop are the library's
    // defaults.
    EditorApp()
        : TProgInit(&RadApp::initStatusLine, &TProgram::initMenuBar, &TProgram::initDeskTop) {}
};

// The message boxes the band rules can raise. A test lists the ones it expects by these names, and
// textOf and optionsOf turn a name into the wording and the flags to compare.
enum Box { Equal, Swap, Merge, Refused, Full };

std::string textOf(Box b) {
    switch (b) {
        case Equal:
            return "The low band frequency is the same\nas the high band frequency.\n"
                   "Add to passbands ?";
        case Swap:
            return "The low band frequency is the higher\nthan the high band frequency.\n"
                   "Frequencies will be swapped.";
        case Merge:
            return "The new band conflicts with an existing band.\n Combine / merge bands ?";
        case Refused:
            return "The new band starts at the same frequency\nas an existing band.\n"
                   "Band not added.";
        case Full:
            return " Insert not allowed.\n Only VA_MAX_BANDS TX bands available !";
    }
    // Reached only for a value that is no enumerator. The switch has no default, so a compiler can
    // warn when a new box is added without its text.
    return {};
}

// The buttons decide which answers make sense in a script: Merge has three ways out (Yes merges,
// No returns to the band, Cancel gives it up), Equal has two, and the others can merely be
// acknowledged with OK.
ushort optionsOf(Box b) {
    switch (b) {
        case Equal:
            return mfWarning | mfYesButton | mfNoButton;
        case Swap:
            return mfInformation | mfOKButton;
        case Merge:
            return mfError | mfYesButton | mfNoButton | mfCancelButton;
        case Refused:
        case Full:
            return mfError | mfOKButton;
    }
    return 0;
}

// Copies the edges in list order into plain pairs, so that gtest can compare and print them and a
// copy taken before an edit is not touched by it.
std::vector<Band> bandsOf(const VATXBands_List& list) {
    std::vector<Band> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.emplace_back(list.band(i)->low, list.band(i)->high);
    return out;
}

class BandEditorTest : public ::testing::Test {
  protected:
    // Works from whatever state a failed assertion left behind: Esc closes the views above the
    // editor one by one, one more Esc ends the editor, and finish comes before destroy because the
    // dialog must not be deleted while execView still runs it.
    void TearDown() override {
        while (ui.running() && TView::TheTopView != dialog)
            ui.key(kbEsc);
        if (ui.running()) ui.key(kbEsc);
        ui.finish();
        destroy(dialog);
    }

    // The pack's bands, in this order as a pack file would hold them, and no change noted.
    void setBands(const std::vector<Band>& bands) {
        pack.txbands->freeAll();
        // Inserting at getCount() appends, which keeps the order given by the test instead of
        // letting the list sort the bands.
        for (auto [low, high] : bands)
            ASSERT_TRUE(pack.txbands->atInsert(
                pack.txbands->getCount(),
                std::make_unique<vatxband_record_>(vatxband_record_{low, high})));
        // Cleared last, so that a flag found set later comes from the editor and not from this
        // preparation.
        pack.txbands->changed = 0;
    }

    // As the customization builds and runs it: 24 by 15 at the editing area's corner.
    void open(version_A& p) {
        dialog = new VATXBands_Dialog(TRect(0, 1, 24, 16), p);
        dialog->selectNext(False);
        // execView returns only when the dialog ends, so it runs inside the harness while the test
        // goes on sending keys. Its result is the command that ended the dialog, and tests read it
        // from ended after ui.finish().
        ui.start([this] { ended = app.deskTop->execView(dialog); });
    }
    void open() { open(pack); }

    // A modal view other than the editor could also be a message box, hence the second condition
    // on the title. Insert and Edit use different titles, so this also tells which of the two was
    // opened.
    bool bandDialogOpen(const char* title) {
        return TView::TheTopView != dialog && ui.screenText().find(title) != std::string::npos;
    }
    // The texts of the open band dialog's two fields.
    std::vector<std::string> fields() {
        std::vector<std::string> out;
        auto* d = dynamic_cast<TGroup*>(TView::TheTopView);
        // With no group on top the result is empty, so the caller's comparison fails with a
        // readable message instead of a crash.
        if (d == nullptr) return out;
        for (int i = 0; i < d->count(); ++i)
            if (auto* f = dynamic_cast<TFreqInputLine*>(d->at(i))) out.push_back(f->data);
        return out;
    }
    // Relies on the low field having the focus when the dialog opens and on an input line
    // selecting its text when focused: what is typed then replaces the old value, and nothing has
    // to be erased first.
    void typeBand(const std::string& low, const std::string& high) {
        ui.text(low);
        ui.key(kbTab);
        ui.text(high);
        ui.key(kbEnter);
    }

    // Members are built in this order and destroyed in reverse, so the harness exists before the
    // application starts and outlives it.
    UiHarness ui;
    EditorApp app;
    version_A pack;
    // Owned by the test: execView takes the dialog off the desktop again when it ends but does not
    // delete it.
    VATXBands_Dialog* dialog = nullptr;
    ushort ended = 0;
};

TEST_F(BandEditorTest, ANewPackShowsItsOneBandUnderTheHeading) {
    open();
    // The raw string begins right after its parenthesis, so the expected text starts with a line
    // break, and so does the snapshot. The last row ends with one too.
    EXPECT_EQ(ui.snapshot(dialog), R"(
╔═[■]══ TX Bands ══════╗
║  Lower      Upper    ║
║  1600.00   26000.00 ▲║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▓║
║                     ▼║
╚══════════════════════╝
)");
}

// What the user does in one band dialog: types both edges and presses Enter, or Esc.
struct Fill {
    // Edges are typed in kHz while the pack stores Hz: "5000.5" becomes 5000500.
    std::string low;
    std::string high;
    bool cancel = false;
    // The fields' texts when the dialog opens, when they matter.
    std::vector<std::string> shown = {};
};
// Leaves shown empty, so the loop in the test skips the check of the field texts.
const Fill esc{"", "", true};

// One row of the table below: the bands to start with, the keys to send, the boxes expected on the
// way, and the bands and flag left at the end. Band values are in Hz.
struct EditCase {
    const char* name;
    std::vector<Band> list;
    int edit;  // the row edited with Space; -1 adds a band with Ins
    std::vector<Fill> fills;
    // Given out in the order the boxes appear, so each entry answers the box at the same position
    // in boxes.
    std::vector<ushort> answers;
    std::vector<Box> boxes;
    std::vector<Band> after;
    short changed;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of EditCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class BandEdits : public BandEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(BandEdits, TheBandRulesAskFromTheDialog) {
    const EditCase& c = GetParam();
    setBands(c.list);
    // Has to be in place before the first key that can raise a box, and to live until the last one
    // has been answered.
    MessageScript script(c.answers);
    open();
    // For an edit of -1 the loop does not run, and the Ins below is pressed on the list as it
    // opened.
    for (int i = 0; i < c.edit; ++i)
        ui.key(kbDown);
    ui.key(c.edit < 0 ? kbIns : ui.keyCodeOf(' '));
    for (std::size_t i = 0; i < c.fills.size(); ++i) {
        SCOPED_TRACE("band dialog " + std::to_string(i + 1));
        const Fill& f = c.fills[i];
        // An assertion that stops the test, because the keys that follow would otherwise go to the
        // list and change it.
        ASSERT_TRUE(bandDialogOpen(c.edit < 0 ? " Insert " : " Edit "));
        if (!f.shown.empty()) {
            EXPECT_EQ(fields(), f.shown);
        }
        if (f.cancel)
            ui.key(kbEsc);
        else
            typeBand(f.low, f.high);
    }
    EXPECT_EQ(TView::TheTopView, dialog) << "no band dialog is left open";
    std::vector<std::string> boxes;
    for (Box b : c.boxes)
        boxes.push_back(textOf(b));
    EXPECT_EQ(script.texts(), boxes);
    // The comparison of the texts above does not stop the test, so the two lengths may differ here
    // and both have to bound the index.
    for (std::size_t i = 0; i < c.boxes.size() && i < script.shown.size(); ++i)
        EXPECT_EQ(script.shown[i].options, optionsOf(c.boxes[i])) << "box " << i + 1;
    EXPECT_EQ(bandsOf(*pack.txbands), c.after);
    EXPECT_EQ(pack.txbands->changed, c.changed);
    // The list viewer keeps its own row count. If it did not follow the collection after a merge
    // or an insert, the view would offer rows that are gone or hide new ones.
    EXPECT_EQ(dialog->editor->range, pack.txbands->getCount());
    EXPECT_TRUE(ui.running());
}

const Band b2_4{2000000, 4000000};

// A merge takes the lowest low and the highest high: 2000-4000 with 3000-5000 gives 2000-5000.
// Bands that merely share an edge do not conflict. In MergedThenRefused, 5000-6000 first joins
// 5500-7000 to make 5000-7000, which starts where the zero-width band 5000-5000 stands; the
// refusal therefore has to undo the merge, and the dialog shows 5000 and 6000 as typed, not the
// merged edges. The lambda at the end makes each name part of a test name, so names must be unique
// and hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandEdits,
    ::testing::Values(
        EditCase{"OverTheTopMerged",
                 {b2_4},
                 -1,
                 {{"3000", "5000"}},
                 {cmYes},
                 {Merge},
                 {{2000000, 5000000}},
                 1},
        EditCase{"OverTheBottomMerged",
                 {b2_4},
                 -1,
                 {{"1600", "3000"}},
                 {cmYes},
                 {Merge},
                 {{1600000, 4000000}},
                 1},
        EditCase{"CoveringMerged",
                 {{3000000, 4000000}},
                 -1,
                 {{"2000", "6000"}},
                 {cmYes},
                 {Merge},
                 {{2000000, 6000000}},
                 1},
        EditCase{"TwoBandsOneQuestion",
                 {{2000000, 3000000}, {5000000, 6000000}},
                 -1,
                 {{"2500", "5500"}},
                 {cmYes},
                 {Merge},
                 {{2000000, 6000000}},
                 1},
        EditCase{"TouchingKept",
                 {{2000000, 3000000}},
                 -1,
                 {{"3000", "4000"}},
                 {},
                 {},
                 {{2000000, 3000000}, {3000000, 4000000}},
                 1},
        // No sends the user back to the band as it stands; Esc there gives it up.
        EditCase{"MergeNoThenEsc",
                 {b2_4},
                 -1,
                 {{"3000", "5000"}, {"", "", true, {"3000", "5000"}}},
                 {cmNo},
                 {Merge},
                 {b2_4},
                 0},
        EditCase{"MergeCancel", {b2_4}, -1, {{"3000", "5000"}}, {cmCancel}, {Merge}, {b2_4}, 0},
        EditCase{"ReversedEdgesSwapped",
                 {},
                 -1,
                 {{"8000", "4000"}},
                 {cmOK},
                 {Swap},
                 {{4000000, 8000000}},
                 1},
        EditCase{"EqualEdgesNoThenTheBandAgain",
                 {b2_4},
                 -1,
                 {{"5000", "5000"}, {"5000", "5000.5", false, {"5000", "5000"}}},
                 {cmNo},
                 {Equal},
                 {b2_4, {5000000, 5000500}},
                 1},
        EditCase{
            "EqualEdgesYes", {}, -1, {{"5000", "5000"}}, {cmYes}, {Equal}, {{5000000, 5000000}}, 1},
        // A zero-width band keeps every band that starts where it stands out of the sorted
        // list: that is said, and the dialog comes back with the band as typed.
        EditCase{"StartingAtAZeroWidthBand",
                 {{5000000, 5000000}},
                 -1,
                 {{"5000", "6000"}, {"5000.01", "6000", false, {"5000", "6000"}}},
                 {cmOK},
                 {Refused},
                 {{5000000, 5000000}, {5000010, 6000000}},
                 1},
        // The bands merged before the refusal are back in the list.
        EditCase{"MergedThenRefused",
                 {{5000000, 5000000}, {5500000, 7000000}},
                 -1,
                 {{"5000", "6000"}, {"", "", true, {"5000", "6000"}}},
                 {cmYes, cmOK},
                 {Merge, Refused},
                 {{5000000, 5000000}, {5500000, 7000000}},
                 0},
        EditCase{"EditedToTheEnd",
                 {{2000000, 3000000}, {5000000, 6000000}},
                 0,
                 {{"7000", "8000", false, {"2000", "3000"}}},
                 {},
                 {},
                 {{5000000, 6000000}, {7000000, 8000000}},
                 1},
        EditCase{"EditedOverAnotherMerged",
                 {{2000000, 3000000}, {5000000, 6000000}},
                 0,
                 {{"2000", "5500"}},
                 {cmYes},
                 {Merge},
                 {{2000000, 6000000}},
                 1},
        EditCase{"EditedOverAnotherCancelled",
                 {{2000000, 3000000}, {5000000, 6000000}},
                 1,
                 {{"2500", "6000"}},
                 {cmCancel},
                 {Merge},
                 {{2000000, 3000000}, {5000000, 6000000}},
                 0},
        EditCase{"EditedOverAnotherNoThenEsc",
                 {{2000000, 3000000}, {5000000, 6000000}},
                 1,
                 {{"2500", "6000"}, esc},
                 {cmNo},
                 {Merge},
                 {{2000000, 3000000}, {5000000, 6000000}},
                 0},
        EditCase{"EditedOntoAZeroWidthBand",
                 {{5000000, 5000000}, {7000000, 8000000}},
                 1,
                 {{"5000", "6000"}, {"", "", true, {"5000", "6000"}}},
                 {cmOK},
                 {Refused},
                 {{5000000, 5000000}, {7000000, 8000000}},
                 0},
        // OK without a change puts the band back as it was, yet counts as an edit.
        EditCase{"EditOkUnchanged",
                 {{2000000, 3000000}, {5000000, 6000000}},
                 1,
                 {{"5000", "6000"}},
                 {},
                 {},
                 {{2000000, 3000000}, {5000000, 6000000}},
                 1},
        EditCase{"EditEsc",
                 {{2000000, 3000000}, {5000000, 6000000}},
                 0,
                 {esc},
                 {},
                 {},
                 {{2000000, 3000000}, {5000000, 6000000}},
                 0},
        EditCase{"InsertEsc", {b2_4}, -1, {{"", "", true, {"2000", "4000"}}}, {}, {}, {b2_4}, 0},
        EditCase{"EmptyListStartsFromTheWholeRange",
                 {},
                 -1,
                 {{"", "", true, {"1600", "26000"}}},
                 {},
                 {},
                 {},
                 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(BandEditorTest, TheThirteenthBandIsRefusedWithoutADialog) {
    std::vector<Band> twelve;
    // The gaps keep the bands from touching: j = 0 gives 2000000 to 2999990 and j = 1 gives
    // 4000000 to 4999990. The limit is thus the sole reason for a refusal.
    for (ulong32 j = 0; j < VA_MAX_BANDS; ++j)
        twelve.emplace_back(2000000 + j * 2000000, 2999990 + j * 2000000);
    setBands(twelve);
    MessageScript script({cmOK});
    open();
    ui.key(kbIns);
    EXPECT_THAT(script.texts(), ElementsAre(textOf(Full)));
    EXPECT_EQ(script.shown[0].options, optionsOf(Full));
    // The editor is on top again right after the box, so the limit was checked before an Insert
    // dialog was built.
    EXPECT_EQ(TView::TheTopView, dialog);
    EXPECT_EQ(bandsOf(*pack.txbands), twelve);
    EXPECT_EQ(pack.txbands->changed, 0);
}

TEST_F(BandEditorTest, EveryBandDeletedThenSpaceAddsTheWholeRange) {
    setBands({{2000000, 3000000}, {5000000, 6000000}});
    // No answers are supplied because no box is expected; the script is there to record one if it
    // does appear.
    MessageScript script;
    open();
    ui.key(kbDel);
    EXPECT_EQ(bandsOf(*pack.txbands), (std::vector<Band>{{5000000, 6000000}}));
    ui.key(kbDel);
    EXPECT_THAT(bandsOf(*pack.txbands), IsEmpty());
    // The flag is a mark and not a counter: two deletions leave it at 1.
    EXPECT_EQ(pack.txbands->changed, 1);
    EXPECT_THAT(ui.snapshot(dialog->editor), HasSubstr("<empty>"));
    ui.key(kbDel);  // nothing left to delete
    // With no row to edit, Space acts as Ins does, and the new band starts from the whole range of
    // 1600 to 26000 kHz.
    ui.key(ui.keyCodeOf(' '));
    ASSERT_TRUE(bandDialogOpen(" Insert "));
    EXPECT_THAT(fields(), ElementsAre("1600", "26000"));
    ui.key(kbEnter);
    EXPECT_EQ(bandsOf(*pack.txbands), (std::vector<Band>{{1600000, 26000000}}));
    EXPECT_THAT(ui.snapshot(dialog->editor), HasSubstr(" 1600.00   26000.00"));
    EXPECT_THAT(script.shown, IsEmpty());
}

TEST_F(BandEditorTest, ANewBandIsFocusedWhereTheSortedListPutsIt) {
    setBands({{2000000, 3000000}, {7000000, 8000000}});
    open();
    ui.key(kbIns);
    typeBand("4000", "5000");
    // 4000-5000 sorts between the bands at 2000 and 7000, so it lands at index 1, and the focus
    // follows it there.
    EXPECT_EQ(dialog->editor->focused, 1);
    EXPECT_THAT(ui.snapshot(dialog->editor), HasSubstr(" 4000.00    5000.00"));
}

TEST_F(BandEditorTest, TheStatusLineKeysEndTheDialogWithTheirMove) {
    const std::pair<ushort, ushort> cases[] = {
        {kbF5, cmConfig},   {kbF6, cmChannels}, {kbF7, cmLabels},
        {kbF9, cmSaveExit}, {kbEsc, cmCancel},
    };
    // One dialog run again and again, as the customization does.
    dialog = new VATXBands_Dialog(TRect(0, 1, 24, 16), pack);
    dialog->selectNext(False);
    std::vector<ushort> endings;
    // The lambda works on the test's own locals by reference, so they must stay alive until
    // ui.finish(). It starts the dialog once per key, which lets the last key end the run for
    // good.
    ui.start([&] {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            endings.push_back(app.deskTop->execView(dialog));
    });
    for (auto [key, command] : cases) {
        // Rows count from 0, so 24 is the bottom line of a 25-line screen. Checking it before each
        // key shows that the status line is still there after the dialog was closed and started
        // again.
        EXPECT_THAT(ui.row(24), HasSubstr("F5 Config"));
        ui.key(key);
    }
    ui.finish();
    std::vector<ushort> expected;
    for (auto [key, command] : cases)
        expected.push_back(command);
    EXPECT_EQ(endings, expected);
}

// The status line's F-keys in the band dialog close it as Ok does and then move on.
TEST_F(BandEditorTest, AMoveFromTheBandDialogKeepsTheBandAndMovesOn) {
    // The same typed band, 6000-7000, has two outcomes: inserted, it joins 4000-5000; edited, it
    // replaces it.
    const struct {
        const char* what;
        ushort openKey;
        std::vector<Band> bands;
    } cases[] = {
        {"insert", kbIns, {{4000000, 5000000}, {6000000, 7000000}}},
        {"edit", UiHarness::keyCodeOf(' '), {{6000000, 7000000}}},
    };
    for (ushort key : {kbF5, kbF6, kbF7, kbF9}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(key));
            setBands({{4000000, 5000000}});
            open();
            ui.key(c.openKey);
            ASSERT_TRUE(bandDialogOpen(c.openKey == kbIns ? "Insert" : "Edit"));
            ui.text("6000");
            ui.key(kbTab);
            ui.text("7000");
            // The function key takes the place of Enter, which is why typeBand cannot be used
            // here.
            ui.key(key);
            // One key has to close both dialogs: the band dialog takes the band over, and the move
            // then ends the editor beneath it.
            EXPECT_FALSE(ui.running()) << ui.screenText();
            ui.finish();
            EXPECT_EQ(ended, key == kbF5   ? cmConfig
                             : key == kbF6 ? cmChannels
                             : key == kbF7 ? cmLabels
                                           : cmSaveExit);
            EXPECT_EQ(bandsOf(*pack.txbands), c.bands);
            EXPECT_EQ(pack.txbands->changed, 1);
            destroy(dialog);
            // The next round builds a new dialog, and after the last round TearDown must not
            // destroy this one a second time.
            dialog = nullptr;
        }
    }
}

TEST_F(BandEditorTest, KeysOfNoMoveLeaveTheDialogOpen) {
    open();
    ui.key(kbAltSpace, kbAltShift);  // the status line's menu key
    ui.key(kbF8);                    // the band editor's own key: already here
    ui.command(cmTXBands);
    ui.command(cmMenu);
    EXPECT_TRUE(ui.running());
    EXPECT_EQ(TView::TheTopView, dialog);
    // A key for the list itself, to show that the dialog still handles events after the ignored
    // commands.
    ui.key(kbPgDn);
    EXPECT_TRUE(ui.running());
}

// A move reaches the dialog while it is not the modal view (a message box over it, a command
// sent to it): it ends nothing, for endModal would end the view that is modal instead.
TEST_F(BandEditorTest, AMoveOutsideItsModalRunEndsNothing) {
    // Built but not passed to execView, so it is not modal while the events below are handed to it
    // directly.
    dialog = new VATXBands_Dialog(TRect(0, 1, 24, 16), pack);
    for (ushort command : {cmConfig, cmCancel, cmSaveExit}) {
        TEvent event;
        event.what = evCommand;
        event.message.command = command;
        event.message.infoPtr = nullptr;
        dialog->handleEvent(event);
        // A view that consumes an event clears it to evNothing. The command must still be there
        // for the view that is modal.
        EXPECT_EQ(event.what, evCommand) << command;
    }
}

TEST_F(BandEditorTest, AReceivedPacksBandsOpenedAndLeftUnchangedKeepTheirBytes) {
    // A radio may hold bands that overlap; the editor must not tidy them on a mere look.
    version_A sent;
    sent.txbands->freeAll();
    // The first two bands overlap and the third has no width and lies inside the second. The list
    // takes them because insert, unlike the editor, asks none of the band rules.
    for (Band b : std::vector<Band>{{2000000, 5000000}, {4000000, 8000000}, {7000000, 7000000}})
        sent.txbands->insert(
            std::make_unique<vatxband_record_>(vatxband_record_{b.first, b.second}));
    RadioImages images = asReceived(imagesOf(sent, 1234));
    version_A received;
    RadioIdentity radio{};
    MessageScript script;
    ASSERT_EQ(
        received.data_from_radio(images.first.data(), images.second.data(), images.firstLength,
                                 images.secondLength, radio, messageBoxDecider()),
        cmYes);
    ScratchDir dir;
    const std::string before = dir.file("before.E2M");
    const std::string after = dir.file("after.E2M");
    ASSERT_TRUE(save_e2rom_file(before.c_str(), &received).ok());
    const std::vector<Band> bands = bandsOf(*received.txbands);
    // Proves that the overlapping bands survived the transfer; otherwise the comparison at the end
    // would say nothing about them.
    ASSERT_EQ(bands.size(), 3u);

    open(received);
    // Moves to 4000-8000, which overlaps both neighbours. Confirming it unchanged must not raise
    // the merge question that typing the same band anew would.
    ui.key(kbDown);
    ui.key(ui.keyCodeOf(' '));  // Edit, then OK without a change
    ASSERT_TRUE(bandDialogOpen(" Edit "));
    ui.key(kbEnter);
    ui.key(kbDown);
    ui.key(ui.keyCodeOf(' '));  // Edit, then Esc
    ASSERT_TRUE(bandDialogOpen(" Edit "));
    ui.key(kbEsc);
    ui.key(kbEsc);
    ui.finish();

    EXPECT_THAT(script.shown, IsEmpty()) << "no band rule was asked";
    EXPECT_EQ(bandsOf(*received.txbands), bands);
    ASSERT_TRUE(save_e2rom_file(after.c_str(), &received).ok());
    // OK without a change sets the flag, so a comparison of the flag would not do; the saved bytes
    // show that nothing in the pack moved.
    EXPECT_EQ(fileBytes(after), fileBytes(before));
}

}  // namespace
