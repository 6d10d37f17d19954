// A LineWaiter for programs without a screen: poll() on the line, ended early by SIGINT, whose
// handler (TSystemError::installBreakHandler) sets TSystemError::ctrlBreakHit.
#pragma once

#include "link/line_waiter.h"

class PollWaiter : public LineWaiter {
  public:
    WaitResult wait(int fd, int ms) override;
};
