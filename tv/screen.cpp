/*
 * Keeps one process-wide cell buffer and cursor and passes both to the installed back-end on
 * flush. setBackend must come first: without a back-end the size is 0 by 0 and flush does nothing.
 */
#include "tv/screen.h"

Backend* TScreen::backend_ = nullptr;
std::vector<TScreenCell> TScreen::buffer;
TPoint TScreen::cursor;
bool TScreen::cursorVisible = false;
bool TScreen::cursorBlock = false;
int TScreen::screenWidth = 0;
int TScreen::screenHeight = 0;
ushort TScreen::screenMode = smCO80;

void TScreen::setBackend(Backend* backend) {
    backend_ = backend;
    screenMode = hasColors() ? smCO80 : smMono;
    resize();
}

void TScreen::resize() {
    const TPoint size = backend_ != nullptr ? backend_->size() : TPoint{0, 0};
    screenWidth = std::max(size.x, 0);
    screenHeight = std::max(size.y, 0);
    // Every cell is blanked, including those that were already on the screen, so the views have to
    // be drawn again after a resize.
    buffer.assign(static_cast<std::size_t>(screenWidth) * screenHeight, TScreenCell{});
}

void TScreen::setCursor(TPoint where, bool visible, bool block) {
    cursor = where;
    cursorVisible = visible;
    cursorBlock = block;
}

void TScreen::flush() {
    if (backend_ == nullptr) return;
    backend_->flush(buffer.data(), {screenWidth, screenHeight}, cursor, cursorVisible, cursorBlock);
}
