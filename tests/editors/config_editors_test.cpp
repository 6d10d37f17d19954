// The configuration and locks editors in the customization run: their screens at 80 by 24,
// the value texts beside the bars, Enter, the bytes of a received pack that the controls cannot
// show, the data records, and a terminal smaller than the dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/diagnostic.h"
#include "customize_fixture.h"
#include "editors/input_fields.h"
#include "editors/locks_editor.h"
#include "editors/static_editor.h"
#include "pack/pack_diff.h"
#include "pack/va_names.h"
#include "print/print_fixture.h"
#include "print/va_report.h"
#include "tools/helpc/help_compiler.h"
#include "tv/cluster.h"
#include "tv/help_file.h"

namespace {

// The scan code of N is in the high byte and the character byte is zero, as an Alt chord gives no
// character. The tests send it together with kbAltShift.
const ushort kAltN = 0x3100;  // "Sca~n~ Dwell"

// Values are read off the screen by fixed positions, so moving a bar in the dialog means changing
// the numbers here. The dialog starts at column 3 and the desktop at screen row 1: the scan rate's
// text, at column 63 and row 3 of the dialog, is at (66, 4) of the screen.
class ConfigEditorTest : public CustomizeTest {
  protected:
    // Ask again after a key that changes editors, since another dialog may then be on top.
    TView* top() const { return TView::TheTopView; }
    // The text of `width` cells from (x, y) of the screen, without trailing blanks.
    std::string cells(int x, int y, int width) const {
        // A snapshot begins and ends with a line break, as the raw strings below do. One row is
        // thus its text between two breaks, and both are cut off by the substr below.
        const std::string row = ui.snapshot(TRect(x, y, x + width, y + 1));
        return row.substr(1, row.size() - 2);
    }
    // The value texts beside the scan rate, scan dwell and selcall preamble bars (screen
    // cells of the dialog at its place on an 80 by 24 screen).
    std::string scanRateText() const { return cells(66, 4, 9); }
    // Seven cells just hold the longest text, "10 secs". The text starts two cells further right
    // than the scan rate's because this bar has ten positions, not eight.
    std::string dwellText() const { return cells(68, 7, 7); }
    std::string preambleText() const { return cells(68, 10, 7); }
};

TEST_F(ConfigEditorTest, ConfigurationFillsTheDesktopOfAnEightyByTwentyFourScreen) {
    start();
    ASSERT_EQ(editor(), "Configuration");
    // The dialog is 74 by 22, so (80 - 74) / 2 leaves 3 columns on the left. Its 22 rows are those
    // left between the top line and the status line.
    EXPECT_EQ(top()->getBounds(), TRect(3, 0, 77, 22));
    EXPECT_EQ(top()->size.y, TProgram::deskTop->size.y);
    // The test sets no field, so the marks and thumbs are the values of a newly made pack. Bars
    // count from 1: scan rate 4 puts the thumb on the fourth cell and reads 700 ms.
    EXPECT_EQ(ui.snapshot(top()), R"(
╔═[■]════════════════════════ Configuration ═════════════════════════════╗
║    Configuration                                                       ║
║  [X] TX FCY programming       Clarifier            Scan Rate           ║
║  [X] PrePGMD overwrite       ( ) No clarifier     ◄▒▒▒■▒▒▒▒► 700 ms    ║
║  [ ] Marine                  (•) 50Hz Limit                            ║
║  [ ] Auto Tuning             ( ) 150Hz Limit       Scan Dwell          ║
║  [X] Noise blanker           ( ) 1kHz Limit       ◄▒▒▒■▒▒▒▒▒▒► 4 secs  ║
║  [ ] Scrambler                                                         ║
║  [ ] Low power on             Backlight            Selcall Preamble    ║
║  [ ] Pulsed EXT. Alarm       ( ) Always Off       ◄▒▒▒▒▒■▒▒▒▒► 6 secs  ║
║                              (•) Short Duration                        ║
║  Display                     ( ) Long Duration     SSL Level           ║
║  (•) RX Normal TX Normal     ( ) Always On        ◄▒▒■▒▒▒▒▒▒▒►         ║
║  ( ) RX SSL    TX Normal                                               ║
║  ( ) RX Normal TX Fwd Pwr     Mute                                     ║
║  ( ) RX SSL    TX Fwd Pwr    (•) No mute            Radio Pack         ║
║                              ( ) Audio             Save & Exit   ▄     ║
║   Auto Antenna               ( ) SSL              ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀     ║
║  (•) Base Station            ( ) Selcall               Exit   ▄        ║
║  ( ) Haldren 836                                     ▀▀▀▀▀▀▀▀▀▀        ║
║  ( ) Haldren 837          Page Down for Locks                          ║
╚════════════════════════════════════════════════════════════════════════╝
)");
    // Nothing was changed, so Esc ends the run without the save question.
    ui.key(kbEsc);
}

TEST_F(ConfigEditorTest, LocksEditShowsTheLockBlock) {
    start();
    ui.key(kbPgDn);
    ASSERT_EQ(editor(), "Locks Edit");
    EXPECT_EQ(ui.snapshot(top()), R"(
╔═[■]══════════════════════════ Locks Edit ═══════════════════════════════╗
║     Key Locks                Menu Locks                Mode Locks       ║
║    [ ] Mode                 [ ] Display Options       [ ] LSB mode      ║
║    [ ] Mute                 [ ] Backlight Options     [ ] USB mode      ║
║    [ ] Scan                 [ ] Scan Rate             [ ] AM mode       ║
║    [ ] Alarm                [ ] Scan Dwell            [X] CW mode       ║
║    [ ] Menus                [ ] SSL Level             [X] FSK mode      ║
║    [ ] Auto tuning          [ ] Auto Ant. Options                       ║
║    [ ] Tune                 [ ] Noise Blanker          Selcall Locks    ║
║    [ ] Channel              [ ] Scrambler             [X] Sub-group     ║
║    [ ] TX Frequency         [ ] Clarifier             [X] Group         ║
║    [ ] FREQ. scroll         [ ] Cloning               [X] All Calls     ║
║    [ ] CHN scroll           [ ] Service                                 ║
║    [ ] Power                                           Mute Locks       ║
║    [ ] Programming                                    [ ] Audio Mute    ║
║    [ ] 2182 Freq.                                     [X] SSL Mute      ║
║                           Page Up for Configuration                     ║
╚═════════════════════════════════════════════════════════════════════════╝
)");
    ui.key(kbEsc);
}

TEST_F(ConfigEditorTest, ValueTextsNameTheBarsValues) {
    struct Case {
        short scanRate, dwell, preamble;
        const char *rateText, *dwellText, *preambleText;
    };
    const Case cases[] = {
        {4, 1, 10, "700 ms", "1 sec", "10 secs"},
        {8, 10, 1, "5 sec", "10 secs", "1 sec"},
        {1, 2, 9, "100 ms", "2 secs", "9 secs"},
        // What a radio may send beyond the bars' ranges.
        {0, 0, 655, "?", "?", "?"},
        {9, 11, -1, "?", "?", "?"},
    };
    start();
    for (const Case& c : cases) {
        // The block is written while the locks editor is up. The configuration controls take their
        // values when their editor opens, so a write beneath the open editor would not show.
        ui.key(kbPgDn);
        pack.statics->scan_rate = c.scanRate;
        pack.statics->scan_dwell = c.dwell;
        pack.statics->selcall_preamble = c.preamble;
        ui.key(kbPgUp);  // the configuration editor opens again on the block
        EXPECT_EQ(scanRateText(), c.rateText) << c.scanRate;
        EXPECT_EQ(dwellText(), c.dwellText) << c.dwell;
        EXPECT_EQ(preambleText(), c.preambleText) << c.preamble;
    }
    // Save & Exit asks nothing even about a changed pack, so no answer has to be scripted.
    ui.key(kbF9);
}

// The bars beside the editor, the report and the pack comparison name the scan rate and the
// times by the pack's one table.
TEST_F(ConfigEditorTest, TheBarsTheReportAndTheComparisonNameValuesByOneTable) {
    struct Field {
        // A pointer to member lets one loop set whichever of the three fields the row names.
        short _vastatics_record::*field;
        const std::vector<const char*>& texts;
        const char* reportLabel;
        // Used just in the trace of a failed check; the comparison below is matched by its value
        // text.
        const char* settingName;
        int shown;  // 0 the scan rate's text, 1 the dwell's, 2 the preamble's
    } fields[] = {
        {&_vastatics_record::scan_rate, va_scan_rate_texts, "SCAN RATE", "Scan Rate", 0},
        {&_vastatics_record::scan_dwell, va_seconds_texts, "SCAN DWELL", "Scan Dwell", 1},
        {&_vastatics_record::selcall_preamble, va_seconds_texts, "SELCALL PREAMBLE",
         "Selcall Preamble", 2},
    };
    start();
    for (const Field& f : fields) {
        // Values count from 1 and the table from 0, so scan rate 4 is texts[3], "700 ms". The
        // table's size is the highest value tried.
        for (short value = 1; value <= static_cast<short>(f.texts.size()); ++value) {
            const std::string text = f.texts[value - 1];
            // The inner brackets make a std::string first; without them two character pointers
            // would be added, which does not compile.
            SCOPED_TRACE(f.settingName + (": " + text));
            ui.key(kbPgDn);
            (*pack.statics).*f.field = value;
            ui.key(kbPgUp);
            const std::string shown[] = {scanRateText(), dwellText(), preambleText()};
            EXPECT_EQ(shown[f.shown], text);

            MemoryOutput report;
            ASSERT_EQ(print(pack, reportRecord(), report, 66), 1);
            // The dot and the line end hold the text on both sides: "5 sec" alone would also be
            // found in "5 secs". The next check ties the text to its label, which this one does
            // not.
            EXPECT_THAT(report.bytes, ::testing::HasSubstr("." + text + "\r\n"));
            EXPECT_THAT(report.bytes,
                        ::testing::ContainsRegex(std::string(f.reportLabel) + "\\.\\.+" + text));

            version_A other;
            *other.statics = *pack.statics;
            (*other.statics).*f.field = value == 1 ? 2 : 1;
            // The other pack has the same statics but for this field, which is 2 when the value is
            // 1 and otherwise 1, so the two differ in exactly one setting. It goes first because
            // the text after the arrow is that of the second pack.
            const std::vector<PackDifference> changes = compare_packs(other, pack);
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_THAT(changes[0].text(), ::testing::EndsWith("-> " + text));
        }
    }
    ui.key(kbF9);
}

TEST_F(ConfigEditorTest, ValueTextFollowsTheBarFromTheFirstKey) {
    pack.statics->scan_dwell = 10;
    start();
    EXPECT_EQ(dwellText(), "10 secs");
    // The hot key takes the focus to the dwell bar, without which the keys below would go to
    // another control.
    ui.key(kAltN, kbAltShift);
    ui.key(kbHome);
    EXPECT_EQ(dwellText(), "1 sec");
    ui.key(kbEnd);
    EXPECT_EQ(dwellText(), "10 secs");
    ui.key(kbLeft);
    EXPECT_EQ(dwellText(), "9 secs");
    // A page step from 9 would pass the low end, so the bar stops at 1.
    ui.key(kbCtrlLeft);
    EXPECT_EQ(dwellText(), "1 sec");
    ui.key(kbF9);
    // The bar's value reaches the block when the editor is left, and the difference from the 10 at
    // the start makes the result 1.
    EXPECT_EQ(pack.statics->scan_dwell, 1);
    EXPECT_EQ(result, 1);
}

// A received pack holds values no control shows: bits without a box, indexes without a
// button, levels beyond the bars. Visiting every editor and leaving keeps every byte.
TEST_F(ConfigEditorTest, AReceivedPacksBytesSurviveAVisit) {
    *pack.statics = {0xA513, 7, 3, 9, 4, 5, 0, 655, 0, 200};
    *pack.locks = {0xFFFF, 0xF800, 0xFFE0, 0x8008, 0x4004};
    // Copies are taken before the run starts, as the editors write back into the same blocks.
    const _vastatics_record statics = *pack.statics;
    const _valocks_record locks = *pack.locks;
    start();
    EXPECT_EQ(scanRateText(), "?");
    EXPECT_EQ(dwellText(), "?");
    EXPECT_EQ(preambleText(), "?");
    // The route is Locks, Configuration, Channels, Configuration, Locks, TX Bands, Configuration,
    // so both real editors load and store their block more than once. A value altered by one pass
    // would be carried into the next.
    for (ushort key : {kbPgDn, kbPgUp, kbF6, kbF5, kbPgDn, kbF8, kbF5})
        ui.key(key);
    ui.key(kbF9);
    ASSERT_TRUE(ended);
    // Zero also shows that the odd values did not make the pack count as changed.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::memcmp(pack.statics.get(), &statics, sizeof statics), 0);
    EXPECT_EQ(std::memcmp(pack.locks.get(), &locks, sizeof locks), 0);
}

TEST_F(ConfigEditorTest, AnOutOfRangeValueChangesOnlyWhenTheBarMoves) {
    *pack.statics = {0xA513, 0, 0, 1, 1, 0, 0, 655, 655, 200};
    start();
    ui.key(kAltN, kbAltShift);  // the dwell bar
    // From 655 the bar comes to its own end, 10, and not to 654 or 9.
    ui.key(kbLeft);
    EXPECT_EQ(dwellText(), "10 secs");
    EXPECT_EQ(preambleText(), "?");
    ui.key(UiHarness::keyCodeOf(' '));  // no effect on a bar
    ui.key(kbF9);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(pack.statics->scan_dwell, 10);
    // One bar moved, but the other controls hand back their values too. A control that returned
    // its value cut to its range would turn this 655 into 10 and the scan rate's 0 into 1.
    EXPECT_EQ(pack.statics->selcall_preamble, 655);
    EXPECT_EQ(pack.statics->scan_rate, 0);
    EXPECT_EQ(pack.statics->ssl_level, 200);
    EXPECT_EQ(pack.statics->config, 0xA513);
}

TEST_F(ConfigEditorTest, EnterDoesNothingInLocksEdit) {
    start();
    ui.key(kbPgDn);
    // In the configuration editor the same key is Save & Exit. Here the run must go on, and the
    // result of 0 below shows that Enter ticked no box either.
    ui.key(kbEnter);
    EXPECT_EQ(editor(), "Locks Edit");
    ui.key(kbEsc);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, 0);
}

