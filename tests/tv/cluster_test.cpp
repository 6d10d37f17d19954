// TCluster: the column layout of items that do not fit one column, disabled items, and a
// dialog's data record laid out over an input line, radio buttons and check boxes.
#include "tv/cluster.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tv/button.h"
#include "tv/check_boxes.h"
#include "tv/control_dialog.h"
#include "tv/input_line.h"
#include "tv/radio_buttons.h"

namespace {

class ClusterTest : public ControlDialogTest {};

const std::vector<std::string> keyLockItems = {
    "Mode",    "Mute",         "Scan",         "Alarm",      "Menus", "Auto tuning", "Tune",
    "Channel", "TX Frequency", "FREQ. scroll", "CHN scroll", "Power", "Programming", "2182 Freq."};

TEST_F(ClusterTest, ItemsBeyondTheHeightFlowIntoColumnsAsWideAsTheirWidestText) {
    // Seven rows: two columns; the second starts after the box, "Auto tuning" and a blank.
    auto* boxes = new TCheckBoxes(TRect(2, 2, 50, 9), keyLockItems);
    dialog->insert(boxes);
    run();
    EXPECT_EQ(ui.snapshot(boxes), R"(
 [ ] Mode         [ ] Channel
 [ ] Mute         [ ] TX Frequency
 [ ] Scan         [ ] FREQ. scroll
 [ ] Alarm        [ ] CHN scroll
 [ ] Menus        [ ] Power
 [ ] Auto tuning  [ ] Programming
 [ ] Tune         [ ] 2182 Freq.
)");
    // A click in the second column toggles the item there.
    clickOn(boxes, 20, 1);
    EXPECT_EQ(boxes->value, 1u << 8);
    // Right and Left go along the rows, wrapping to the next and the previous row.
    EXPECT_EQ(boxes->sel, 8);
    ui.key(kbRight);
    EXPECT_EQ(boxes->sel, 2);
    ui.key(kbLeft);
    EXPECT_EQ(boxes->sel, 8);
    ui.key(kbLeft);
    EXPECT_EQ(boxes->sel, 1);
    ui.key(kbHome);  // no meaning to a cluster
    ui.key(kbUp);
    ui.key(kbLeft);
    EXPECT_EQ(boxes->sel, 13);
}

TEST_F(ClusterTest, DisabledItemsAreSkippedAndRefuseTheMouse) {
    auto* mode = new TRadioButtons(TRect(3, 6, 12, 9), {"LSB", "USB", "AM"});
    dialog->insert(mode);
    auto* other = new TRadioButtons(TRect(20, 6, 30, 8), {"One", "Two"});
    dialog->insert(other);
    mode->setButtonState(0x0002, False);
    run();
    ui.key(kbDown);
    EXPECT_EQ(mode->value, 2);
    ui.key(kbUp);
    EXPECT_EQ(mode->value, 0);
    clickOn(mode, 5, 1);
    EXPECT_EQ(mode->value, 0);
    EXPECT_NE(attrAt(mode, 5, 1), attrAt(mode, 5, 2));
    // With every item disabled the cluster no longer takes the focus.
    other->setButtonState(0x0003, False);
    ui.key(kbTab);
    EXPECT_TRUE(mode->getState(sfFocused));
}

#pragma pack(push, 1)
struct SetupRecord {
    char client[30];
    ushort port;
    ushort options;
};
#pragma pack(pop)

TEST_F(ClusterTest, ADialogDataRecordFollowsTheInsertionOrder) {
    auto* client = new TInputLine(TRect(2, 2, 34, 3), 30);
    dialog->insert(client);
    auto* port = new TRadioButtons(TRect(2, 4, 14, 6), {"COM ~1~", "COM ~2~"});
    dialog->insert(port);
    auto* options =
        new TCheckBoxes(TRect(16, 4, 40, 8), {"Preprogrammed", "All Modes", "Scan", "Low power"});
    dialog->insert(options);
    dialog->insert(new TButton(TRect(2, 10, 12, 12), "~O~k", cmOK, bfDefault));
    ASSERT_EQ(dialog->dataSize(), sizeof(SetupRecord));

    SetupRecord rec{};
    std::strcpy(rec.client, "Alpha Marine");
    rec.port = 1;
    rec.options = 0x0005;
    dialog->setData(&rec);
    run();
    EXPECT_EQ(text(client).substr(0, 14), " Alpha Marine ");
    EXPECT_EQ(text(port, 1), " (•) COM 2  ");
    EXPECT_EQ(text(options, 2), " [X] Scan               ");

    ui.text("Beta");  // replaces the selected name
    ui.key(kbTab);
    ui.key(kbUp);
    ui.key(kbTab);
    ui.text(" ");  // Preprogrammed off
    ui.key(kbDown);
    ui.text(" ");  // All Modes on
    ui.key(kbEnter);
    ASSERT_EQ(result, cmOK);

    SetupRecord out;
    std::memset(&out, 0x55, sizeof out);
    dialog->getData(&out);
    SetupRecord expected{};
    std::strcpy(expected.client, "Beta");
    expected.port = 0;
    expected.options = 0x0006;
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0);
}

}  // namespace
