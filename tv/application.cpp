/*
 * Installs the break handler at construction and forwards suspend and resume to the screen
 * backend, if set; resume then redraws.
 */
#include "tv/application.h"

#include "core/system_error.h"
#include "tv/screen.h"

TApplication::TApplication() {
    TSystemError::installBreakHandler();
}

void TApplication::suspend() {
    if (TScreen::backend() != nullptr) TScreen::backend()->suspend();
}

void TApplication::resume() {
    if (TScreen::backend() != nullptr) TScreen::backend()->resume();
    drawView();
}
