// TRadioButtons: one item on, moved by the arrows, hot letters and the mouse; drawn with the
// bullet of code page 437.
#include "tv/radio_buttons.h"

#include <gtest/gtest.h>

#include "tv/button.h"
#include "tv/control_dialog.h"

namespace {

class RadioButtonsTest : public ControlDialogTest {
  protected:
    void SetUp() override {
        port = new TRadioButtons(TRect(9, 4, 20, 6), {"COM ~1~", "COM ~2~"});
        port->helpCtx = 57;
        dialog->insert(port);
        ok = new TButton(TRect(3, 7, 15, 9), "~O~K", cmOK, bfDefault);
        dialog->insert(ok);
        run();
    }

    TRadioButtons* port = nullptr;
    TButton* ok = nullptr;
};

TEST_F(RadioButtonsTest, DrawsTheItemThatIsOnWithABullet) {
    EXPECT_EQ(text(port, 0), " (•) COM 1 ");
    EXPECT_EQ(text(port, 1), " ( ) COM 2 ");
    EXPECT_EQ(cursorIn(port), (TPoint{2, 0}));
    ui.key(kbDown);
    EXPECT_EQ(text(port, 0), " ( ) COM 1 ");
    EXPECT_EQ(text(port, 1), " (•) COM 2 ");
    EXPECT_EQ(cursorIn(port), (TPoint{2, 1}));
}

TEST_F(RadioButtonsTest, ArrowsMoveAndTurnOnWithWrapAround) {
    ui.key(kbDown);
    EXPECT_EQ(port->value, 1);
    ui.key(kbDown);
    EXPECT_EQ(port->value, 0);
    ui.key(kbUp);
    EXPECT_EQ(port->value, 1);
    EXPECT_EQ(port->sel, 1);
    // The help context follows the item with the cursor.
    EXPECT_EQ(port->getHelpCtx(), 58);
    ui.key(kbLeft);
    EXPECT_EQ(port->value, 0);
    EXPECT_EQ(port->getHelpCtx(), 57);
}

TEST_F(RadioButtonsTest, HotLettersTurnTheirItemOn) {
    ui.key(getAltCode('2'));
    EXPECT_EQ(port->value, 1);
    // Plain, while the cluster has the focus.
    ui.text("1");
    EXPECT_EQ(port->value, 0);
    // Plain from another control that leaves the key alone: the cluster takes the focus too.
    ui.key(kbTab);
    ASSERT_TRUE(ok->getState(sfFocused));
    ui.text("2");
    EXPECT_EQ(port->value, 1);
    EXPECT_TRUE(port->getState(sfFocused));
}

TEST_F(RadioButtonsTest, AClickTurnsTheItemOnAndFocusesTheCluster) {
    ui.key(kbTab);
    clickOn(port, 6, 1);
    EXPECT_EQ(port->value, 1);
    EXPECT_TRUE(port->getState(sfFocused));
    // The item's whole row is its own.
    clickOn(port, 10, 0);
    EXPECT_EQ(port->value, 0);
}

TEST_F(RadioButtonsTest, SetDataPutsTheCursorOnTheItemThatIsOn) {
    ushort v = 1;
    port->setData(&v);
    EXPECT_EQ(port->sel, 1);
    EXPECT_EQ(port->dataSize(), 2);
    // Also on the screen of a dialog that is showing.
    ui.event(TEvent{});
    EXPECT_EQ(cursorIn(port), (TPoint{2, 1}));
    ui.key(kbEnter);
    EXPECT_EQ(result, cmOK);
    ushort out = 0;
    port->getData(&out);
    EXPECT_EQ(out, 1);
}

TEST_F(RadioButtonsTest, AValueWithoutItemIsKeptAndShowsNoBullet) {
    ushort v = 7;
    port->setData(&v);
    ui.event(TEvent{});
    EXPECT_EQ(text(port, 0), " ( ) COM 1 ");
    EXPECT_EQ(text(port, 1), " ( ) COM 2 ");
    EXPECT_EQ(port->getHelpCtx(), 57);
    ushort out = 0;
    port->getData(&out);
    EXPECT_EQ(out, 7);
}

}  // namespace