TEST_F(ConfigEditorTest, TheDataRecordsAreExactlyTheBlocks) {
    // Views are released through destroy, so the pointer is given it in place of plain delete.
    std::unique_ptr<StaticEditor, void (*)(TView*)> statics(make_ed_statics(), destroy);
    std::unique_ptr<LocksEditor, void (*)(TView*)> locksEditor(make_ed_locks(), destroy);
    // Data passes between dialog and block as one run of bytes, control after control. A size that
    // differs would shift the later fields or run past the block.
    EXPECT_EQ(statics->dataSize(), sizeof(_vastatics_record));
    EXPECT_EQ(locksEditor->dataSize(), sizeof(_valocks_record));
    // No run was started; without this, TearDown would take it for one left open.
    ended = true;
}

// F1 on any control, on any item of a cluster, finds a topic of its own in the help source.
TEST_F(ConfigEditorTest, EveryControlHasAHelpTopic) {
    const char* sourceDir = std::getenv("RADPACK_SOURCE_DIR");
    // This must stop the test, as a std::string cannot be made from a null pointer.
    ASSERT_NE(sourceDir, nullptr);
    std::ifstream in(std::string(sourceDir) + "/help/radhelp.txt");
    std::stringstream source;
    source << in.rdbuf();
    const HelpCompileResult help = compileHelp(source.str(), "radhelp.txt");
    ASSERT_TRUE(help.errors.empty()) << help.errors.front();
    const THelpFile file(help.contents);
    // A context without a topic yields this text, so a lookup that finds nothing is known by
    // comparing with it.
    const std::string none = file.invalidTopic().paragraphs.front().text;
    for (TDialog* d :
         {static_cast<TDialog*>(make_ed_statics()), static_cast<TDialog*>(make_ed_locks())}) {
        EXPECT_NE(file.getTopic(d->helpCtx).paragraphs.front().text, none) << d->title;
        int controls = 0;
        for (int i = 0; i < d->count(); ++i) {
            TView* v = d->at(i);
            // Labels and fixed texts cannot take the focus and so need no topic.
            if (!(v->options & ofSelectable)) continue;
            ++controls;
            const auto* cluster = dynamic_cast<TCluster*>(v);
            // A cluster uses one context for each item, counted up from its own: four buttons take
            // helpCtx to helpCtx + 3. Other controls have one.
            const int items = cluster != nullptr ? static_cast<int>(cluster->strings.size()) : 1;
            for (int k = 0; k < items; ++k)
                EXPECT_NE(
                    file.getTopic(static_cast<ushort>(v->helpCtx + k)).paragraphs.front().text,
                    none)
                    << d->title << " control " << i << " item " << k;
        }
        // Configuration has six clusters, four bars and two buttons; Locks Edit has five clusters.
        // The count keeps the loop from passing because it met no controls, and has to follow a
        // change to either dialog.
        EXPECT_EQ(controls, d->title == "Configuration" ? 12 : 5);
        destroy(d);
    }
    ended = true;
}

