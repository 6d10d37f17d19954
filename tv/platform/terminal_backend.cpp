#include "tv/platform/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/commands.h"
#include "core/cp437.h"
#include "core/system_error.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

// Mouse reports with button tracking (1002) in the SGR form (1006).
constexpr char kMouseOn[] = "\x1B[?1002h\x1B[?1006h";
constexpr char kMouseOff[] = "\x1B[?1006l\x1B[?1002l";

using Clock = std::chrono::steady_clock;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(Clock::now().time_since_epoch()).count();
}

// The end of a wait of timeoutMs (-1: none), and the whole milliseconds left until it, rounded
// up so that a wait never ends early.
Clock::time_point deadlineAfter(int timeoutMs) {
    return timeoutMs < 0 ? Clock::time_point::max()
                         : Clock::now() + std::chrono::milliseconds(timeoutMs);
}

int msLeft(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

// What the signal handlers need, prepared beforehand so that they only write and set modes.
struct SignalState {
    int ttyFd = -1;
    termios shellMode{};
    termios programMode{};
    // Sequences that leave the program's screen (mouse off, normal attributes and cursor,
    // the shell's screen) and come back to it.
    char leave[256] = {};
    std::size_t leaveLength = 0;
    char enter[128] = {};
    std::size_t enterLength = 0;
    // The terminal is in the program's modes (not suspended, not yet given back).
    volatile sig_atomic_t active = 0;
    // Signal handlers tell the event loop through this pipe: 'W' resize, 'C' continued.
    int pipe[2] = {-1, -1};
};
SignalState g;
std::atomic<bool> inUse{false};

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGTERM, SIGHUP};
constexpr int kHandledSignals[] = {SIGWINCH, SIGTSTP, SIGCONT, SIGSEGV, SIGABRT,
                                   SIGBUS,   SIGFPE,  SIGTERM, SIGHUP};
struct sigaction previousActions[NSIG];

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

void notify(char what) {
    const int saved = errno;
    if (write(g.pipe[1], &what, 1) < 0) {
        // The pipe is full: the loop has wake-ups waiting already.
    }
    errno = saved;
}

void leaveTerminal() {
    writeAll(g.ttyFd, g.leave, g.leaveLength);
    tcsetattr(g.ttyFd, TCSADRAIN, &g.shellMode);
}

extern "C" void onResize(int) {
    notify('W');
}

void enterTerminal() {
    tcsetattr(g.ttyFd, TCSADRAIN, &g.programMode);
    writeAll(g.ttyFd, g.enter, g.enterLength);
}

// Set while onStop has the process stopped: the continue is then its business.
volatile sig_atomic_t stopping = 0;

extern "C" void onContinue(int) {
    const int saved = errno;
    if (g.active && !stopping) enterTerminal();
    notify('C');
    errno = saved;
}

extern "C" void onStop(int) {
    const int saved = errno;
    if (g.active) leaveTerminal();
    // Stop for real, with the default action.
    struct sigaction dfl = {}, mine = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    stopping = 1;
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Continued, or never stopped (a stop is ignored in an orphaned process group): take the
    // terminal back either way.
    stopping = 0;
    sigaction(SIGTSTP, &mine, nullptr);
    if (g.active) enterTerminal();
    notify('C');
    errno = saved;
}

extern "C" void onFatal(int sig) {
    if (g.active) leaveTerminal();
    g.active = 0;
    // The previous action (usually the default) ends the program: at once for a raised
    // signal, on the repeated fault for a trap.
    sigaction(sig, &previousActions[sig], nullptr);
    raise(sig);
}

// A program that calls exit() with the back-end still alive gets its terminal back too.
extern "C" void onExit() {
    if (g.active) leaveTerminal();
    g.active = 0;
}

void installHandler(int sig, void (*handler)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // Restart interrupted writes, so that no screen output is lost; poll() still returns.
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, &previousActions[sig]);
}

