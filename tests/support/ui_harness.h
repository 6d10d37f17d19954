// The harness every UI test uses. The program's event loop runs on its own thread on the
// headless back-end; the test feeds one input at a time, and each call returns when the loop
// is idle again (it asked for input with nothing left to do). The two threads take strict turns,
// so between calls the test may read the screen and the program's objects freely.
//
//     UiHarness ui;
//     MyApp app;                            // built on the test thread, on the headless screen
//     ui.start([&] { app.run(); });
//     ui.key(kbF10);
//     EXPECT_THAT(ui.row(1), HasSubstr("Exit"));
//     ui.key(kbAltX);
//     ui.finish();                          // fails the test if the loop is still running
//
// A program whose constructor already runs something modal (a message box at start-up) is
// built inside the function given to start(), so that the modal loop runs on the loop thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/event.h"
#include "core/geometry.h"
#include "tv/platform/headless_backend.h"

class TView;

class UiHarness {
  public:
    // Installs a headless screen of this size as the program's back-end.
    explicit UiHarness(TPoint size = {80, 25}, bool colors = true);
    // Finishes a program still running (that fails the test) and detaches the screen.
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // Runs `program` on the loop thread and returns when its loop is first idle (or it ended).
    void start(std::function<void()> program);

    // --- input, each returning when the loop is idle again
    void key(ushort keyCode, ushort controlKeyState = 0);
    // One key per character, with the scan code a PC keyboard gives it.
    void text(const std::string& s);
    void click(int x, int y);
    void doubleClick(int x, int y);
    void rightClick(int x, int y);
    // A left-button drag from one cell to another.
    void drag(TPoint from, TPoint to);
    void command(ushort cm, void* info = nullptr);
    void event(const TEvent& e);
    // The terminal changes size.
    void resize(int width, int height);
    // The next transfer waits: a break key (Ctrl-Break) arrives in the wait after `afterWaits`
    // more waits; keyDuringWait likewise for an ordinary key, kept for the event loop.
    void breakKey(int afterWaits = 0);
    void keyDuringWait(ushort keyCode, int afterWaits = 0);

    // --- what the screen shows (as of the last flush)
    // All rows as UTF-8, each followed by "\n".
    std::string screenText() const;
    std::string row(int y) const;
    // An area of the screen (or a view's extent, its shadow left out) as text to compare with a
    // literal: a line break first, so that a raw literal may begin on the line after its quote,
    // then each row without its trailing blanks and followed by a line break.
    //     EXPECT_EQ(ui.snapshot(dialog), R"(
    // ╔═[■]══ Title ══╗
    // ...
    // )");
    std::string snapshot(const TRect& area) const;
    std::string snapshot(const TView* view) const;
    uchar attr(int x, int y) const;
    uchar charAt(int x, int y) const;
    TPoint cursor() const;
    bool cursorVisible() const;
    int beeps() const;
    HeadlessBackend& backend() { return backend_; }

    bool running() const;
    // Waits for the program to end. A program still running fails the test, and is then fed
    // Esc and cmQuit until every modal loop has ended.
    void finish();

    // The DOS key code of a typed character (scan code in the high byte).
    static ushort keyCodeOf(char c);

  private:
    // Hands the turn to the loop and waits until it is idle or has ended.
    void runLoop();
    // On the loop thread: hands the turn to the test and waits for the next input.
    void onIdle();
    void feed(const std::function<void()>& addInput);

    HeadlessBackend backend_;
    std::thread thread_;
    std::thread::id loopThread_;
    mutable std::mutex mutex_;
    std::condition_variable turnChanged_;
    bool loopsTurn_ = false;
    bool started_ = false;
    bool ended_ = false;
};