// A control added to the dialog without its field in the block would move bytes past the
// block: the editor is not run at all, and the fault is told.
TEST_F(ConfigEditorTest, AnEditorWhoseRecordIsNotTheBlockIsNotRun) {
    std::string told;
    const DiagnosticSink previous = setDiagnosticSink([&](const std::string& t) { told += t; });
    std::unique_ptr<StaticEditor, void (*)(TView*)> statics(make_ed_statics(), destroy);
    // The extra bar adds two bytes to the dialog's data, 22 against the block's 20. The dialog
    // owns it from here on.
    statics->insert(new TScrollInput(TRect(2, 20, 12, 21), hcNoContext));
    const _vastatics_record before = *pack.statics;
    ushort answer = 0;
    // The editor is called directly, not through the customization run, so that it gets this
    // altered dialog.
    ui.start([&] {
        answer = edit_statics(pack, *statics);
        ended = true;
    });
    // No key was sent, so the call came back by itself without waiting for the user.
    EXPECT_TRUE(ended);
    EXPECT_EQ(answer, cmCancel);
    EXPECT_EQ(std::memcmp(pack.statics.get(), &before, sizeof before), 0);
    EXPECT_EQ(pack.changed, 0);
    EXPECT_EQ(told,
              "Dialog \"Configuration\" not run: its controls hold 22 bytes of data, its "
              "record 20.\n");
    // The sink refers to the local string above, so it must be taken out before the test returns.
    setDiagnosticSink(previous);
}

