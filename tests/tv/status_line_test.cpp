// The status line: the items follow the focused view's help context; keys and clicks become
// commands unless those are disabled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/window.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
struct StatusLineTest : ::testing::Test {
    UiHarness ui;
    TestApp app;
};

std::string statusText(UiHarness& ui) {
    std::string r = ui.row(24);
    return r.substr(0, r.find_last_not_of(' ') + 1);
}
}  // namespace

TEST_F(StatusLineTest, ItemsFollowTheHelpContextOfTheFocusedView) {
    auto* window = new TWindow(TRect(0, 0, 40, 12), "Editor", wnNoNumber);
    auto* plain = new Probe(TRect(1, 1, 10, 2), 0);
    auto* editor = new Probe(TRect(1, 3, 10, 4), 0, hcEditor);
    window->insert(plain);
    window->insert(editor);
    TProgram::deskTop->insert(window);
    ui.start([&] { app.run(); });
    EXPECT_EQ(statusText(ui), " F2 Save  F9 Key");
    ui.key(kbTab);
    EXPECT_EQ(window->current, plain);
    EXPECT_EQ(statusText(ui), " F1 Help  Alt-X Exit");
    // The keys of the current definition only.
    ui.key(kbF9);
    EXPECT_THAT(app.commands, IsEmpty());
    ui.key(kbTab);
    ui.key(kbF9);
    EXPECT_THAT(app.commands, ElementsAre(cmEditorKey));
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(StatusLineTest, DisabledCommandsAreDimmedAndNotIssued) {
    ui.start([&] { app.run(); });
    const uchar normal = ui.attr(2, 24);
    TView::disableCommand(cmHelp);
    ui.command(999);  // an idle pass broadcasts the change
    EXPECT_NE(ui.attr(2, 24), normal);
    EXPECT_EQ(ui.attr(2, 24), 0x78);  // grey on grey: the menu's disabled colour
    app.commands.clear();
    ui.key(kbF1);
    ui.click(3, 24);
    EXPECT_THAT(app.commands, IsEmpty());
    TView::enableCommand(cmHelp);
    ui.click(3, 24);
    EXPECT_THAT(app.commands, ElementsAre(cmHelp));
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(StatusLineTest, ItemsWithoutTextAreInvisibleKeyBindings) {
    ui.start([&] { app.run(); });
    EXPECT_EQ(statusText(ui), " F1 Help  Alt-X Exit");
    ui.key(kbF10);  // bound to cmMenu without text: the menu bar opens
    EXPECT_EQ(TView::TheTopView, reinterpret_cast<TView*>(TProgram::menuBar));
    ui.key(kbEsc);
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(StatusLineTest, KeysReachAModalDialogAsCommands) {
    // A dialog that ends with the editor key's command, like the pack editors do.
    struct Editor : TDialog {
        Editor() : TDialog(TRect(0, 0, 30, 8), "Editor") { helpCtx = hcEditor; }
        void handleEvent(TEvent& e) override {
            TDialog::handleEvent(e);
            if (e.what == evCommand && e.message.command == cmEditorKey) {
                endModal(cmEditorKey);
                clearEvent(e);
            }
        }
    };
    auto* dialog = new Editor;
    ushort result = 0;
    ui.start([&] {
        result = TProgram::deskTop->execView(dialog);
        destroy(dialog);
    });
    EXPECT_EQ(statusText(ui), " F2 Save  F9 Key");
    ui.key(kbF9);
    EXPECT_EQ(result, cmEditorKey);
    ui.finish();
}
