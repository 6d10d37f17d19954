// Where the clone engine hears that the user wants a transfer stopped, passed in as its clock
// is. The program's and radpack-tool's is the framework's break flag (TSystemError::
// ctrlBreakHit), which the terminal back-ends and the SIGINT handler set; a test gives its
// own, so a break comes exactly where it wants it.
#pragma once

class BreakSource {
  public:
    virtual ~BreakSource() = default;
    // Whether a break has come since the last take or clear; clears it.
    virtual bool take() = 0;
    // Forgets a break that came before (a transfer begins).
    virtual void clear() = 0;
};

// The framework's break flag.
BreakSource& userBreak();