void append(char* to, std::size_t& length, std::size_t capacity, const char* text) {
    const std::size_t n = std::strlen(text);
    if (length + n >= capacity) return;
    std::memcpy(to + length, text, n);
    length += n;
}

// A string capability of the terminal, "" when it has none.
const char* capability(const char* name) {
    const char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<char*>(-1) ? "" : value;
}

// Why the terminal type `term` cannot carry the screen, judged from its description alone, before
// anything is sent to the terminal: "" when it can. The screen is drawn by moving the cursor, so
// a terminal without cursor addressing (TERM=dumb, a printing terminal) would only scroll
// garbage while the program waited for keys the user cannot aim.
std::string unusableTerminal(const char* term, int fd) {
    TERMINAL* const previous = cur_term;
    int status = 0;
    if (setupterm(term, fd, &status) != OK) {
        set_curterm(previous);
        if (status < 0) return "no terminal descriptions (terminfo) are installed";
        return std::string("unknown terminal type \"") + term + "\"";
    }
    const bool addressable = *capability("cup") != 0 && tigetflag("hc") <= 0;
    del_curterm(cur_term);
    set_curterm(previous);
    if (addressable) return "";
    return std::string("radpack cannot use the terminal type \"") + term +
           "\": it cannot move the cursor";
}

