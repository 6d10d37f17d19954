#include "link/poll_waiter.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <chrono>

#include "tv/platform/system_error.h"

WaitResult PollWaiter::wait(int fd, int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // SIGINT stays blocked except inside ppoll, so a break that comes just before the sleep
    // still ends it at once instead of being noticed only at the time limit.
    sigset_t blocked, original;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    pthread_sigmask(SIG_BLOCK, &blocked, &original);
    sigset_t during = original;
    sigdelset(&during, SIGINT);
    WaitResult result = WaitResult::timeout;
    for (;;) {
        if (TSystemError::ctrlBreakHit) {
            result = WaitResult::breakHit;
            break;
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1000000000),
                               static_cast<long>(ns % 1000000000)};
        pollfd p{fd, POLLIN, 0};
        const int n = ::ppoll(&p, 1, &timeout, &during);
        if (n > 0) {
            result = WaitResult::ready;
            break;
        }
        if (n == 0) break;
        if (errno != EINTR) break;  // cannot wait: let the caller's time check decide
    }
    pthread_sigmask(SIG_SETMASK, &original, nullptr);
    return result;
}
