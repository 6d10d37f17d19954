// The screen the views draw into: the cell buffer, its size (always the back-end's), the
// cursor, and the screen mode bookkeeping. The buffer is handed to the back-end once per pass
// of the event loop, so a burst of drawing shows as one change.
#pragma once

#include <vector>

#include "core/geometry.h"
#include "core/types.h"
#include "tv/platform/backend.h"
#include "tv/platform/screen_cell.h"

// Screen modes. A terminal cannot change its font: the 8x8-font bit (43/50 lines) is kept as
// a setting only, and the size is always the terminal's.
constexpr ushort smBW80 = 0x0002;
constexpr ushort smCO80 = 0x0003;
constexpr ushort smMono = 0x0007;
constexpr ushort smFont8x8 = 0x0100;

class TScreen {
  public:
    // Installs the back-end the program runs on (before the application is built; null
    // detaches it) and takes its size.
    static void setBackend(Backend* backend);
    static Backend* backend() { return backend_; }
    static bool hasColors() { return backend_ != nullptr && backend_->hasColors(); }

    // Takes the back-end's current size; the buffer is cleared to blanks.
    static void resize();
    // Shows the buffer and the cursor.
    static void flush();

    static TScreenCell& cell(int x, int y) { return buffer[y * screenWidth + x]; }
    static void setCursor(TPoint where, bool visible, bool block);

    static int screenWidth;
    static int screenHeight;
    static ushort screenMode;

  private:
    static Backend* backend_;
    static std::vector<TScreenCell> buffer;
    static TPoint cursor;
    static bool cursorVisible;
    static bool cursorBlock;
};
