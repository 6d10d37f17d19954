// The terminal back-end's waits on a pseudo-terminal: keys typed while the program waits for
// another file, the break key, time limits and signals.
#include "tv/platform/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "core/commands.h"
#include "core/keys.h"
#include "core/system_error.h"

namespace {

using Clock = std::chrono::steady_clock;

// The cast drops the fraction, so 49.7 ms counts as 49.
long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A back-end on a pseudo-terminal whose screen output is read away, and a pipe standing for
// the serial line.
class TerminalBackendOnPty : public ::testing::Test {
  protected:
    // The reader thread starts before the back-end is created: a pseudo-terminal buffers only a
    // limited amount, and without a reader the back-end's writes could block. The size goes in
    // with openpty, so the back-end finds 80x25 from the start.
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        winsize ws = {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
        drain_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd p = {master_, POLLIN, 0};
                // The 10 ms limit lets the loop look at stop_ again even when nothing is written;
                // a bare read could block for good and TearDown would hang in join.
                if (poll(&p, 1, 10) <= 0) continue;
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) return;
                std::lock_guard<std::mutex> lock(outputLock_);
                output_.append(buffer, static_cast<std::size_t>(n));
            }
        });
        std::string error;
        backend_ = TerminalBackend::create(slave_, slave_, error);
        ASSERT_TRUE(backend_) << error;
        ASSERT_EQ(pipe(line_), 0);
        // The flag is shared by the whole program, so a break left over from another test would
        // end the first wait here.
        TSystemError::ctrlBreakHit = 0;
    }
    // The back-end goes first, while the reader still takes its last output and the descriptors
    // are open. Only then is the thread stopped, and the descriptors are closed after join so that
    // it never polls a closed one. The checks for joinable and -1 cover a SetUp that failed
    // halfway.
    void TearDown() override {
        backend_.reset();
        stop_ = true;
        if (drain_.joinable()) drain_.join();
        for (int fd : {master_, slave_, line_[0], line_[1]})
            if (fd >= 0) close(fd);
        TSystemError::ctrlBreakHit = 0;
    }

    // Bytes written to the master end arrive as keyboard input on the slave end, which the
    // back-end reads.
    void type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Gives 0xFFFF when no event comes within a second or the next one is not a key, so a missing
    // key fails the comparison instead of hanging the test.
    ushort nextKey() {
        TEvent e;
        if (!backend_->getEvent(e, 1000) || e.what != evKeyDown) return 0xFFFF;
        return e.keyDown.keyCode;
    }

    // Waits until the screen output shows `text`, and forgets the output up to there.
    bool outputShows(const std::string& text) {
        // 500 rounds of 10 ms give about five seconds. The lock is released before each sleep so
        // that the reader thread can append.
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> lock(outputLock_);
                const std::size_t at = output_.find(text);
                if (at != std::string::npos) {
                    // A text of 8 bytes found at offset 3 removes the first 11 bytes, so finding
                    // the same sequence again takes new output.
                    output_.erase(0, at + text.size());
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Reads the slave end, the same descriptor the back-end was given; if the call fails, all
    // flags read as clear.
    termios modes() const {
        termios t = {};
        tcgetattr(slave_, &t);
        return t;
    }

    int master_ = -1, slave_ = -1;
    int line_[2] = {-1, -1};
    // Atomic because the test thread sets it while the reader thread polls it.
    std::atomic<bool> stop_{false};
    std::thread drain_;
    // Guards output_, which the reader thread appends to and outputShows() searches and cuts.
    std::mutex outputLock_;
    std::string output_;
    std::unique_ptr<TerminalBackend> backend_;
};

TEST_F(TerminalBackendOnPty, TakesTheSizeOfTheTerminal) {
    EXPECT_EQ(backend_->size(), (TPoint{80, 25}));
    EXPECT_TRUE(backend_->hasColors());
}

TEST_F(TerminalBackendOnPty, SuspendGivesTheShellItsModesResumeTakesThemBack) {
    // This also uses up the sequences sent at creation, so the same check after resume() can only
    // be met by fresh output.
    EXPECT_TRUE(outputShows("\x1B[?1002h\x1B[?1006h"));
    EXPECT_FALSE(modes().c_lflag & ICANON);

    backend_->suspend();
    EXPECT_TRUE(outputShows("\x1B[?1006l\x1B[?1002l"));
    EXPECT_TRUE(modes().c_lflag & ICANON);
    EXPECT_TRUE(modes().c_lflag & ECHO);

    // The window grew meanwhile: that is reported on resume.
    winsize ws = {};
    ws.ws_row = 40;
    ws.ws_col = 120;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
    backend_->resume();
    EXPECT_TRUE(outputShows("\x1B[?1002h\x1B[?1006h"));
    EXPECT_FALSE(modes().c_lflag & ICANON);
    EXPECT_FALSE(modes().c_lflag & ECHO);
    TEvent e;
    // With a time limit of 0 the event has to be there already. The test sends no SIGWINCH, so
    // resume() itself has to notice the new size.
    ASSERT_TRUE(backend_->getEvent(e, 0));
    EXPECT_EQ(e.message.command, cmScreenChanged);
    EXPECT_EQ(backend_->size(), (TPoint{120, 40}));
}

TEST_F(TerminalBackendOnPty, OnlyOneBackEndHoldsTheTerminal) {
    std::string error;
    // The fixture's backend_ is still alive, so a second create must return null and fill in the
    // error text.
    EXPECT_FALSE(TerminalBackend::create(slave_, slave_, error));
    EXPECT_NE(error, "");
}

TEST_F(TerminalBackendOnPty, BreakKeyEndsTheWaitAndKeepsTheOtherKeysInOrder) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\x03c"
    // would be one character, not Ctrl-C and then c.
    type(
        "ab\x03"
        "c\x1B[A");
    EXPECT_EQ(backend_->waitForInput(line_[0], 5000), Backend::WaitResult::breakHit);
    EXPECT_EQ(TSystemError::ctrlBreakHit, 1);
    // The high byte is the scan code and the low byte the character: 0x1E61 is the A key with 'a'
    // (0x61).
    EXPECT_EQ(nextKey(), 0x1E61);
    EXPECT_EQ(nextKey(), 0x3062);
    EXPECT_EQ(nextKey(), 0x2E63);
    EXPECT_EQ(nextKey(), kbUp);
    TEvent e;
    // The break itself must not turn up as a key event as well.
    EXPECT_FALSE(backend_->getEvent(e, 0));
}

