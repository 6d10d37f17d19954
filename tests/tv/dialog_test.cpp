// Dialogs: focus and tab order, data records, the default button, ending and nesting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/static_text.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// A dialog of three probes (2, 4 and 2 bytes of data), a static text and two buttons, in
// this insertion order.
struct ProbeDialog {
    // The insertion order matters: it sets the tab order and the layout of the data record. The
    // dialog is not destroyed here, so a test either hands it to run(), which destroys it, or
    // destroys it itself.
    ProbeDialog() {
        dialog = new TDialog(TRect(0, 0, 40, 12), "Probe");
        dialog->insert(first = new Probe(TRect(2, 2, 10, 3), 2));
        dialog->insert(second = new Probe(TRect(2, 4, 10, 5), 4));
        dialog->insert(new TStaticText(TRect(12, 2, 30, 3), "Text"));
        dialog->insert(third = new Probe(TRect(2, 6, 10, 7), 2));
        dialog->insert(ok = new TButton(TRect(5, 9, 15, 11), "~O~K", cmOK, bfDefault));
        dialog->insert(cancel = new TButton(TRect(20, 9, 30, 11), "Cancel", cmCancel, bfNormal));
    }
    TDialog* dialog;
    Probe* first;
    Probe* second;
    Probe* third;
    TButton* ok;
    TButton* cancel;
};

struct DialogTest : ::testing::Test {
    // Runs the dialog modally on the desktop, on the loop thread.
    void run(TDialog* d) {
        // The lambda stores the result before it destroys the dialog. Once the modal run has
        // ended, the pointers in a ProbeDialog dangle, so tests then look only at result and the
        // harness.
        ui.start([this, d] {
            result = TProgram::deskTop->execView(d);
            destroy(d);
        });
    }
    UiHarness ui;
    TestApp app;
    ushort result = 0;
};
}  // namespace

TEST_F(DialogTest, LastInsertedSelectableHasFocusUntilSelectNextWraps) {
    ProbeDialog p;
    // Inserting a selectable view makes it current, which leaves the focus on Cancel, the last one
    // inserted. Tests that want to start at the first probe call selectNext(False), which wraps
    // round to it.
    EXPECT_EQ(p.dialog->current, p.cancel);
    p.dialog->selectNext(False);
    EXPECT_EQ(p.dialog->current, p.first);
    EXPECT_TRUE(p.first->getState(sfSelected));
    destroy(p.dialog);
}

TEST_F(DialogTest, TabAndShiftTabFollowInsertionOrderSkippingWhatCannotTakeFocus) {
    ProbeDialog p;
    // The state is set before the dialog runs, so the disabled probe is passed over from the first
    // Tab on.
    p.second->setState(sfDisabled, True);
    p.dialog->selectNext(False);
    run(p.dialog);
    EXPECT_TRUE(p.first->getState(sfFocused));
    std::vector<TView*> order;
    for (int i = 0; i < 4; ++i) {
        ui.key(kbTab);
        order.push_back(p.dialog->current);
    }
    // The disabled probe and the static text are skipped; after the last control comes the first.
    EXPECT_THAT(order, ElementsAre(p.third, p.ok, p.cancel, p.first));
    ui.key(kbShiftTab);
    EXPECT_EQ(p.dialog->current, p.cancel);
    EXPECT_TRUE(p.cancel->getState(sfFocused));
    EXPECT_FALSE(p.first->getState(sfFocused));
    ui.key(kbEsc);
    ui.finish();
}

TEST_F(DialogTest, DataRecordIsTheControlsDataInInsertionOrder) {
    ProbeDialog p;
    // The probes hold 2, 4 and 2 bytes; the static text and the buttons add nothing.
    EXPECT_EQ(p.dialog->dataSize(), 8);
    const char in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    p.dialog->setData(const_cast<char*>(in));
    // The explicit lengths compare exactly the bytes of each probe: 1 and 2 here, then 3 to 6,
    // then 7 and 8.
    EXPECT_EQ(p.first->data, std::string("\x01\x02", 2));
    EXPECT_EQ(p.second->data, std::string("\x03\x04\x05\x06", 4));
    EXPECT_EQ(p.third->data, std::string("\x07\x08", 2));
    p.second->data = "abcd";
    char out[8] = {};
    p.dialog->getData(out);
    // The literal is split because a hex escape takes every hex digit that follows: "\x02abcd" in
    // one piece would be read as a single escape.
    EXPECT_EQ(std::string(out, 8), std::string("\x01\x02"
                                               "abcd"
                                               "\x07\x08",
                                               8));
    destroy(p.dialog);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscCancels) {
    ProbeDialog p;
    p.dialog->selectNext(False);
    run(p.dialog);
    ui.key(kbEnter);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(result, cmOK);
    ui.finish();

    ProbeDialog q;
    // Started directly and not through run(), so the dialog outlives the modal loop and the test
    // destroys it below. The result still holds cmOK from the first dialog, so cmCancel can only
    // come from this one.
    ui.start([&] { result = TProgram::deskTop->execView(q.dialog); });
    ui.key(kbEsc);
    EXPECT_EQ(result, cmCancel);
    ui.finish();
    destroy(q.dialog);
}

