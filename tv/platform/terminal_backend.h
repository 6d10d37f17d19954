// The back-end for users: ncursesw draws the cells on the terminal, our own decoder reads keys
// and mouse reports from it, and signals (resize, suspend, crash) are handled so that the
// terminal is always given back in a usable state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tv/platform/backend.h"
#include "tv/platform/key_decoder.h"
#include "tv/platform/terminal_colors.h"

struct screen;  // ncurses' SCREEN

class TerminalBackend : public Backend {
  public:
    // Takes over the terminal that `inFd` reads and `outFd` writes (normally standard input
    // and output). Null, with the reason in `error`, when they are not a terminal, TERM names
    // no known terminal or one that cannot move the cursor (nothing is then sent to it), or
    // another TerminalBackend holds the terminal already.
    static std::unique_ptr<TerminalBackend> create(int inFd, int outFd, std::string& error);
    // Gives the terminal back as it was.
    ~TerminalBackend() override;

    TPoint size() const override;
    bool hasColors() const override { return depth_ != ColorDepth::none; }
    void flush(const TScreenCell* cells, TPoint size, TPoint cursor, bool cursorVisible,
               bool blockCursor) override;
    bool getEvent(TEvent& event, int timeoutMs) override;
    WaitResult waitForInput(int fd, int timeoutMs) override;
    void beep() override;
    void suspend() override;
    void resume() override;

  private:
    TerminalBackend(int inFd, FILE* out, FILE* in, screen* scr);
    // Waits at most timeoutMs (-1: no limit; shortened to the ESC deadline) for the terminal,
    // a signal or `fd`, and takes in what came. True when `fd` is ready.
    bool pump(int fd, int timeoutMs);
    void readTerminal();
    void take(const KeyDecoder::Result& result);
    void handleSignals();
    void checkSize();
    // Writes a sequence ncurses knows nothing of (the mouse modes).
    void sendRaw(const char* sequence);
    short pairFor(short fg, short bg);

    int inFd_;
    FILE* out_;
    FILE* in_;
    screen* screen_;
    ColorDepth depth_ = ColorDepth::none;
    KeyDecoder decoder_;
    std::deque<TEvent> queue_;
    bool terminalGone_ = false;
    bool suspended_ = false;
    // What the terminal shows, to send only the cells that changed.
    std::vector<TScreenCell> shown_;
    TPoint shownSize_;
    // The size the program was last told of.
    TPoint reportedSize_;
    int cursorMode_ = -1;
    // Colour pairs are set up as cells need them: pairs_[fg * 256 + bg], 0 while not set up.
    std::vector<short> pairs_ = std::vector<short>(256 * 256);
    short nextPair_ = 1;
};
