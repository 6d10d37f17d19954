// TCheckBoxes: bit n of the value is item n; Space, hot letters and clicks toggle; the
// 14-item key-locks cluster fits its 14 rows.
#include "tv/check_boxes.h"

#include <gtest/gtest.h>

#include "tv/control_dialog.h"

namespace {

// Exercises a check box cluster through the running dialog, checking both the bits in value and
// the drawn rows. Each test inserts its cluster first and then calls run(), which moves the focus
// to the first control, so keys and clicks sent after that reach the cluster.
class CheckBoxesTest : public ControlDialogTest {
  protected:
    TCheckBoxes* insert(TRect bounds, std::vector<std::string> items) {
        auto* boxes = new TCheckBoxes(bounds, std::move(items));
        dialog->insert(boxes);
        return boxes;
    }
};

TEST_F(CheckBoxesTest, SpaceTogglesTheItemUnderTheCursorAndArrowsOnlyMove) {
    auto* options =
        insert(TRect(28, 6, 50, 10), {"Preprogrammed", "All Modes", "Scan", "Low power"});
    run();
    ui.key(kbDown);
    ui.key(kbDown);
    EXPECT_EQ(options->value, 0);
    ui.text(" ");
    // Two Downs moved the cursor from item 0 to item 2, and Space sets bit 2: 1 << 2 is 0x0004.
    EXPECT_EQ(options->value, 0x0004);
    EXPECT_EQ(text(options, 2), " [X] Scan             ");
    EXPECT_EQ(text(options, 1), " [ ] All Modes        ");
    ui.key(kbUp);
    ui.text(" ");
    ui.key(kbDown);
    ui.text(" ");
    // Up and Space add bit 1, giving 0x0006; Down and Space then clear bit 2, leaving 0x0002.
    EXPECT_EQ(options->value, 0x0002);
}

TEST_F(CheckBoxesTest, HotLettersAndClicksToggle) {
    auto* mutes = insert(TRect(55, 14, 71, 16), {"~A~udio Mute", "~S~SL Mute"});
    run();
    ui.key(getAltCode('S'));
    EXPECT_EQ(mutes->value, 0x0002);
    EXPECT_EQ(mutes->sel, 1);
    ui.text("a");
    EXPECT_EQ(mutes->value, 0x0003);
    clickOn(mutes, 3, 1);
    // Row 1 of the cluster is item 1, so the click clears bit 1 and 0x0003 becomes 0x0001.
    EXPECT_EQ(mutes->value, 0x0001);
    clickOn(mutes, 3, 1);
    EXPECT_EQ(mutes->value, 0x0003);
}

TEST_F(CheckBoxesTest, FourteenKeyLocksFitTheirFourteenRowsAndUseBitThirteen) {
    auto* keyLocks =
        insert(TRect(4, 2, 26, 16), {"Mode", "Mute", "Scan", "Alarm", "Menus", "Auto tuning",
                                     "Tune", "Channel", "TX Frequency", "FREQ. scroll",
                                     "CHN scroll", "Power", "Programming", "2182 Freq."});
    run();
    EXPECT_EQ(ui.snapshot(keyLocks), R"(
 [ ] Mode
 [ ] Mute
 [ ] Scan
 [ ] Alarm
 [ ] Menus
 [ ] Auto tuning
 [ ] Tune
 [ ] Channel
 [ ] TX Frequency
 [ ] FREQ. scroll
 [ ] CHN scroll
 [ ] Power
 [ ] Programming
 [ ] 2182 Freq.
)");
    clickOn(keyLocks, 6, 13);
    ui.key(kbUp);
    ui.text(" ");
    EXPECT_EQ(text(keyLocks, 12), " [X] Programming      ");
    ushort out = 0;
    keyLocks->getData(&out);
    // The click set bit 13 (0x2000), and Space one row up set bit 12 (0x1000).
    EXPECT_EQ(out, 0x3000);
    ushort in = 0x0001;
    keyLocks->setData(&in);
    ui.event(TEvent{});
    EXPECT_EQ(text(keyLocks, 0), " [X] Mode             ");
    EXPECT_EQ(text(keyLocks, 13), " [ ] 2182 Freq.       ");
}

}  // namespace
