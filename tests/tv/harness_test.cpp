// The headless back-end and the UI harness that every UI test relies on.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/system_error.h"
#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/desktop.h"
#include "tv/msgbox.h"
#include "tv/screen.h"

using ::testing::ElementsAre;

namespace {
// Waits on a pipe as a transfer waits on the serial line, and records what came.
struct Waiter : TView {
    Waiter(int fd) : TView(TRect(0, 0, 1, 1)), fd(fd) { options |= ofPostProcess; }
    void handleEvent(TEvent& e) override {
        if (e.what == evCommand && e.message.command == cmOpen) {
            clearEvent(e);
            for (int i = 0; i < 3; ++i)
                results.push_back(waitResultName(TScreen::backend()->waitForInput(fd, 50)));
        }
    }
    int fd;
    std::vector<std::string> results;
};
}  // namespace

TEST(Harness, WaitsReallyPollAndTakeInjectedBreaksAndKeys) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    UiHarness ui;
    TestApp app;
    auto* waiter = new Waiter(fds[0]);
    TProgram::deskTop->insert(waiter);
    ui.start([&] { app.run(); });

    // Nothing on the pipe: every wait times out.
    ui.command(cmOpen);
    EXPECT_THAT(waiter->results, ElementsAre("timeout", "timeout", "timeout"));

    // A byte on the pipe, and a break in the second wait.
    waiter->results.clear();
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    TSystemError::ctrlBreakHit = 0;
    ui.breakKey(1);
    ui.command(cmOpen);
    EXPECT_THAT(waiter->results, ElementsAre("ready", "break", "ready"));
    EXPECT_EQ(TSystemError::ctrlBreakHit, 1);
    TSystemError::ctrlBreakHit = 0;

    // A key typed during a wait is kept for the loop.
    waiter->results.clear();
    char byte;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    app.commands.clear();
    ui.keyDuringWait(kbF1);
    ui.command(cmOpen);
    EXPECT_THAT(waiter->results, ElementsAre("timeout", "timeout", "timeout"));
    EXPECT_THAT(app.commands, ElementsAre(cmHelp));
    ui.key(kbAltX);
    ui.finish();
    close(fds[0]);
    close(fds[1]);
}

TEST(Harness, FinishFailsAProgramLeftRunningAndEndsIt) {
    UiHarness ui;
    TestApp app;
    ushort answer = 0;
    ui.start([&] { answer = messageBox("\x03Left open", mfYesNoCancel); });
    EXPECT_NONFATAL_FAILURE(ui.finish(), "still running");
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(answer, cmCancel);
}
