// The framework's Ctrl-Break flag. Set by Ctrl-C and Ctrl-Break typed in the terminal and by
// SIGINT; code that runs a long job (a transfer) tests and clears it.
#pragma once

#include <atomic>

struct TSystemError {
    static std::atomic<int> ctrlBreakHit;
    // Installs the SIGINT handler that sets the flag (idempotent).
    static void installBreakHandler();
};