bool utf8Locale() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::create(int inFd, int outFd, std::string& error) {
    if (!isatty(inFd) || !isatty(outFd)) {
        error = "radpack needs a terminal: standard input and output must be one";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == 0) {
        error = "TERM is not set: cannot tell what the terminal understands";
        return nullptr;
    }
    if (inUse.exchange(true)) {
        error = "the terminal is in use by another screen already";
        return nullptr;
    }
    if (error = unusableTerminal(term, outFd); !error.empty()) {
        inUse = false;
        return nullptr;
    }
    // Only the character type: number formats stay the C library's.
    std::setlocale(LC_CTYPE, "");
    if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

    if (g.pipe[0] < 0 && pipe2(g.pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot set up signal handling: ") + std::strerror(errno);
        inUse = false;
        return nullptr;
    }
    g.ttyFd = outFd;
    tcgetattr(outFd, &g.shellMode);

    FILE* out = fdopen(fcntl(outFd, F_DUPFD_CLOEXEC, 0), "w");
    FILE* in = fdopen(fcntl(inFd, F_DUPFD_CLOEXEC, 0), "r");
    // Our handlers go in first, so that ncurses installs none of its own.
    for (int sig : kFatalSignals)
        installHandler(sig, onFatal);
    installHandler(SIGWINCH, onResize);
    installHandler(SIGTSTP, onStop);
    installHandler(SIGCONT, onContinue);
    TSystemError::installBreakHandler();
    static const bool exitHandled = std::atexit(onExit) == 0;
    (void)exitHandled;

    screen* scr = out && in ? newterm(term, out, in) : nullptr;
    if (scr == nullptr) {
        for (int sig : kHandledSignals)
            sigaction(sig, &previousActions[sig], nullptr);
        if (out) std::fclose(out);
        if (in) std::fclose(in);
        error = std::string("unknown terminal type \"") + term + "\"";
        inUse = false;
        return nullptr;
    }
    return std::unique_ptr<TerminalBackend>(new TerminalBackend(inFd, out, in, scr));
}

TerminalBackend::TerminalBackend(int inFd, FILE* out, FILE* in, screen* scr)
    : inFd_(inFd), out_(out), in_(in), screen_(scr) {
    raw();
    noecho();
    nonl();
    // Keys go through our own decoder, read straight from the terminal.
    keypad(stdscr, FALSE);
    // Never cut an update short because keys are waiting: nobody asks ncurses for them.
    typeahead(-1);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    if (has_colors() && start_color() == OK)
        depth_ = COLORS >= 256  ? ColorDepth::palette256
                 : COLORS >= 16 ? ColorDepth::sixteen
                                : ColorDepth::eight;

    tcgetattr(g.ttyFd, &g.programMode);
    g.leaveLength = 0;
    for (const char* part :
         {kMouseOff, capability("sgr0"), capability("cnorm"), capability("rmcup")})
        append(g.leave, g.leaveLength, sizeof g.leave, part);
    g.enterLength = 0;
    for (const char* part : {capability("smcup"), kMouseOn})
        append(g.enter, g.enterLength, sizeof g.enter, part);
    g.active = 1;

    refresh();
    sendRaw(kMouseOn);
    reportedSize_ = size();
}

TerminalBackend::~TerminalBackend() {
    if (!suspended_) {
        sendRaw(kMouseOff);
        endwin();
    }
    g.active = 0;
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
    for (int sig : kHandledSignals)
        sigaction(sig, &previousActions[sig], nullptr);
    inUse = false;
}

void TerminalBackend::sendRaw(const char* sequence) {
    // After a refresh ncurses has written all it had, so this cannot split its output.
    std::fputs(sequence, out_);
    std::fflush(out_);
}

TPoint TerminalBackend::size() const {
    return {COLS, LINES};
}

short TerminalBackend::pairFor(short fg, short bg) {
    short& pair = pairs_[fg * 256 + bg];
    if (pair != 0) return pair;
    if (nextPair_ < COLOR_PAIRS && init_pair(nextPair_, fg, bg) == OK) {
        pair = nextPair_++;
        return pair;
    }
    // Out of pairs (a terminal with few): take one with the right background.
    for (short f = 0; f < 256; ++f)
        if (pairs_[f * 256 + bg] != 0) return pairs_[f * 256 + bg];
    return 0;
}

void TerminalBackend::flush(const TScreenCell* cells, TPoint size, TPoint cursor,
                            bool cursorVisible, bool blockCursor) {
    if (suspended_) return;
    if (!(size == shownSize_)) {
        shown_.assign(static_cast<std::size_t>(size.x) * size.y, TScreenCell{});
        shownSize_ = size;
        clearok(curscr, TRUE);
        // Every cell is sent below: mark them all as different from what is shown.
        for (std::size_t i = 0; i < shown_.size(); ++i)
            shown_[i].ch = ~cells[i].ch;
    }
    const int rows = std::min(size.y, LINES);
    const int cols = std::min(size.x, COLS);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * size.x + x;
            const TScreenCell cell = cells[i];
            if (cell == shown_[i]) continue;
            shown_[i] = cell;
            const CellStyle style = cellStyle(cell.attr, depth_);
            attr_t attrs = A_NORMAL;
            if (style.bold) attrs |= A_BOLD;
            if (style.blink) attrs |= A_BLINK;
            if (style.reverse) attrs |= A_REVERSE;
            if (style.underline) attrs |= A_UNDERLINE;
            const short pair = depth_ == ColorDepth::none ? 0 : pairFor(style.fg, style.bg);
            wchar_t text[2] = {style.hidden ? L' ' : static_cast<wchar_t>(cp437ToUnicode(cell.ch)),
                               0};
            cchar_t c;
            setcchar(&c, text, attrs, pair, nullptr);
            mvadd_wch(y, x, &c);
        }
    }
    const bool showCursor =
        cursorVisible && cursor.x >= 0 && cursor.y >= 0 && cursor.x < cols && cursor.y < rows;
    const int mode = showCursor ? (blockCursor ? 2 : 1) : 0;
    if (mode != cursorMode_) {
        // A terminal without a "very visible" cursor shows the normal one.
        if (curs_set(mode) == ERR && mode == 2) curs_set(1);
        cursorMode_ = mode;
    }
    if (showCursor) move(cursor.y, cursor.x);
    refresh();
}

void TerminalBackend::take(const KeyDecoder::Result& result) {
    if (result.breakHit) TSystemError::ctrlBreakHit = 1;
    queue_.insert(queue_.end(), result.events.begin(), result.events.end());
}

