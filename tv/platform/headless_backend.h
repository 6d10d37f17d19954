// The headless back-end: a grid of cells in place of a terminal and a script of events in place
// of the keyboard and the mouse. Tests drive the real event loop through it (see
// tests/support/ui_harness.h) and read back what the program showed.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "tv/platform/backend.h"

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(TPoint size = {80, 25}, bool colors = true);

    TPoint size() const override { return size_; }
    bool hasColors() const override { return colors_; }
    void flush(const TScreenCell* cells, TPoint size, TPoint cursor, bool cursorVisible,
               bool blockCursor) override;
    // The next scripted event. With the script empty and a wait asked for, the idle handler
    // runs first (it may add events); false when the script is still empty.
    bool getEvent(TEvent& event, int timeoutMs) override;
    // Really waits for `fd` (poll); inputs injected for this wait arrive first: a break sets
    // TSystemError::ctrlBreakHit and ends the wait, a key joins the script.
    WaitResult waitForInput(int fd, int timeoutMs) override;
    void beep() override { ++beeps_; }
    void suspend() override {}
    void resume() override {}

    // --- the script
    void push(const TEvent& event) { script_.push_back(event); }
    bool scriptEmpty() const { return script_.empty(); }
    void setIdleHandler(std::function<void()> handler) { idle_ = std::move(handler); }
    // The terminal changes size: cmScreenChanged joins the script.
    void resize(TPoint newSize);
    // Injects a break key (or a key, kept for getEvent) into the wait that comes after
    // `afterWaits` more waits.
    void breakDuringWait(int afterWaits = 0);
    void keyDuringWait(const TEvent& key, int afterWaits = 0);

    // --- what the program showed at its last flush
    const TScreenCell& cell(int x, int y) const { return cells_[y * shown_.x + x]; }
    TPoint shownSize() const { return shown_; }
    TPoint cursor() const { return cursor_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool blockCursor() const { return blockCursor_; }
    int beeps() const { return beeps_; }

  private:
    struct WaitInput {
        int afterWaits;
        bool isBreak;
        TEvent key;
    };

    TPoint size_;
    bool colors_;
    std::deque<TEvent> script_;
    std::deque<WaitInput> waitInputs_;
    std::function<void()> idle_;
    std::vector<TScreenCell> cells_;
    TPoint shown_;
    TPoint cursor_;
    bool cursorVisible_ = false;
    bool blockCursor_ = false;
    int beeps_ = 0;
};
