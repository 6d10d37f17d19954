// TLabel: its hot letter (with Alt, or plain when the focused control leaves the key alone) and
// a click focus the linked control; it lights up while that control has the focus.
#include "tv/label.h"

#include <gtest/gtest.h>

#include "tv/check_boxes.h"
#include "tv/control_dialog.h"
#include "tv/input_line.h"

namespace {

class LabelTest : public ControlDialogTest {
  protected:
    void SetUp() override {
        name = new TInputLine(TRect(12, 2, 30, 3), 20);
        dialog->insert(name);
        nameLabel = new TLabel(TRect(2, 2, 10, 3), "~N~ame", name);
        dialog->insert(nameLabel);
        options = new TCheckBoxes(TRect(12, 4, 30, 6), {"Scan", "Low power"});
        dialog->insert(options);
        optionsLabel = new TLabel(TRect(2, 4, 11, 5), "~O~ptions", options);
        dialog->insert(optionsLabel);
        run();
    }

    TInputLine* name = nullptr;
    TLabel* nameLabel = nullptr;
    TCheckBoxes* options = nullptr;
    TLabel* optionsLabel = nullptr;
};

TEST_F(LabelTest, ShowsItsTextAndLightsWhileTheLinkHasTheFocus) {
    EXPECT_EQ(text(nameLabel), " Name   ");
    EXPECT_EQ(text(optionsLabel), " Options ");
    EXPECT_TRUE(nameLabel->light);
    EXPECT_FALSE(optionsLabel->light);
    // Column 2 is plain label text in both labels.
    const uchar lit = attrAt(nameLabel, 2);
    const uchar unlit = attrAt(optionsLabel, 2);
    EXPECT_NE(lit, unlit);
    ui.key(kbTab);
    EXPECT_EQ(attrAt(nameLabel, 2), unlit);
    EXPECT_EQ(attrAt(optionsLabel, 2), lit);
}

TEST_F(LabelTest, AltAndItsLetterFocusTheLink) {
    ui.key(getAltCode('O'));
    EXPECT_TRUE(options->getState(sfFocused));
    EXPECT_TRUE(optionsLabel->light);
    EXPECT_FALSE(nameLabel->light);
    ui.key(getAltCode('N'));
    EXPECT_TRUE(name->getState(sfFocused));
    EXPECT_EQ(name->data, "");
}

TEST_F(LabelTest, ThePlainLetterWorksOnlyWhenTheFocusedControlLeavesIt) {
    // The input line takes letters as text.
    ui.text("o");
    EXPECT_TRUE(name->getState(sfFocused));
    EXPECT_EQ(name->data, "o");
    // The check boxes have no item for 'n', so the letter reaches the label.
    ui.key(kbTab);
    ui.text("n");
    EXPECT_TRUE(name->getState(sfFocused));
    EXPECT_EQ(name->data, "o");
}

TEST_F(LabelTest, AClickFocusesTheLink) {
    clickOn(optionsLabel, 3);
    EXPECT_TRUE(options->getState(sfFocused));
    // The check boxes were not pressed by it.
    EXPECT_EQ(options->value, 0);
}

}  // namespace