TEST_F(TerminalBackendOnPty, LineReadyEndsTheWaitKeysTypedMeanwhileWait) {
    type("x");
    // The key is typed before the line has data, so a wait that ended on keys would not return
    // ready. The 30 ms delay is far below the limit of 5000, which rules out a timeout.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_EQ(write(line_[1], "!", 1), 1);
    });
    EXPECT_EQ(backend_->waitForInput(line_[0], 5000), Backend::WaitResult::ready);
    later.join();
    EXPECT_EQ(nextKey(), 0x2D78);
}

TEST_F(TerminalBackendOnPty, WaitRunsItsFullTimeDespiteSignals) {
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(getpid(), SIGWINCH);  // no size change: no event, and the wait goes on
    });
    const auto start = Clock::now();
    EXPECT_EQ(backend_->waitForInput(line_[0], 150), Backend::WaitResult::timeout);
    // A wait cut short by the signal would return after about 20 ms.
    EXPECT_GE(msSince(start), 150);
    signaller.join();
    TEvent e;
    EXPECT_FALSE(backend_->getEvent(e, 0));
}

TEST_F(TerminalBackendOnPty, InterruptSignalIsABreak) {
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // By default SIGINT ends the process, so this test relies on the back-end's handling being
        // in place.
        kill(getpid(), SIGINT);
    });
    EXPECT_EQ(backend_->waitForInput(line_[0], 5000), Backend::WaitResult::breakHit);
    signaller.join();
}

TEST_F(TerminalBackendOnPty, BreakAlreadyPendingEndsTheWaitAtOnceUnlessTheLineIsReady) {
    TSystemError::ctrlBreakHit = 1;
    EXPECT_EQ(backend_->waitForInput(line_[0], 5000), Backend::WaitResult::breakHit);
    ASSERT_EQ(write(line_[1], "!", 1), 1);
    // A wait leaves ctrlBreakHit set, as the break key test checks, so break and line are both
    // pending here and the line wins.
    EXPECT_EQ(backend_->waitForInput(line_[0], 5000), Backend::WaitResult::ready);
}

TEST_F(TerminalBackendOnPty, LoneEscArrivesAfterTheShortDelay) {
    type("\x1B");
    TEvent e;
    const auto start = Clock::now();
    // An ESC byte may also begin a sequence such as ESC [ A, so it counts as the key only once
    // nothing has followed for the delay.
    ASSERT_TRUE(backend_->getEvent(e, 5000));
    EXPECT_EQ(e.keyDown.keyCode, kbEsc);
    // One millisecond of slack, since msSince() rounds down.
    EXPECT_GE(msSince(start), KeyDecoder::escDelayMs - 1);
}

TEST_F(TerminalBackendOnPty, EscTypedDuringAWaitIsKeptToo) {
    type("\x1B");
    // The key does not end the wait, which runs out its 100 ms; the ESC must still be there for
    // nextKey().
    EXPECT_EQ(backend_->waitForInput(line_[0], 100), Backend::WaitResult::timeout);
    EXPECT_EQ(nextKey(), kbEsc);
}

TEST_F(TerminalBackendOnPty, ResizeComesAsScreenChanged) {
    winsize ws = {};
    ws.ws_row = 30;
    ws.ws_col = 100;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
    // The size is changed before the signal, so whoever reacts to the signal already reads 100x30.
    kill(getpid(), SIGWINCH);
    TEvent e;
    ASSERT_TRUE(backend_->getEvent(e, 5000));
    EXPECT_EQ(e.what, evCommand);
    EXPECT_EQ(e.message.command, cmScreenChanged);
    EXPECT_EQ(backend_->size(), (TPoint{100, 30}));
}

}  // namespace
