// When something goes wrong inside the program: an exception escaping a command ends that
// command in a message box and the program goes on, in a dialog as on the desktop; the
// program's diagnostics appear in message boxes, never on the terminal under the screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "core/diagnostic.h"
#include "radcomm/exec_dialog.h"
#include "tv/desktop.h"
#include "tv/dialog.h"

namespace {
// Commands no view of the program knows.
constexpr ushort cmRunsOutOfMemory = 1000;
constexpr ushort cmFails = 1001;
constexpr ushort cmOpensDialog = 1002;
constexpr ushort cmReports = 1003;

// Sees every command after the focused view and fails on the test's own.
class Failing : public TView {
  public:
    Failing() : TView(TRect(0, 0, 1, 1)) { options |= ofPostProcess; }
    void handleEvent(TEvent& event) override {
        if (event.what != evCommand) return;
        switch (event.message.command) {
            case cmRunsOutOfMemory:
                throw std::bad_alloc();
            case cmFails:
                throw std::runtime_error("the radio list is damaged");
            case cmReports:
                diagnostic("\n Cannot delete valid Frequency Pack \n");
                clearEvent(event);
                return;
            case cmOpensDialog: {
                auto* d = new TDialog(TRect(0, 0, 30, 8), "Working");
                d->insert(new Failing);
                dialogResult = execDialog(d);
                clearEvent(event);
                return;
            }
            default:
                return;
        }
    }
    static inline ushort dialogResult = 0;
};

class FailureTest : public AppTest {
  protected:
    void startWithFailing() {
        startOnDesktop();
        app->deskTop->insert(new Failing);
    }
};
}  // namespace

TEST_F(FailureTest, ACommandThatFailsEndsInAMessageAndTheProgramGoesOn) {
    struct Case {
        ushort command;
        const char* message;
    };
    const Case cases[] = {
        {cmRunsOutOfMemory, "Not enough memory available to complete operation."},
        {cmFails, "the radio list is damaged"},
    };
    startWithFailing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui.command(c.command);
        ASSERT_TRUE(ui.running());
        EXPECT_TRUE(shows(c.message));
        ui.key(kbEnter);
        EXPECT_FALSE(shows(c.message));
    }
    // The program still takes commands.
    exitWith(kbAltN);
    ASSERT_TRUE(ui.running());
    ui.command(cmQuit);
    ui.finish();
    EXPECT_FALSE(ui.running());
}

TEST_F(FailureTest, AFailureInsideADialogLeavesTheDialogOpen) {
    startWithFailing();
    ui.command(cmOpensDialog);
    ASSERT_TRUE(shows("Working"));
    ui.command(cmFails);
    EXPECT_TRUE(shows("the radio list is damaged"));
    ui.key(kbEnter);
    EXPECT_TRUE(shows("Working"));
    ui.key(kbEsc);
    EXPECT_FALSE(shows("Working"));
    EXPECT_EQ(Failing::dialogResult, cmCancel);
    ui.command(cmQuit);
}

TEST_F(FailureTest, DiagnosticsAreShownInABoxWhileTheProgramRuns) {
    std::vector<std::string> before;
    const DiagnosticSink saved =
        setDiagnosticSink([&](const std::string& text) { before.push_back(text); });
    startWithFailing();
    ui.command(cmReports);
    // One centred line, the blanks around it dropped.
    EXPECT_TRUE(shows("║  Cannot delete valid Frequency Pack  ║"));
    ui.key(kbEnter);
    EXPECT_FALSE(shows("Cannot delete"));
    EXPECT_THAT(before, ::testing::IsEmpty());
    ui.command(cmQuit);
    ui.finish();
    // The sink in force before the program has them again.
    app.reset();
    diagnostic("after");
    setDiagnosticSink(saved);
    EXPECT_THAT(before, ::testing::ElementsAre("after"));
}
