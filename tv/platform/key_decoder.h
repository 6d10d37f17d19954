// Turns the bytes a terminal sends into key and mouse events carrying DOS key codes. It does
// no terminal I/O: the back-end reads the terminal and says what time it is, so every path can
// be proved byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/event.h"

class KeyDecoder {
  public:
    // How long an ESC waits for the rest of a sequence, or for the key it turns into an Alt key.
    static constexpr int escDelayMs = 20;
    // Two presses of the same button at the same cell within this time make a double click.
    static constexpr int doubleClickMs = 300;

    struct Result {
        std::vector<TEvent> events;
        // The break key (Ctrl-C) was typed. It yields no event.
        bool breakHit = false;
    };

    // Decodes `bytes`, read at `nowMs` on a monotonic millisecond clock. A sequence cut off at
    // the end waits for more bytes or for deadline(); bytes that waited past it are decoded
    // first, as expire() would.
    Result feed(std::string_view bytes, std::int64_t nowMs);
    // While bytes of an unfinished sequence wait: the time from which expire() is due; else -1.
    std::int64_t deadline() const { return deadline_; }
    // No more bytes came in time: the waiting ones are decoded as they stand (a lone ESC is
    // kbEsc, ESC and a letter an Alt key); the rest of a cut-off sequence is dropped.
    Result expire();

  private:
    void decodePending(bool atEnd, Result& out);
    std::size_t decodeOne(std::string_view s, bool atEnd, Result& out);
    std::size_t decodeEscape(std::string_view s, bool atEnd, int mods, Result& out);
    std::size_t decodeCsi(std::string_view s, bool atEnd, int mods, Result& out);
    std::size_t decodeSs3(std::string_view s, bool atEnd, int mods, Result& out);
    void mouse(int code, int x, int y, bool release, Result& out);

    std::string pending_;
    std::int64_t deadline_ = -1;
    std::int64_t now_ = 0;
    // Mouse state: the buttons held, and the last press for double-click detection.
    uchar buttons_ = 0;
    uchar lastDownButtons_ = 0;
    TPoint lastDownWhere_;
    std::int64_t lastDownTime_ = 0;
    bool lastDownWasDouble_ = false;
};
