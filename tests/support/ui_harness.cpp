/*
 * Passes a single turn back and forth between the test thread and the program's thread, held in
 * loopsTurn_ under mutex_. Input methods queue events through feed(), whose runLoop() gives the
 * turn away and sleeps until onIdle(), run on the loop thread, hands it back. start() opens the
 * first turn and finish() joins the thread. In between, the screen readers take no lock; they rely
 * on the loop being parked in onIdle() or ended.
 */
#include "support/ui_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/commands.h"
#include "core/cp437.h"
#include "core/keys.h"
#include "tv/screen.h"
#include "tv/view.h"

namespace {
// Longest wait for the loop to become idle. A loop that takes longer is hung; the test
// process cannot safely go on beside it.
constexpr auto kIdleLimit = std::chrono::seconds(20);
// How often finish() feeds Esc and cmQuit to a program left running.
constexpr int kQuitAttempts = 30;

TEvent mouseEvent(ushort what, int x, int y, uchar buttons, uchar flags = 0) {
    TEvent e;
    e.what = what;
    e.mouse.where = {x, y};
    e.mouse.buttons = buttons;
    e.mouse.eventFlags = flags;
    return e;
}
}  // namespace

UiHarness::UiHarness(TPoint size, bool colors) : backend_(size, colors) {
    backend_.setIdleHandler([this] { onIdle(); });
    TScreen::setBackend(&backend_);
}

UiHarness::~UiHarness() {
    // This must come first: the loop thread still uses backend_, and destroying a std::thread that
    // was not joined terminates the process.
    if (started_) finish();
    TScreen::setBackend(nullptr);
}

void UiHarness::start(std::function<void()> program) {
    // A program that has ended still needs finish() before the next start(), because only finish()
    // joins thread_ and clears started_.
    if (started_) {
        ADD_FAILURE() << "start() while a program is running";
        return;
    }
    started_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = false;
        // Set before the thread exists; with the flag still false, the wait below would return
        // before the program had run at all.
        loopsTurn_ = true;
    }
    thread_ = std::thread([this, program = std::move(program)] {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The thread records its own id, since onIdle() may need it before the test thread has
            // finished assigning thread_.
            loopThread_ = std::this_thread::get_id();
        }
        program();
        // A program that returns will not reach onIdle() again, so its end has to hand the turn
        // back here; ended_ tells this apart from an idle loop.
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        loopsTurn_ = false;
        turnChanged_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    if (!turnChanged_.wait_for(lock, kIdleLimit, [this] { return !loopsTurn_; })) {
        std::fprintf(stderr, "UiHarness: the program never became idle after starting\n");
        std::abort();
    }
}

void UiHarness::onIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (std::this_thread::get_id() != loopThread_) {
        // Waiting here for the test's next input would wait for this very thread.
        std::fprintf(stderr,
                     "UiHarness: the program asked for input outside start(); build a program "
                     "whose constructor shows anything modal inside the function given to "
                     "start()\n");
        std::abort();
    }
    loopsTurn_ = false;
    turnChanged_.notify_all();
    // No time limit on this side: the test may take as long as it likes between two inputs.
    turnChanged_.wait(lock, [this] { return loopsTurn_; });
}

void UiHarness::runLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Input must be queued before this point. Handing over under mutex_ also makes those events
    // visible to the loop thread.
    loopsTurn_ = true;
    turnChanged_.notify_all();
    if (!turnChanged_.wait_for(lock, kIdleLimit, [this] { return !loopsTurn_; })) {
        std::fprintf(stderr, "UiHarness: the program never became idle; screen:\n%s",
                     screenText().c_str());
        std::abort();
    }
}

void UiHarness::feed(const std::function<void()>& addInput) {
    // Without this check, input after the program's end would give the turn to a thread that is
    // gone, and runLoop() would abort after 20 seconds.
    if (!started_ || ended_) {
        ADD_FAILURE() << "input fed to a program that is not running";
        return;
    }
    addInput();
    runLoop();
}

void UiHarness::key(ushort keyCode, ushort controlKeyState) {
    feed([&] { backend_.push(TEvent::key(keyCode, controlKeyState)); });
}

ushort UiHarness::keyCodeOf(char c) {
    // The US keyboard rows, from their first scan code; plain and shifted characters.
    struct Row {
        uchar scan;
        std::string_view plain, shifted;
    };
    static const Row rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
        {0x39, " ", " "},
    };
    // Through uchar, so that a byte from 0x80 up cannot sign-extend into the scan code's half of
    // the result.
    const auto ch = static_cast<uchar>(c);
    // The position in the row is added to its first scan code: '@' is at index 1 of the row from
    // 0x02, giving 0x0340. plain and shifted must have equal lengths, as one index serves both. A
    // character in no row keeps scan code 0.
    for (const Row& r : rows) {
        for (std::size_t i = 0; i < r.plain.size(); ++i)
            if (r.plain[i] == c || r.shifted[i] == c)
                return static_cast<ushort>((r.scan + i) << 8 | ch);
    }
    return ch;
}

