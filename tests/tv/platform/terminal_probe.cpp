// A small program on the terminal back-end for the end-to-end test: it draws a double-line box
// with a coloured title and lists every event it gets, numbered, until Alt-X (Alt-E calls
// exit() instead).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/keys.h"
#include "core/system_error.h"
#include "tv/platform/terminal_backend.h"

namespace {

// Each round of run() redraws the whole screen and then waits for one event; what it logs shows up
// at the next draw(). The back-end is held by reference and must outlive the probe.
class Probe {
  public:
    explicit Probe(Backend& backend) : backend_(backend) {}

    int run() {
        // Logged before the first draw, so an 80x25 colour terminal shows "#1 start 80x25 colors".
        log(std::string("start ") + sizeText() + (backend_.hasColors() ? " colors" : " mono"));
        for (;;) {
            draw();
            TEvent e;
            // The limit of 100 ms keeps draw() running without events, so a break is shown soon
            // after it comes.
            if (!backend_.getEvent(e, 100)) continue;
            char line[64];
            if (e.what == evKeyDown) {
                // F1 without modifiers gives "key 3B00 0000": key code, then modifier state.
                std::snprintf(line, sizeof line, "key %04X %04X", e.keyDown.keyCode,
                              e.keyDown.controlKeyState);
            } else if (e.what & evMouse) {
                const char* kind = e.what == evMouseDown ? "down"
                                   : e.what == evMouseUp ? "up"
                                                         : "move";
                std::snprintf(line, sizeof line, "mouse %s %d,%d %d %d", kind, e.mouse.where.x,
                              e.mouse.where.y, e.mouse.buttons, e.mouse.eventFlags);
            } else if (e.what == evCommand && e.message.command == cmScreenChanged) {
                std::snprintf(line, sizeof line, "size %s", sizeText().c_str());
            } else {
                // Other events use up no number, so the numbers the end-to-end test counts on stay
                // in step.
                continue;
            }
            log(line);
            if (e.what == evKeyDown && e.keyDown.keyCode == kbAltX) return 0;
            // Alt-E leaves without destroying the back-end, as a start-up check may.
            if (e.what == evKeyDown && e.keyDown.keyCode == kbAltE) std::exit(3);
        }
    }

  private:
    // Asks the back-end, since size_ is unset before the first draw and out of date when a resize
    // is reported.
    std::string sizeText() const {
        const TPoint s = backend_.size();
        return std::to_string(s.x) + "x" + std::to_string(s.y);
    }

    // The count runs on while only the last ten lines stay: after 12 entries #3 to #12 are left,
    // which fit the box's 11 inner rows.
    void log(const std::string& text) {
        lines_.push_back("#" + std::to_string(++count_) + " " + text);
        if (lines_.size() > 10) lines_.pop_front();
    }

    // Cells past the right or bottom edge are dropped, so a small window is no problem;
    // coordinates must not be negative. At width 80, {5, 2} is cell 165.
    void put(TPoint at, uchar ch, uchar attr) {
        if (at.x < size_.x && at.y < size_.y) cells_[at.y * size_.x + at.x] = {ch, attr};
    }

    void text(TPoint at, const std::string& s, uchar attr) {
        for (char c : s)
            put(at, static_cast<uchar>(c), attr), ++at.x;
    }

    // size_ and cells_ are renewed together before any put(), which uses both for its index.
    void draw() {
        size_ = backend_.size();
        cells_.assign(static_cast<std::size_t>(size_.x) * size_.y, TScreenCell{' ', 0x07});
        // The break key also arrives between events: show it at once.
        if (TSystemError::ctrlBreakHit.exchange(0)) log("break");
        const int left = 2, top = 1, right = 45, bottom = 13;
        for (int x = left + 1; x < right; ++x)
            put({x, top}, 0xCD, 0x1F), put({x, bottom}, 0xCD, 0x1F);
        for (int y = top + 1; y < bottom; ++y) {
            put({left, y}, 0xBA, 0x1F);
            put({right, y}, 0xBA, 0x1F);
            for (int x = left + 1; x < right; ++x)
                put({x, y}, ' ', 0x1F);
        }
        put({left, top}, 0xC9, 0x1F);
        put({right, top}, 0xBB, 0x1F);
        put({left, bottom}, 0xC8, 0x1F);
        put({right, bottom}, 0xBC, 0x1F);
        // Has to follow the loop for the top edge, which would overwrite it.
        text({left + 18, top}, " Probe ", 0x1E);
        int y = top + 1;
        for (const std::string& line : lines_)
            text({left + 2, y++}, line, 0x1F);
        backend_.flush(cells_.data(), size_, {0, size_.y - 1}, false, false);
    }

    Backend& backend_;
    TPoint size_;
    std::vector<TScreenCell> cells_;
    std::deque<std::string> lines_;
    int count_ = 0;
};

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<TerminalBackend> backend =
        TerminalBackend::create(STDIN_FILENO, STDOUT_FILENO, error);
    if (!backend) {
        std::fprintf(stderr, "terminal_probe: %s\n", error.c_str());
        return 2;
    }
    // The back-end is destroyed after run() returns, before the process ends with its result.
    return Probe(*backend).run();
}