TEST_F(DialogTest, FocusedButtonTakesOverEnterFromTheDefaultButton) {
    ProbeDialog p;
    p.dialog->selectNext(False);
    run(p.dialog);
    EXPECT_TRUE(p.ok->amDefault);
    // The first probe has the focus, so going backwards wraps to the last control.
    ui.key(kbShiftTab);  // to Cancel
    EXPECT_TRUE(p.cancel->amDefault);
    EXPECT_FALSE(p.ok->amDefault);
    ui.key(kbTab);  // back to the first probe: OK is the default again
    EXPECT_TRUE(p.ok->amDefault);
    EXPECT_FALSE(p.cancel->amDefault);
    ui.key(kbShiftTab);
    ui.key(kbEnter);
    // Enter went to the focused Cancel, although OK is the button created with bfDefault.
    EXPECT_EQ(result, cmCancel);
    ui.finish();
}

TEST_F(DialogTest, ButtonHotKeysSpaceAndClicks) {
    struct Case {
        const char* name;
        std::function<void(UiHarness&, ProbeDialog&)> act;
        ushort expected;
    };
    const Case cases[] = {
        {"Alt and the hot letter", [](UiHarness& u, ProbeDialog&) { u.key(kbAltO); }, cmOK},
        // The focused probe takes letters; a letter it leaves goes to the buttons afterwards.
        {"the plain letter after the focused view",
         [](UiHarness& u, ProbeDialog&) { u.key(UiHarness::keyCodeOf('O')); }, cmOK},
        {"Space on the focused button",
         [](UiHarness& u, ProbeDialog&) {
             // Cancel gets the focus by wrapping backwards from the first probe, so Space presses
             // it and not OK.
             u.key(kbShiftTab);
             u.key(UiHarness::keyCodeOf(' '));
         },
         cmCancel},
        {"a click",
         [](UiHarness& u, ProbeDialog& p) {
             // The harness clicks in screen coordinates, so the point inside the button is
             // converted first.
             const TPoint at = p.cancel->makeGlobal({3, 0});
             u.click(at.x, at.y);
         },
         cmCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new dialog, because run() destroys the previous one when it ends.
        ProbeDialog p;
        p.dialog->selectNext(False);
        run(p.dialog);
        c.act(ui, p);
        EXPECT_FALSE(ui.running());
        EXPECT_EQ(result, c.expected);
        ui.finish();
    }
}

TEST_F(DialogTest, ButtonOfADisabledCommandIsDisabled) {
    // Disabled before the dialog is built, as the button is expected to be disabled even before
    // the dialog runs.
    TView::disableCommand(cmOK);
    ProbeDialog p;
    EXPECT_TRUE(p.ok->getState(sfDisabled));
    p.dialog->selectNext(False);
    run(p.dialog);
    ui.key(kbAltO);
    ui.key(kbEnter);
    // Neither the hot key nor Enter may press the disabled OK, so the modal loop is still going.
    EXPECT_TRUE(ui.running());
    ui.command(cmYes);  // enabling takes effect on the next idle pass
    EXPECT_EQ(result, cmYes);
    ui.finish();
}

namespace {
// A dialog that runs another dialog modally when it gets cmOpen, and logs how each ended.
struct Opener : TDialog {
    // Only a reference to the log is kept, so the test's vector must outlive the dialog.
    Opener(std::vector<std::string>& aLog) : TDialog(TRect(0, 0, 50, 15), "Outer"), log(aLog) {}
    void handleEvent(TEvent& event) override {
        TDialog::handleEvent(event);
        if (event.what == evCommand && event.message.command == cmOpen) {
            // The event is cleared before the nested loop starts, so cmOpen is already consumed
            // while the inner dialog runs.
            clearEvent(event);
            auto* inner = new TDialog(TRect(10, 3, 40, 10), "Inner");
            inner->insert(new TButton(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
            // execView returns only when the inner dialog has ended. Its entry is therefore logged
            // while the outer dialog is still running, and always comes before the outer one's.
            log.push_back("inner " + std::to_string(owner->execView(inner)));
            destroy(inner);
        }
    }
    std::vector<std::string>& log;
};
}  // namespace

TEST_F(DialogTest, NestedModalDialogsEndInOrder) {
    std::vector<std::string> log;
    auto* outer = new Opener(log);
    outer->insert(new TButton(TRect(2, 10, 14, 12), "~C~lose", cmCancel, bfNormal));
    ui.start([&] {
        log.push_back("outer " + std::to_string(TProgram::deskTop->execView(outer)));
        destroy(outer);
    });
    ui.command(cmOpen);
    EXPECT_THAT(ui.screenText(), HasSubstr(" Inner "));
    EXPECT_EQ(TView::TheTopView->getState(sfModal), True);
    // Keys go to the inner dialog only: Alt-C would close the outer one.
    ui.key(kbAltC);
    // An empty log shows that neither dialog ended: Alt-C did not get past the inner one.
    EXPECT_TRUE(log.empty());
    ui.key(kbEnter);
    // The number is the command that ended the dialog: 10 is cmOK, and 11 below is cmCancel.
    EXPECT_THAT(log, ElementsAre("inner 10"));
    EXPECT_THAT(ui.screenText(), ::testing::Not(HasSubstr(" Inner ")));
    // The same key that had no effect before now closes the outer dialog, since it is the modal
    // one again.
    ui.key(kbAltC);
    EXPECT_THAT(log, ElementsAre("inner 10", "outer 11"));
    EXPECT_FALSE(ui.running());
    ui.finish();
}
