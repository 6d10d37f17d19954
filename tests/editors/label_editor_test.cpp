// The label editor as a customization runs it, on its own (F7) and as the chooser of a
// channel's label field, and what its changes do to the channels.
#include "editors/label_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "core/decider.h"
#include "editors/channel_fields.h"
#include "help/help_contexts.h"
#include "pack_editor_fixture.h"
#include "radcomm/commands.h"
#include "support/scripted_decider.h"
#include "tv/input_line.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using LabelEditorTest = PackEditorTest;

// Gives the texts in list order, so a position in the result is the label index a channel would
// hold; entry 0 is the fixed " No Label".
std::vector<std::string> texts(const VALabel_List& list) {
    std::vector<std::string> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.push_back(list.label(i)->text);
    return out;
}

// Gives each channel's label index in channel order. Deletion tests compare this, because removing
// a label must also shift the indexes that channels hold.
std::vector<short> labelsOf(const VAChan_List& list) {
    std::vector<short> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.push_back(list.channel(i)->label);
    return out;
}

// Entry 0 can be neither deleted nor edited: Del is ignored without a box, while Space brings an
// error box. Both must leave the list and its change count alone.
TEST_F(LabelEditorTest, ANewPackShowsNoLabelOnly) {
    openLabels();
    EXPECT_EQ(ui.snapshot(labels), R"(
╔═[■] Labels ══╗
║   No Label   ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
║              ║
╚══════════════╝
)");
    ui.key(kbDel);
    EXPECT_THAT(asked(), IsEmpty());
    space();
    EXPECT_THAT(asked(), ElementsAre("\nERROR:\nThis label cannot be editted"));
    // asked() drops the centring character \x03 that the raw message text still holds, so this one
    // check looks at the raw text.
    EXPECT_EQ(boxes->shown[0].text, "\nERROR:\n\x03This label cannot be editted");
    EXPECT_THAT(texts(*pack.labels), ElementsAre(" No Label"));
    EXPECT_EQ(pack.labels->changed, 0);
}

// Ins opens the edit box with a copy of the focused label, fully replaced by the first typed text.
// Accepting the copy unchanged adds nothing and raises no duplicate message, so Ins followed by
// Enter is harmless.
TEST_F(LabelEditorTest, InsCopiesTheFocusedLabelAndAppendsANewName) {
    openLabels();
    ui.key(kbIns);
    ASSERT_NE(top(), labels);
    EXPECT_EQ(top()->title, "Copy / Insert");
    EXPECT_EQ(ui.snapshot(top()), R"(
╔═[■] Copy / Inse ═╗
║                  ║
║    No Label      ║
║                  ║
║   Ok ▄  Cancel▄  ║
║   ▀▀▀▀  ▀▀▀▀▀▀▀  ║
╚══════════════════╝
)");
    ui.key(kbEnter);  // unchanged
    EXPECT_THAT(texts(*pack.labels), ElementsAre(" No Label"));
    EXPECT_EQ(pack.labels->changed, 0);

    ui.key(kbIns);
    ui.text("HARBOUR");
    ui.key(kbEnter);
    EXPECT_THAT(texts(*pack.labels), ElementsAre(" No Label", "HARBOUR"));
    // The focus moves to the appended entry: it was 0 before, and the new label has index 1.
    EXPECT_EQ(labels->editor->focused, 1);
    EXPECT_EQ(pack.labels->changed, 1);
    EXPECT_THAT(asked(), IsEmpty());
}

TEST_F(LabelEditorTest, DuplicateNamesAreRefusedAndLetterCaseCounts) {
    pack.labels->append("Harbour");
    openLabels();
    ui.key(kbIns);
    ui.text("HARBOUR");
    ui.key(kbEnter);
    EXPECT_THAT(asked(), IsEmpty());

    // Two answers are needed because the name is refused twice: cmYes returns to the edit box with
    // the text kept, and Enter there offers the same name again, which cmCancel then gives up.
    answer({cmYes, cmCancel});
    ui.key(kbIns);
    ui.text("Harbour");
    ui.key(kbEnter);
    EXPECT_THAT(asked(), ElementsAre("\n Label already exists\n Edit again ? "));
    ASSERT_NE(top(), labels);
    EXPECT_EQ(control<TInputLine>()->data, "Harbour");  // as typed
    ui.key(kbEnter);
    EXPECT_EQ(top(), labels);
    EXPECT_THAT(texts(*pack.labels), ElementsAre(" No Label", "Harbour", "HARBOUR"));
}

