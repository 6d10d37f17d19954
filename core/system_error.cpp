#include "core/system_error.h"

#include <csignal>

std::atomic<int> TSystemError::ctrlBreakHit{0};

namespace {
extern "C" void onSigint(int) {
    TSystemError::ctrlBreakHit = 1;
}
}  // namespace

void TSystemError::installBreakHandler() {
    struct sigaction sa = {};
    sa.sa_handler = onSigint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait in poll() returns at once with EINTR
    sigaction(SIGINT, &sa, nullptr);
}
