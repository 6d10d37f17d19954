// TApplication: the program as users run it. On top of TProgram it takes over the break key
// (Ctrl-C, Ctrl-Break and SIGINT set TSystemError::ctrlBreakHit instead of ending the program)
// and can hand the terminal back to the shell for a while.
#pragma once

#include "tv/program.h"

class TApplication : public TProgram {
  public:
    TApplication();

    virtual void suspend();
    virtual void resume();
};