TEST_F(ConfigEditorTest, ASmallTerminalClipsTheDialogAndALargerOneShowsItWhole) {
    start();
    // Taken at full size, this is what each later size that has room for the dialog must show
    // again.
    const std::string whole = ui.snapshot(top());
    ui.resize(60, 16);
    // The top left corner stays on the desktop: the title and the first columns are seen.
    EXPECT_EQ(top()->origin, TPoint(0, 0));
    EXPECT_THAT(ui.row(1), ::testing::HasSubstr("Configuration"));
    ui.resize(80, 24);
    EXPECT_EQ(top()->getBounds(), TRect(3, 0, 77, 22));
    EXPECT_EQ(ui.snapshot(top()), whole);

    // Opened while the terminal is small, and then grown.
    ui.key(kbPgDn);
    // The configuration editor is closed during this resize, so it has to fit itself to the small
    // desktop on opening.
    ui.resize(50, 12);
    ui.key(kbPgUp);
    EXPECT_EQ(editor(), "Configuration");
    EXPECT_EQ(top()->origin, TPoint(0, 0));
    ui.resize(80, 24);
    EXPECT_EQ(ui.snapshot(top()), whole);
    ui.resize(100, 30);
    // The dialog is centred on the larger desktop: (100 - 74) / 2 is 13 across, and (28 - 22) / 2
    // is 3 down.
    EXPECT_EQ(top()->origin, TPoint(13, 3));
    EXPECT_EQ(ui.snapshot(top()), whole);
    ui.key(kbEsc);
}

}  // namespace