void TerminalBackend::readTerminal() {
    char buffer[4096];
    const ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n > 0) {
        take(decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), nowMs()));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal hung up. Stop reading it and end as a hang-up ends the program.
        terminalGone_ = true;
        raise(SIGHUP);
    }
}

void TerminalBackend::checkSize() {
    winsize ws = {};
    if (ioctl(g.ttyFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
        (ws.ws_col != COLS || ws.ws_row != LINES))
        resizeterm(ws.ws_row, ws.ws_col);
    // ncurses may have noticed a change itself (on resume): compare with what was reported.
    if (size() == reportedSize_) return;
    reportedSize_ = size();
    shownSize_ = {};  // the next flush sends every cell
    queue_.push_back(TEvent::command(cmScreenChanged));
}

void TerminalBackend::handleSignals() {
    char what[64];
    bool continued = false;
    ssize_t n;
    while ((n = read(g.pipe[0], what, sizeof what)) > 0)
        continued = continued || std::memchr(what, 'C', static_cast<std::size_t>(n)) != nullptr;
    if (suspended_) return;  // resume() looks at the size
    checkSize();
    if (continued) {
        // Back from a stop: whatever the shell did, the whole screen is painted again.
        clearok(curscr, TRUE);
        refresh();
    }
}

bool TerminalBackend::pump(int fd, int timeoutMs) {
    const std::int64_t escDeadline = decoder_.deadline();
    if (escDeadline >= 0) {
        const int untilEsc = static_cast<int>(std::max<std::int64_t>(0, escDeadline - nowMs()));
        timeoutMs = timeoutMs < 0 ? untilEsc : std::min(timeoutMs, untilEsc);
    }
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = {g.pipe[0], POLLIN, 0};
    const nfds_t ttyIndex = terminalGone_ ? 3 : count;
    if (!terminalGone_) fds[count++] = {inFd_, POLLIN, 0};
    const nfds_t fdIndex = fd >= 0 ? count : 3;
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};

    if (poll(fds, count, timeoutMs) < 0) return false;  // EINTR: the caller works out the time
    if (fds[0].revents & POLLIN) handleSignals();
    if (ttyIndex < count && fds[ttyIndex].revents != 0) readTerminal();
    if (decoder_.deadline() >= 0 && nowMs() >= decoder_.deadline()) take(decoder_.expire());
    // An error or hang-up counts as ready: the caller's read reports it.
    return fdIndex < count && fds[fdIndex].revents != 0;
}

bool TerminalBackend::getEvent(TEvent& event, int timeoutMs) {
    const Clock::time_point deadline = deadlineAfter(timeoutMs);
    for (bool first = true;; first = false) {
        if (!queue_.empty()) {
            event = queue_.front();
            queue_.pop_front();
            return true;
        }
        const int remaining = msLeft(deadline);
        if (remaining == 0 && !first) return false;
        pump(-1, remaining);
    }
}

Backend::WaitResult TerminalBackend::waitForInput(int fd, int timeoutMs) {
    const Clock::time_point deadline = deadlineAfter(timeoutMs);
    for (bool first = true;; first = false) {
        const int remaining = msLeft(deadline);
        if (remaining == 0 && !first) return WaitResult::timeout;
        if (pump(fd, TSystemError::ctrlBreakHit ? 0 : remaining)) return WaitResult::ready;
        if (TSystemError::ctrlBreakHit) return WaitResult::breakHit;
    }
}

void TerminalBackend::beep() {
    ::beep();
}

void TerminalBackend::suspend() {
    if (suspended_) return;
    sendRaw(kMouseOff);
    endwin();
    g.active = 0;
    suspended_ = true;
}

void TerminalBackend::resume() {
    if (!suspended_) return;
    suspended_ = false;
    g.active = 1;
    clearok(curscr, TRUE);
    refresh();
    sendRaw(kMouseOn);
    checkSize();
}