// A rename keeps the label's index, so channel 1, which holds index 1, shows the new text without
// being given another label. Channel 2 holds 0 and must go on showing No Label.
TEST_F(LabelEditorTest, ARenameShowsInTheLinesOfItsChannels) {
    pack.labels->append("OLD");
    addChannel(chan(1, 1));
    addChannel(chan(2, 0));
    openLabels();
    ui.key(kbDown);
    space();
    ASSERT_EQ(top()->title, "Edit");
    ui.text("NEWNAME");
    ui.key(kbEnter);
    EXPECT_THAT(texts(*pack.labels), ElementsAre(" No Label", "NEWNAME"));
    EXPECT_THAT(chanLine(0), HasSubstr("  NEWNAME   "));
    EXPECT_THAT(chanLine(1), HasSubstr("   No Label "));
    EXPECT_EQ(pack.labels->changed, 1);
}

TEST_F(LabelEditorTest, DeletingALabelInUseAsksWithTheCount) {
    for (const char* t : {"ONE", "TWO", "THREE"})
        pack.labels->append(t);
    for (short n : {1, 2, 3})
        addChannel(chan(n, 2));
    addChannel(chan(4, 3));
    openLabels();
    // One answer for each Del below: the first refuses the deletion, the second allows it. The
    // refusal leaves the focus on TWO, so the second Del needs no further moves.
    answer({cmNo, cmYes});
    ui.key(kbDown);
    ui.key(kbDown);
    ui.key(kbDel);
    EXPECT_THAT(asked(), ElementsAre("This label is in use by 3 channel(s).\n Do you still want to "
                                     "delete ?"));
    EXPECT_EQ(boxes->shown[0].options, mfWarning | mfYesButton | mfNoButton | mfCancelButton);
    EXPECT_EQ(pack.labels->getCount(), 4);
    EXPECT_THAT(labelsOf(*pack.channels), ElementsAre(2, 2, 2, 3));
    EXPECT_EQ(pack.labels->changed, 0);

    ui.key(kbDel);
    EXPECT_THAT(texts(*pack.labels), ElementsAre(" No Label", "ONE", "THREE"));
    // Channels that held the deleted index 2 fall back to 0. THREE moved from index 3 to 2, so the
    // channel that held 3 now holds 2 and keeps its text.
    EXPECT_THAT(labelsOf(*pack.channels), ElementsAre(0, 0, 0, 2));
    EXPECT_EQ(pack.labels->changed, 1);
}

// The limit does not count the No Label entry, so a full list holds VA_MAX_LABELS + 1 entries. Ins
// is refused before any edit box opens, which is why the label dialog is still on top.
TEST_F(LabelEditorTest, TheHundredthLabelIsRefused) {
    for (int i = 1; i <= VA_MAX_LABELS; ++i)
        pack.labels->append(("L" + std::to_string(i)).c_str());
    openLabels();
    ui.key(kbIns);
    EXPECT_THAT(asked(), ElementsAre("\nERROR - Maximum number oflabels has been reached"));
    EXPECT_EQ(top(), labels);
    EXPECT_EQ(pack.labels->getCount(), VA_MAX_LABELS + 1);
}

TEST_F(LabelEditorTest, CommandsOfTheProgramAreNotReportedOthersAre) {
    openLabels();
    for (ushort command : {cmMenu, cmHelp, cmLabels, cmNewRecord, cmQuit, cmRestore, cmScreenMode})
        ui.command(command);
    EXPECT_THAT(asked(), IsEmpty());
    ui.command(0x1234);
    // The command number is shown in hexadecimal: 0x1234 reads 1234, not 4660. Reporting it does
    // not end the dialog.
    EXPECT_THAT(asked(), ElementsAre("VALabel_Dialog Unrecognized Command \n1234"));
    EXPECT_TRUE(ui.running());
}

// The dialog hands the command that ended it back as its result, so the caller can tell where to
// go next. Each command needs a freshly opened dialog, since the one before has closed.
TEST_F(LabelEditorTest, CommandsThatMoveOnEndTheDialog) {
    for (ushort command : {cmCancel, cmConfig, cmLocks, cmChannels, cmTXBands, cmSaveExit}) {
        SCOPED_TRACE(command);
        openLabels();
        ui.command(command);
        EXPECT_FALSE(ui.running());
        ui.finish();
        EXPECT_EQ(result, command);
    }
}

