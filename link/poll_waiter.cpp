/*
 * Sleeps in ppoll with a signal mask that lets SIGINT through only during the call. A break that
 * lands between the flag test and the sleep stays pending, and so ends the sleep at once.
 */
#include "link/poll_waiter.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "core/system_error.h"

PollWaiter::PollWaiter() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    pthread_sigmask(SIG_BLOCK, &blocked, &original_);
    during_ = original_;
    sigdelset(&during_, SIGINT);
}

PollWaiter::~PollWaiter() {
    pthread_sigmask(SIG_SETMASK, &original_, nullptr);
}

WaitResult PollWaiter::wait(int fd, int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (TSystemError::ctrlBreakHit) return WaitResult::breakHit;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return WaitResult::timeout;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1000000000),
                               static_cast<long>(ns % 1000000000)};
        pollfd p{fd, POLLIN, 0};
        // An interrupted ppoll gives EINTR and goes round again: the flag is tested first, and the
        // next sleep lasts only for what is left until the deadline.
        const int n = ::ppoll(&p, 1, &timeout, &during_);
        if (n > 0) return WaitResult::ready;
        if (n == 0) return WaitResult::timeout;
        if (errno != EINTR) return WaitResult::timeout;  // the caller's time check decides
    }
}
