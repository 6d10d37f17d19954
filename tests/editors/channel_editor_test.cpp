// The channel editor as a customization runs it: inserting, copying, editing and deleting
// channels in the list, the record dialog's coupled frequency fields and its label chooser,
// and the commands that move on to another editor.
#include "editors/channel_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "editors/channel_fields.h"
#include "pack_editor_fixture.h"
#include "radcomm/commands.h"
#include "radcomm/db_indicator.h"
#include "tv/radio_buttons.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using ChannelEditorTest = PackEditorTest;

// Compares whole records byte by byte, so a field added to the record later is covered without a
// change here.
bool same(const _vachan_record& a, const _vachan_record& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(ChannelEditorTest, ListAndRecordDialogAsShown) {
    pack.labels->append("HARBOUR");
    // The zeros and ones can be read off the screen below: label 0 is "No Label" and label 1 the
    // HARBOUR just appended, mode 1 is USB and 0 LSB, alarm 1 is Marine, and the last value is the
    // type, 1 for Marine and 0 for Land. A transmit frequency of 0 shows as Disabled.
    addChannel({12, 2182000, 2182000, 0, 1, 1, opt_preprogrammed, 1});
    addChannel({16, 4125000, 0, 1, 0, 0, opt_scan, 0});
    openChannels();
    // The frame's "1:2" is the focused line and the number of channels. It has no star in front
    // because nothing has been changed yet.
    EXPECT_EQ(ui.snapshot(channels), R"(
╔═[■]══════════════════════════════ Channels ══════════════════════════════════╗
║  Chan  PP  RX Freq    TX Freq   Mode  Label       Alarm Scan Type    TxPwr   ║
║    12  Y    2182.00    2182.00  USB    No Label   Marn       Marine   High  ▲║
║    16       4125.00   Disabled  LSB   HARBOUR            Y   Land     High  ■║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▒║
║                                                                             ▼║
╚═══ 1:2 ══════════════════════════════════════════════════════════════════════╝
)");
    space();
    ASSERT_NE(top(), channels);
    EXPECT_EQ(top()->title, "Edit");
    EXPECT_EQ(ui.snapshot(top()), R"(
╔═[■]════════════════════════════ Edit ════════════════════════════════╗
║                                                                      ║
║      Channel      Rx Freq.         Tx Freq.          Label           ║
║      12           2182             2182             No Label         ║
║                                                                      ║
║    Mode       Alarms        Options                 Type             ║
║   ( ) LSB    ( ) None      [X] Preprogrammed       ( ) Land          ║
║   (•) USB    (•) Marine    [ ] All Modes           (•) Marine        ║
║   ( ) AM     ( ) RFDS      [ ] Scan                ( ) Selcall       ║
║              ( ) User      [ ] Low power                             ║
║                                                                      ║
║          Ok    ▄               Cancel  ▄                Help   ▄     ║
║       ▀▀▀▀▀▀▀▀▀▀              ▀▀▀▀▀▀▀▀▀▀              ▀▀▀▀▀▀▀▀▀▀     ║
╚══════════════════════════════════════════════════════════════════════╝
)");
    // Turbo Vision fills a dialog by handing each control its share of one flat record. If the
    // sizes do not add up to the record, the fields after the wrong one read and write at shifted
    // places.
    EXPECT_EQ(top()->dataSize(), sizeof(_vachan_record));
}

TEST_F(ChannelEditorTest, InsOnAnEmptyListStartsFromTheDefaultChannel) {
    openChannels();
    ui.key(kbIns);
    ASSERT_NE(top(), channels);
    EXPECT_EQ(top()->title, "Copy / Insert");
    EXPECT_EQ(control<RXFreqInput>()->data, "10000");
    EXPECT_EQ(control<TXFreqInput>()->data, "10000");
    // Accepting the default channel as it stands does insert it, whereas an untouched copy of an
    // existing channel is dropped.
    ui.key(kbEnter);
    ASSERT_EQ(top(), channels);
    ASSERT_EQ(pack.channels->getCount(), 1);
    EXPECT_TRUE(same(*pack.channels->channel(0), {1, 10000000, 10000000, 0, 1, 0, 0, 1}));
    EXPECT_EQ(pack.channels->changed, 1);
    EXPECT_THAT(ui.row(3), HasSubstr("    1      10000.00   10000.00  USB    No Label"));
    // The star marks a changed list. Row 21 counts from the top of the screen and is the dialog's
    // bottom frame.
    EXPECT_THAT(ui.row(21), HasSubstr("* 1:1 "));
}

TEST_F(ChannelEditorTest, SpaceOnAnEmptyListInsertsToo) {
    openChannels();
    space();
    ASSERT_NE(top(), channels);
    EXPECT_EQ(top()->title, "Copy / Insert");
}

TEST_F(ChannelEditorTest, ACopyLeftAsItWasInsertsNothing) {
    addChannel(chan(5));
    openChannels();
    // The copy still has number 5, which is taken, but as no field differs from the original it is
    // dropped without the question about an existing channel.
    ui.key(kbIns);
    ui.key(kbEnter);
    ASSERT_EQ(top(), channels);
    EXPECT_THAT(numbers(), ElementsAre(5));
    EXPECT_THAT(asked(), IsEmpty());
    EXPECT_EQ(pack.channels->changed, 0);
}

TEST_F(ChannelEditorTest, ACopyWithANewNumberGoesToItsPlaceAndIsFocused) {
    addChannel(chan(2));
    addChannel(chan(5));
    addChannel(chan(9));
    openChannels();
    ui.key(kbDown);
    ui.key(kbIns);
    // The channel number has the focus when the dialog opens and its text is selected, so the 7
    // replaces the copied 5.
    ui.text("7");
    ui.key(kbEnter);
    EXPECT_THAT(numbers(), ElementsAre(2, 5, 7, 9));
    // Sorted in, 7 stands at index 2 of 2, 5, 7, 9. The focus goes with the new channel, and the
    // frame counts from 1, hence "3:4".
    EXPECT_EQ(channels->editor->focused, 2);
    EXPECT_THAT(ui.row(21), HasSubstr("* 3:4 "));
}

// A copy whose number was left alone but whose other fields were typed is not dropped
// silently: the number is taken, and the user says whether to edit again.
TEST_F(ChannelEditorTest, ACopyWithOtherChangesButTheSameNumberAsks) {
    addChannel(chan(5));
    openChannels();
    // The answer has to be ready before the Enter that raises the question.
    answer({cmYes});
    ui.key(kbIns);
    control<TRadioButtons>(0)->focus();
    ui.key(kbUp);  // mode LSB
    ui.key(kbEnter);
    EXPECT_THAT(asked(), ElementsAre("\n Chan already exists\n Edit again ? "));
    ASSERT_NE(top(), channels);
    EXPECT_EQ(control<TRadioButtons>(0)->value, 0);  // as typed

    // The number is the field that has to change now, so it is given the focus explicitly. The
    // mode chosen before the question must survive into the saved channel.
    control<TIntInputLine>()->focus();
    ui.text("6");
    ui.key(kbEnter);
    ASSERT_EQ(top(), channels);
    EXPECT_THAT(numbers(), ElementsAre(5, 6));
    // The braces copy the field into a plain value, because EXPECT_EQ takes its arguments by
    // reference and not every record field can be bound to one.
    EXPECT_EQ(short{pack.channels->channel(1)->mode}, 0);

    // Setting a new answer also starts a new record of the boxes; the earlier question would
    // otherwise still be counted in the check below.
    answer({cmCancel});
    ui.key(kbIns);
    control<TRadioButtons>(0)->focus();
    ui.key(kbDown);
    ui.key(kbEnter);
    EXPECT_THAT(asked(), ElementsAre("\n Chan already exists\n Edit again ? "));
    EXPECT_EQ(top(), channels);
    EXPECT_THAT(numbers(), ElementsAre(5, 6));
}

TEST_F(ChannelEditorTest, EditingIntoANumberThatExistsAsksAndNoLeavesTheChannel) {
    addChannel(chan(5));
    addChannel(chan(7));
    openChannels();
    answer({cmNo});
    space();
    ui.text("7");
    ui.key(kbEnter);
    EXPECT_THAT(asked(), ElementsAre("\n Chan already exists\n Edit again ? "));
    EXPECT_EQ(top(), channels);
    EXPECT_THAT(numbers(), ElementsAre(5, 7));
    EXPECT_TRUE(same(*pack.channels->channel(0), chan(5)));
    // The flag is expected to be set even though both channels are as before. An edit confirmed
    // without any change, by contrast, leaves it at 0.
    EXPECT_EQ(pack.channels->changed, 1);
}

TEST_F(ChannelEditorTest, EditingIntoAFreeNumberMovesTheChannelAndKeepsTheFocusedLine) {
    addChannel(chan(1));
    addChannel(chan(5));
    addChannel(chan(9));
    openChannels();
    ui.key(kbDown);
    ui.key(kbDown);
    space();  // channel 9
    ui.text("3");
    ui.key(kbEnter);
    EXPECT_THAT(numbers(), ElementsAre(1, 3, 5));
    EXPECT_EQ(channels->editor->focused, 2);
    EXPECT_EQ(pack.channels->changed, 1);
}

TEST_F(ChannelEditorTest, EditingOtherFieldsInPlace) {
    addChannel(chan(5));
    openChannels();
    space();
    control<TXFreqInput>()->focus();
    ui.text("2182");
    ui.key(kbEnter);
    EXPECT_EQ(ulong32{pack.channels->channel(0)->tx_freq}, 2182000u);
    EXPECT_EQ(pack.channels->changed, 1);
}

TEST_F(ChannelEditorTest, ATransmitFrequencyOutsideEveryBandIsKeptWithAWarning) {
    pack.txbands->freeAll();
    // 3600 kHz lies in the gap between the two bands, 600 above the first and 400 below the
    // second, so the warning has to name 4000-5000 as the nearest.
    for (const vatxband_record_ b : {vatxband_record_{2000000, 3000000}, {4000000, 5000000}})
        pack.txbands->insert(std::make_unique<vatxband_record_>(b));
    addChannel({5, 2182000, 2182000, 0, 1, 0, 0, 1});
    openChannels();
    const char* warning =
        "Channel 5 transmits on 3600.00 kHz,\noutside every transmit band:\nthe nearest band is "
        "4000.00-5000.00 kHz.\nThe radio will not transmit on this channel.";
    struct Typed {
        const char* tx;
        ulong32 stored;
        bool warned;
    };
    // Each value differs from the one before (2182, 3600, 4000, 0, 3600), so no round is an edit
    // left unchanged. 4000 is the edge of a band and counts as inside; 0 means no transmission and
    // needs no band. The last round shows that the warning comes again for a frequency already
    // warned about.
    for (const Typed& t : {Typed{"3600", 3600000, true}, Typed{"4000", 4000000, false},
                           Typed{"0", 0, false}, Typed{"3600", 3600000, true}}) {
        SCOPED_TRACE(t.tx);
        answer({cmOK});
        space();
        control<TXFreqInput>()->focus();
        ui.text(t.tx);
        ui.key(kbEnter);
        // The warning does not hold the user back: the dialog closes and the frequency is stored
        // as typed.
        EXPECT_EQ(top(), channels);
        EXPECT_EQ(ulong32{pack.channels->channel(0)->tx_freq}, t.stored);
        EXPECT_EQ(asked(),
                  t.warned ? std::vector<std::string>{warning} : std::vector<std::string>{});
    }
    // A copy given a new number is warned about as it is inserted; without any band, so.
    pack.txbands->freeAll();
    // The copy takes over 3600 kHz from channel 5. With the list of bands emptied there is no
    // nearest band to name, so the text ends differently.
    answer({cmOK});
    ui.key(kbIns);
    ui.text("6");
    ui.key(kbEnter);
    EXPECT_THAT(numbers(), ElementsAre(5, 6));
    EXPECT_THAT(asked(), ElementsAre(HasSubstr("the pack has no transmit band.")));
}

TEST_F(ChannelEditorTest, AnEditLeftAsItWasChangesNothing) {
    addChannel(chan(5));
    openChannels();
    space();
    ui.key(kbEnter);
    EXPECT_EQ(top(), channels);
    EXPECT_EQ(pack.channels->changed, 0);
}

TEST_F(ChannelEditorTest, TabFromAChangedReceiveFrequencyCopiesIt) {
    // The two frequencies differ from the start, so a copy from one field to the other can be told
    // from a field left alone.
    addChannel({5, 8000000, 8200000, 0, 1, 0, 0, 1});
    openChannels();
    space();
    // Unchanged: Tab leaves the different transmit frequency alone.
    control<RXFreqInput>()->focus();
    ui.key(kbTab);
    EXPECT_EQ(control<TXFreqInput>()->data, "8200");

    control<RXFreqInput>()->focus();
    // Typing replaces the selected 8000, and it is the changed value that makes the next Tab copy.
    // Tab also moves the focus to the transmit field.
    ui.text("2182");
    ui.key(kbTab);
    EXPECT_EQ(control<TXFreqInput>()->data, "2182");

    // Once copied, a second Tab out of the same value copies nothing.
    ui.text("4000");
    // The receive field still holds 2182, which was copied already. Were it copied again, the 4000
    // just typed for transmission would be lost.
    control<RXFreqInput>()->focus();
    ui.key(kbTab);
    EXPECT_EQ(control<TXFreqInput>()->data, "4000");
    ui.key(kbEnter);
    EXPECT_EQ(ulong32{pack.channels->channel(0)->rx_freq}, 2182000u);
    EXPECT_EQ(ulong32{pack.channels->channel(0)->tx_freq}, 4000000u);
}

// Shift-Tab takes the focus away from the transmit field, which still shows what is saved.
TEST_F(ChannelEditorTest, ShiftTabCopiesAndShowsTheTransmitFrequency) {
    addChannel({5, 8000000, 8200000, 0, 1, 0, 0, 1});
    openChannels();
    space();
    // Kept in a variable because the checks below look at this field while the focus is elsewhere.
    TXFreqInput* tx = control<TXFreqInput>();
    control<RXFreqInput>()->focus();
    ui.text("2182");
    ui.key(kbShiftTab);
    EXPECT_TRUE(control<TIntInputLine>()->getState(sfSelected));
    EXPECT_EQ(tx->data, "2182");
    // No selection may remain in a field without the focus, and the text has to be drawn from its
    // first character, so that the screen shows the value that will be saved.
    EXPECT_EQ(tx->selStart, tx->selEnd);
    EXPECT_EQ(shown(tx), "\n 2182\n");
    ui.key(kbEnter);
    EXPECT_EQ(ulong32{pack.channels->channel(0)->tx_freq}, 2182000u);
}

TEST_F(ChannelEditorTest, AnEmptyTransmitFieldDisablesTransmission) {
    addChannel(chan(5));
    openChannels();
    space();
    control<TXFreqInput>()->focus();
    // One Backspace is enough because the whole text is selected when the field gets the focus.
    // The empty field is stored as 0, the same value as a typed 0.
    ui.key(kbBack);
    ui.key(kbEnter);
    EXPECT_THAT(asked(), IsEmpty());
    EXPECT_EQ(ulong32{pack.channels->channel(0)->tx_freq}, 0u);
    EXPECT_THAT(ui.row(3), HasSubstr("10000.00   Disabled"));
}

TEST_F(ChannelEditorTest, TransmitFrequenciesOutsideTheRangeAreRefused) {
    addChannel(chan(5));
    openChannels();
    space();
    control<TXFreqInput>()->focus();
    // One below the lower limit of 1600. The range check refuses it and keeps the dialog open,
    // unlike a frequency that is in range but outside the pack's bands, which just brings a
    // warning.
    ui.text("1599");
    ui.key(kbEnter);
    EXPECT_THAT(asked(), ElementsAre(" Frequency must be from 1600kHz to 26000kHz ."));
    EXPECT_NE(top(), channels);
}

TEST_F(ChannelEditorTest, TheFiveHundredAndFirstChannelIsRefused) {
    for (short n = 1; n <= VA_MAX_CHANNELS; ++n)
        addChannel(chan(n));
    openChannels();
    ui.key(kbIns);
    // The limit is checked as soon as Ins is pressed, so no record dialog opens for a channel that
    // could not be stored.
    EXPECT_THAT(asked(), ElementsAre("\n- Maximum number of channels has been reached"));
    EXPECT_EQ(top(), channels);
    EXPECT_EQ(pack.channels->getCount(), VA_MAX_CHANNELS);
}

TEST_F(ChannelEditorTest, DelDeletesTheFocusedChannelAtOnce) {
    addChannel(chan(1));
    addChannel(chan(2));
    openChannels();
    ui.key(kbDown);
    ui.key(kbDel);
    EXPECT_THAT(numbers(), ElementsAre(1));
    EXPECT_THAT(asked(), IsEmpty());
    // After the last line is deleted the focus is on the channel that remains, so this second Del
    // removes it without a cursor key.
    ui.key(kbDel);
    ui.key(kbDel);  // on the empty list
    EXPECT_THAT(numbers(), IsEmpty());
    EXPECT_EQ(pack.channels->changed, 1);
    EXPECT_THAT(ui.row(21), HasSubstr("* 0:0 "));
}

TEST_F(ChannelEditorTest, CommandsThatMoveOnEndTheDialog) {
    // Each command needs a dialog of its own, as the one before has ended. The result can be read
    // after ui.finish(), when execView has returned.
    for (ushort command : {cmCancel, cmConfig, cmLocks, cmLabels, cmTXBands, cmSaveExit}) {
        SCOPED_TRACE(command);
        openChannels();
        ui.command(command);
        EXPECT_FALSE(ui.running());
        ui.finish();
        EXPECT_EQ(result, command);
    }
    openChannels();
    // The command for the editor that is already open ends nothing.
    ui.command(cmChannels);
    EXPECT_TRUE(ui.running());
}

// F5 to F9 in the record dialog close it as Ok does and then move on.
TEST_F(ChannelEditorTest, AMoveFromTheRecordDialogKeepsTheRecordAndMovesOn) {
    addChannel(chan(5));
    openChannels();
    space();
    control<TXFreqInput>()->focus();
    ui.text("2182");
    ui.command(cmSaveExit);
    // The one command ends two dialogs: the record dialog first, storing the typed frequency, and
    // then the list, which returns the command as its result.
    EXPECT_FALSE(ui.running());
    ui.finish();
    EXPECT_EQ(result, cmSaveExit);
    EXPECT_EQ(ulong32{pack.channels->channel(0)->tx_freq}, 2182000u);
    EXPECT_EQ(pack.channels->changed, 1);
}

TEST_F(ChannelEditorTest, AMoveFromARecordThatFailsItsChecksStaysInTheDialog) {
    addChannel(chan(5));
    openChannels();
    space();
    control<TXFreqInput>()->focus();
    ui.text("1");
    // The move needs the same checks as Ok. 1 kHz fails them, so the command is not carried out,
    // the record dialog stays open and the channel keeps its old values.
    ui.command(cmConfig);
    EXPECT_THAT(asked(), ElementsAre(" Frequency must be from 1600kHz to 26000kHz ."));
    EXPECT_NE(top(), channels);
    EXPECT_TRUE(same(*pack.channels->channel(0), chan(5)));
}

}  // namespace
