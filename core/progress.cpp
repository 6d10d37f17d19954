/*
 * Sends progress text to the registered display or, without one, copies it into infoText, cut to
 * fit; hiding empties infoText either way.
 */
#include "core/progress.h"

#include <cstring>

char infoText[81] = "";

namespace {
ProgressDisplay* display = nullptr;
}

void setProgressDisplay(ProgressDisplay* d) {
    display = d;
}

void show_info(const char* text) {
    if (display != nullptr) {
        display->set_text(text);
        return;
    }
    std::strncpy(infoText, text, sizeof infoText - 1);
    infoText[sizeof infoText - 1] = '\0';
}

void hide_info() {
    if (display != nullptr) display->hide();
    infoText[0] = '\0';
}