void UiHarness::text(const std::string& s) {
    // Works byte by byte, one turn each, so a multi-byte UTF-8 character would arrive as several
    // keys.
    for (char c : s)
        key(keyCodeOf(c));
}

void UiHarness::click(int x, int y) {
    // Press and release are queued in one turn, so code that tracks the button after the press
    // finds the release waiting.
    feed([&] {
        backend_.push(mouseEvent(evMouseDown, x, y, mbLeftButton));
        backend_.push(mouseEvent(evMouseUp, x, y, 0));
    });
}

void UiHarness::doubleClick(int x, int y) {
    feed([&] {
        backend_.push(mouseEvent(evMouseDown, x, y, mbLeftButton));
        backend_.push(mouseEvent(evMouseUp, x, y, 0));
        backend_.push(mouseEvent(evMouseDown, x, y, mbLeftButton, meDoubleClick));
        backend_.push(mouseEvent(evMouseUp, x, y, 0));
    });
}

void UiHarness::rightClick(int x, int y) {
    feed([&] {
        backend_.push(mouseEvent(evMouseDown, x, y, mbRightButton));
        backend_.push(mouseEvent(evMouseUp, x, y, 0));
    });
}

void UiHarness::drag(TPoint from, TPoint to) {
    feed([&] {
        backend_.push(mouseEvent(evMouseDown, from.x, from.y, mbLeftButton));
        backend_.push(mouseEvent(evMouseMove, to.x, to.y, mbLeftButton, meMouseMoved));
        backend_.push(mouseEvent(evMouseUp, to.x, to.y, 0));
    });
}

void UiHarness::command(ushort cm, void* info) {
    feed([&] { backend_.push(TEvent::command(cm, info)); });
}

void UiHarness::event(const TEvent& e) {
    feed([&] { backend_.push(e); });
}

void UiHarness::resize(int width, int height) {
    feed([&] { backend_.resize({width, height}); });
}

void UiHarness::breakKey(int afterWaits) {
    // Only arms the back-end without giving the loop a turn; the input fed next does that.
    backend_.breakDuringWait(afterWaits);
}

void UiHarness::keyDuringWait(ushort keyCode, int afterWaits) {
    backend_.keyDuringWait(TEvent::key(keyCode), afterWaits);
}

std::string UiHarness::row(int y) const {
    const TPoint size = backend_.shownSize();
    if (y < 0 || y >= size.y) return {};
    std::string cells;
    for (int x = 0; x < size.x; ++x)
        cells += static_cast<char>(backend_.cell(x, y).ch);
    // In the UTF-8 result a byte index is no longer a column once a non-ASCII character precedes
    // it; charAt() works by column and returns the raw code page 437 byte.
    return cp437ToUtf8(cells);
}

std::string UiHarness::screenText() const {
    std::string out;
    for (int y = 0; y < backend_.shownSize().y; ++y)
        out += row(y) + "\n";
    return out;
}

std::string UiHarness::snapshot(const TRect& area) const {
    const TPoint size = backend_.shownSize();
    std::string out = "\n";
    // The area is clipped to the screen and its b corner is exclusive: x from 70 to 90 on 80
    // columns reads 70 to 79.
    for (int y = std::max(area.a.y, 0); y < std::min(area.b.y, size.y); ++y) {
        std::string cells;
        for (int x = std::max(area.a.x, 0); x < std::min(area.b.x, size.x); ++x)
            cells += static_cast<char>(backend_.cell(x, y).ch);
        // For an all-blank row find_last_not_of() returns npos, and npos + 1 wraps to 0, so the
        // row becomes an empty line.
        cells.erase(cells.find_last_not_of(' ') + 1);
        out += cp437ToUtf8(cells) + "\n";
    }
    return out;
}

std::string UiHarness::snapshot(const TView* view) const {
    const TPoint origin = view->makeGlobal({0, 0});
    return snapshot(TRect(origin.x, origin.y, origin.x + view->size.x, origin.y + view->size.y));
}

uchar UiHarness::attr(int x, int y) const {
    return backend_.cell(x, y).attr;
}

uchar UiHarness::charAt(int x, int y) const {
    return backend_.cell(x, y).ch;
}

TPoint UiHarness::cursor() const {
    return backend_.cursor();
}

bool UiHarness::cursorVisible() const {
    return backend_.cursorVisible();
}

int UiHarness::beeps() const {
    return backend_.beeps();
}

bool UiHarness::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_ && !ended_;
}

void UiHarness::finish() {
    if (!started_) return;
    if (!ended_) {
        ADD_FAILURE() << "the program is still running at the end of the test; screen:\n"
                      << screenText();
        for (int i = 0; i < kQuitAttempts && !ended_; ++i) {
            // Esc on even rounds and cmQuit on odd ones, at most 15 of each; runLoop() returns
            // after each with ended_ up to date.
            backend_.push(i % 2 == 0 ? TEvent::key(kbEsc) : TEvent::command(cmQuit));
            runLoop();
        }
        if (!ended_) {
            std::fprintf(stderr, "UiHarness: the program does not end\n");
            std::abort();
        }
    }
    thread_.join();
    started_ = false;
}
