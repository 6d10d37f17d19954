// How the clone engine waits for the radio without spinning: the screen program waits through
// its back-end (which keeps watching the keyboard for Ctrl-Break), a command-line tool through
// poll() and SIGINT (PollWaiter).
#pragma once

enum class WaitResult { ready, breakHit, timeout };

class LineWaiter {
  public:
    virtual ~LineWaiter() = default;
    // Sleeps until `fd` is readable (ready), the user's break (breakHit, with
    // TSystemError::ctrlBreakHit set) or `ms` milliseconds have passed (timeout). With fd -1 it
    // only sleeps and watches for the break.
    virtual WaitResult wait(int fd, int ms) = 0;
};
