// TSystemError::ctrlBreakHit as a transfer meets it: the program waits on a line (a pipe here)
// inside one event, and the break key or SIGINT arriving while that wait is in progress sets
// the flag and ends the wait at once, while other keys typed meanwhile reach the program after.
#include "core/system_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/ui_harness.h"
#include "tv/desktop.h"
#include "tv/screen.h"
#include "tv/test_app.h"

using ::testing::ElementsAre;

namespace {

// Longer than any test waits for: a wait that runs out means the break was missed.
constexpr int longWaitMs = 10000;

// On cmOpen, waits for its line as a transfer waits for the radio: until a byte, a break or
// the time limit, and notes how the wait ended.
class LineWaiter : public TView {
  public:
    explicit LineWaiter(int fd) : TView(TRect(0, 0, 1, 1)), fd(fd) { options |= ofPostProcess; }
    void handleEvent(TEvent& event) override {
        if (event.what != evCommand || event.message.command != cmOpen) return;
        clearEvent(event);
        waitingThread = pthread_self();
        waiting = true;
        results.push_back(waitResultName(TScreen::backend()->waitForInput(fd, longWaitMs)));
        waiting = false;
    }
    int fd;
    std::vector<std::string> results;
    std::atomic<bool> waiting{false};
    pthread_t waitingThread{};
};

class BreakFlagTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe(line), 0);
        TSystemError::ctrlBreakHit = 0;
        waiter = new LineWaiter(line[0]);
        TProgram::deskTop->insert(waiter);
        ui.start([this] { app.run(); });
    }
    void TearDown() override {
        if (ui.running()) ui.key(kbAltX);
        ui.finish();
        close(line[0]);
        close(line[1]);
        TSystemError::ctrlBreakHit = 0;
    }

    UiHarness ui;
    TestApp app;
    int line[2];
    LineWaiter* waiter;
};

TEST_F(BreakFlagTest, BreakKeyDuringAWaitSetsTheFlagAndEndsItKeepingTheOtherKeys) {
    ui.keyDuringWait(kbF1);  // typed during the wait, before the break
    ui.breakKey();
    ui.command(cmOpen);
    EXPECT_THAT(waiter->results, ElementsAre("break"));
    EXPECT_EQ(TSystemError::ctrlBreakHit, 1);
    // F1 reached the program after the wait, as the status line's help key.
    EXPECT_THAT(app.commands, ElementsAre(cmHelp));
}

TEST_F(BreakFlagTest, InterruptSignalDuringAWaitSetsTheFlagAndEndsIt) {
    std::thread signaller([this] {
        while (!waiter->waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Let the wait settle into poll before the signal comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pthread_kill(waiter->waitingThread, SIGINT);
    });
    ui.command(cmOpen);
    signaller.join();
    EXPECT_THAT(waiter->results, ElementsAre("break"));
    EXPECT_EQ(TSystemError::ctrlBreakHit, 1);
}

TEST_F(BreakFlagTest, AFlagAlreadySetEndsTheWaitAtOnceUnlessTheLineIsReady) {
    TSystemError::ctrlBreakHit = 1;
    ui.command(cmOpen);
    ASSERT_EQ(write(line[1], "!", 1), 1);
    ui.command(cmOpen);
    EXPECT_THAT(waiter->results, ElementsAre("break", "ready"));
}

}  // namespace
