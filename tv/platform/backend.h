// The one small interface between the framework and a screen: the ncursesw terminal back-end
// for users, the headless back-end for tests. The framework draws into its own cell buffer and
// hands the whole buffer over once per pass of the event loop.
#pragma once

#include "core/event.h"
#include "tv/platform/screen_cell.h"

class Backend {
  public:
    enum class WaitResult { ready, breakHit, timeout };

    virtual ~Backend() = default;

    // Screen size in cells (columns, rows).
    virtual TPoint size() const = 0;
    // False when the screen has no colours; the program then uses its monochrome palette.
    virtual bool hasColors() const = 0;
    // Shows `cells` (size.x * size.y of them, row by row) and the cursor.
    virtual void flush(const TScreenCell* cells, TPoint size, TPoint cursor, bool cursorVisible,
                       bool blockCursor) = 0;
    // Waits at most timeoutMs (-1: no limit) for a key, a mouse action or a resize, which comes
    // as the command cmScreenChanged. False when the time ran out. Never spins.
    virtual bool getEvent(TEvent& event, int timeoutMs) = 0;
    // Waits at most timeoutMs for `fd` to become readable while watching the keyboard: Ctrl-C
    // and Ctrl-Break set TSystemError::ctrlBreakHit and end the wait; every other key is kept
    // for getEvent, in order.
    virtual WaitResult waitForInput(int fd, int timeoutMs) = 0;
    // The rejected-key signal.
    virtual void beep() = 0;
    // Hands the terminal back to the shell (suspend) and takes it again (resume).
    virtual void suspend() = 0;
    virtual void resume() = 0;
};
