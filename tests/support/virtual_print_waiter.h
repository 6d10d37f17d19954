// The printer waits in virtual time: each wait that finds nothing ready moves the clock on by
// its whole length at once, so that the limits of a printer that never takes the report are
// counted exactly and cost no real time. With `stopAfter`, the wait after that many waits is
// stopped, as the user's break stops it. Meant for destinations that never become ready (a
// command that never ends, a FIFO nobody reads): one that answers a moment later would find its
// limit already past.
#pragma once

#include <poll.h>

#include <cstdint>

#include "print/print_output.h"

class VirtualPrintWaiter : public PrintWaiter {
  public:
    std::int64_t now() override { return ms; }
    Result wait(pollfd* fds, int count, int timeoutMs) override {
        if (stopAfter >= 0 && waits++ >= stopAfter) return Result::stopped;
        if (count > 0 && ::poll(fds, static_cast<nfds_t>(count), 0) > 0) return Result::ready;
        ms += timeoutMs;
        return Result::timeout;
    }

    std::int64_t ms = 0;
    int waits = 0;
    int stopAfter = -1;  // -1: never stopped
};