// ---------------------------------------------------------------- the chooser

class LabelChooserTest : public PackEditorTest {
  protected:
    // With No Label at 0, the labels ONE, TWO and THREE get the indexes 1, 2 and 3 that the tests
    // below use.
    void SetUp() override {
        for (const char* t : {"ONE", "TWO", "THREE"})
            pack.labels->append(t);
    }
    // Opens channel `index`'s record dialog and, in it, the label chooser.
    void choose(int index = 0) {
        openChannels();
        for (int i = 0; i < index; ++i)
            ui.key(kbDown);
        space();
        field = control<ButtList>();
        field->focus();
        space();
        // The chooser is the same dialog object as the stand-alone label editor. A failed ASSERT
        // here leaves only this helper, not the test that called it.
        ASSERT_EQ(top(), labels);
    }
    // Belongs to the record dialog opened last; a test that closes that dialog and opens a record
    // again must look the control up anew.
    ButtList* field = nullptr;
};

TEST_F(LabelChooserTest, SpaceChoosesTheFocusedLabel) {
    addChannel(chan(1, 1));
    choose();
    EXPECT_EQ(labels->editor->focused, 1);
    EXPECT_EQ(TProgram::application->getHelpCtx(), hcLabelPicker);
    ui.key(kbDown);
    space();
    ASSERT_NE(top(), labels);
    EXPECT_EQ(field->labelIndex, 2);
    EXPECT_EQ(shown(field), "\n    TWO\n");
    // Since one dialog serves both uses, the chooser's settings must be undone when it closes. If
    // spaceExits stayed set, Space in the stand-alone editor would leave it instead of editing the
    // label.
    EXPECT_FALSE(labels->editor->spaceExits);
    EXPECT_EQ(labels->helpCtx, hcLabelEditor);
    ui.key(kbEnter);
    // The braces make a temporary copy, so EXPECT_EQ does not bind a reference to the record's own
    // member.
    EXPECT_EQ(short{pack.channels->channel(0)->label}, 2);
}

// Esc drops the moved focus: the field stays at 1 although TWO was focused. Enter then closes the
// record with equal contents, which must not count as a change.
TEST_F(LabelChooserTest, EscKeepsTheLabel) {
    addChannel(chan(1, 1));
    choose();
    ui.key(kbDown);
    ui.key(kbEsc);
    ASSERT_NE(top(), labels);
    EXPECT_EQ(field->labelIndex, 1);
    EXPECT_EQ(shown(field), "\n    ONE\n");
    ui.key(kbEnter);
    EXPECT_EQ(short{pack.channels->channel(0)->label}, 1);
    EXPECT_EQ(pack.channels->changed, 0);
}

// Deleting labels in the chooser renumbers the open record's label as the list's channels are
// renumbered, so that it keeps its text.
TEST_F(LabelChooserTest, DeletionsInTheChooserRenumberTheOpenRecord) {
    addChannel(chan(1, 3));
    addChannel(chan(2, 2));
    choose();
    answer({cmYes, cmYes});
    // The chooser opens on the record's own label, THREE, so Home and Down are used to reach ONE.
    ui.key(kbHome);
    ui.key(kbDown);
    ui.key(kbDel);  // ONE
    ui.key(kbEsc);
    // Esc chooses nothing, yet the index must follow the deletion: 3 becomes 2. Had the field kept
    // 3, Enter would store an index past the end of the list, which now ends at 2.
    EXPECT_EQ(field->labelIndex, 2);
    EXPECT_EQ(shown(field), "\n   THREE\n");
    ui.key(kbEnter);
    EXPECT_THAT(labelsOf(*pack.channels), ElementsAre(2, 1));
    EXPECT_STREQ(pack.labels->text_of(2), "THREE");

    // Deleting the record's own label leaves it without one.
    space();
    field = control<ButtList>();
    field->focus();
    space();
    ui.key(kbDel);  // THREE, focused as the record's label
    ui.key(kbEsc);
    // THREE was the label this record held, so there is no shifted index to follow and the field
    // falls back to 0.
    EXPECT_EQ(field->labelIndex, 0);
    EXPECT_EQ(shown(field), "\n  No Label\n");
}

