// A LineWaiter for programs without a screen: poll() on the line, ended early by SIGINT, whose
// handler (TSystemError::installBreakHandler) sets TSystemError::ctrlBreakHit.
#pragma once

#include <signal.h>

#include "link/line_waiter.h"

class PollWaiter : public LineWaiter {
  public:
    // While the waiter exists, SIGINT is held back on this thread except inside its waits, so a
    // break that comes just before a wait still ends it at once.
    PollWaiter();
    ~PollWaiter() override;
    PollWaiter(const PollWaiter&) = delete;
    PollWaiter& operator=(const PollWaiter&) = delete;

    WaitResult wait(int fd, int ms) override;

  private:
    sigset_t original_;
    sigset_t during_;
};
