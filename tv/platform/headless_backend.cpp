/*
 * Feeds scripted events to the event loop and keeps a copy of the last flushed screen. Pushed
 * events, resizes and injected keys share one queue, which getEvent empties from the front.
 * Injected breaks and keys first wait in a separate list, where waitForInput counts them down.
 */
#include "tv/platform/headless_backend.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "core/commands.h"
#include "core/system_error.h"

HeadlessBackend::HeadlessBackend(TPoint size, bool colors) : size_(size), colors_(colors) {}

void HeadlessBackend::flush(const TScreenCell* cells, TPoint size, TPoint cursor,
                            bool cursorVisible, bool blockCursor) {
    shown_ = size;
    cells_.assign(cells, cells + static_cast<std::size_t>(size.x) * size.y);
    cursor_ = cursor;
    cursorVisible_ = cursorVisible;
    blockCursor_ = blockCursor;
}

bool HeadlessBackend::getEvent(TEvent& event, int timeoutMs) {
    if (script_.empty() && timeoutMs != 0 && idle_) idle_();
    if (script_.empty()) return false;
    event = script_.front();
    script_.pop_front();
    return true;
}

void HeadlessBackend::resize(TPoint newSize) {
    // The new size is visible at once through size(), while shown_ keeps the old one until the
    // next flush.
    size_ = newSize;
    push(TEvent::command(cmScreenChanged));
}

void HeadlessBackend::breakDuringWait(int afterWaits) {
    waitInputs_.push_back({afterWaits, true, TEvent{}});
}

void HeadlessBackend::keyDuringWait(const TEvent& key, int afterWaits) {
    waitInputs_.push_back({afterWaits, false, key});
}

Backend::WaitResult HeadlessBackend::waitForInput(int fd, int timeoutMs) {
    // Inputs due in this wait arrive before anything on fd.
    bool breakHit = false;
    for (auto it = waitInputs_.begin(); it != waitInputs_.end();) {
        // An input with afterWaits = 2 sits out two calls and takes effect in the third. The loop
        // runs to its end even after a break, so keys due in the same call still reach the script.
        if (it->afterWaits > 0) {
            --it->afterWaits;
            ++it;
            continue;
        }
        if (it->isBreak)
            breakHit = true;
        else
            script_.push_back(it->key);
        it = waitInputs_.erase(it);
    }
    if (breakHit) {
        TSystemError::ctrlBreakHit = 1;
        return WaitResult::breakHit;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    pollfd p{fd, POLLIN, 0};
    while (true) {
        // As on the terminal: a break already flagged (or flagged by SIGINT, which ends poll
        // with EINTR) ends the wait, unless the line is ready at that moment.
        int wait = -1;
        if (TSystemError::ctrlBreakHit) {
            wait = 0;
        } else if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The time left is worked out again on each pass, so interrupted polls don't extend
            // the wait. It is held at 0 because a negative timeout would make poll wait without
            // limit.
            wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        // With a negative fd, poll watches nothing and only sleeps for the timeout.
        const int r = poll(&p, fd >= 0 ? 1 : 0, wait);
        if (r > 0) return WaitResult::ready;
        if (TSystemError::ctrlBreakHit) return WaitResult::breakHit;
        // Only an interruption without a break goes round again; other poll errors count as a
        // timeout.
        if (r == 0 || errno != EINTR) return WaitResult::timeout;
    }
}