// The result is the command that moved on, after the chooser, the record and the channel list have
// all been left. The focus was on TWO by then, but moving on is not choosing.
TEST_F(LabelChooserTest, AMoveInTheChooserClosesItAndThenTakesEffect) {
    addChannel(chan(1, 1));
    choose();
    ui.key(kbDown);
    ui.command(cmLabels);
    ui.command(cmConfig);
    EXPECT_FALSE(ui.running());
    ui.finish();
    EXPECT_EQ(result, cmConfig);
    EXPECT_EQ(short{pack.channels->channel(0)->label}, 1);  // nothing was chosen
}

// A received pack's unlabelled channels hold label 128, which no label has.
TEST_F(LabelChooserTest, ALabelOutsideTheListShowsNoLabelAndIsKept) {
    addChannel(chan(1, 128));
    openChannels();
    EXPECT_THAT(ui.row(3), HasSubstr("   No Label "));
    space();
    field = control<ButtList>();
    EXPECT_EQ(field->labelIndex, 128);
    EXPECT_EQ(shown(field), "\n  No Label\n");
    ui.key(kbEnter);
    EXPECT_EQ(short{pack.channels->channel(0)->label}, 128);
    EXPECT_EQ(pack.channels->changed, 0);

    space();
    field = control<ButtList>();
    field->focus();
    space();
    // Index 128 has no entry to focus, so the focus stops at the last of the entries 0 to 3. Esc
    // must not take that substitute over into the field, which keeps 128.
    EXPECT_EQ(labels->editor->focused, 3);  // the last one
    ui.key(kbEsc);
    EXPECT_EQ(field->labelIndex, 128);
    ui.key(kbEnter);
    EXPECT_EQ(short{pack.channels->channel(0)->label}, 128);
}

// ---------------------------------------------------------------- a received pack

using ReceivedPackTest = PackEditorTest;

// Sends one pack through the radio images into another, then walks through the editors without
// changing anything. The received records must come out byte for byte the same.
TEST_F(ReceivedPackTest, OpenedInTheEditorsAndLeftUnchangedKeepsItsBytes) {
    version_A sent;
    sent.labels->append("HARBOUR");
    sent.channels->insert(std::make_unique<_vachan_record>(
        _vachan_record{1, 2182000, 2182000, 0, 1, 1, opt_preprogrammed, 1}));
    sent.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{2, 4125000, 0, 1, 0, 0, opt_scan, 0}));
    std::vector<uchar> first(va_first_image_size), second(va_second_image_size);
    short firstCount = 0, secondCount = 0;
    sent.data_to_radio(first.data(), second.data(), firstCount, secondCount, 1234);
    RadioIdentity radio;
    ScriptedDecider decider;
    ASSERT_EQ(
        pack.data_from_radio(first.data(), second.data(), firstCount, secondCount, radio, decider),
        cmYes);
    // Makes sure the received pack really holds a label outside the list; without one, the walk
    // below would miss the case most easily altered by mistake.
    ASSERT_EQ(short{pack.channels->channel(0)->label}, 128);
    // Copies of the records, not pointers, because the dialogs work on the list's own records.
    std::vector<_vachan_record> before;
    for (ccIndex i = 0; i < pack.channels->getCount(); ++i)
        before.push_back(*pack.channels->channel(i));
    const auto labelsBefore = texts(*pack.labels);

    openChannels();
    // Enter accepts each record instead of cancelling it, so the path that stores a record is
    // exercised even though nothing was edited.
    for (int i = 0; i < 2; ++i) {
        space();  // the record dialog
        control<ButtList>()->focus();
        space();  // and its chooser
        ui.key(kbEsc);
        ui.key(kbEnter);
        ui.key(kbDown);
    }
    ui.command(cmLabels);
    ui.finish();
    openLabels();
    ui.key(kbEsc);
    ui.finish();

    EXPECT_THAT(asked(), IsEmpty());
    // Must stop the test on failure, as the loop below reads two channels.
    ASSERT_EQ(pack.channels->getCount(), 2);
    for (ccIndex i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(pack.channels->channel(i), &before[i], sizeof before[i]), 0);
    EXPECT_EQ(texts(*pack.labels), labelsBefore);
    // Equal bytes are not enough: accepting unchanged records must not mark the pack as changed
    // either.
    EXPECT_EQ(pack.channels->changed, 0);
    EXPECT_EQ(pack.labels->changed, 0);
}

}  // namespace
