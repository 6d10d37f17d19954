#include "link_dialog/clone_radio.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "tv/screen.h"

namespace {
// The parts of the dialog that draw paints when they are marked.
constexpr uchar kVersionLine = 0x01;
constexpr uchar kTotalLine = 0x02;
constexpr uchar kProgressBar = 0x04;
constexpr uchar kStatusLine = 0x08;
constexpr uchar kProblemLines = 0x10;  // why the port cannot be used, when it cannot
constexpr uchar kTraceLines = 0x20;    // where the trace went, once the transfer has ended
constexpr uchar kWholeDialog = 0x80;

constexpr int kLineWidth = 48;
constexpr int kBarIndent = 2;

constexpr int kVersionRow = 2;
constexpr int kTotalRow = 3;
constexpr int kBarRow = 5;
// The port's problem takes the rows between the total and the status line, the bar's among
// them: with a port that cannot be used nothing moves.
constexpr int kProblemFirstRow = 4;
constexpr int kProblemRows = 3;
constexpr int kStatusRow = 7;
// With a trace the dialog is two rows taller; they stay blank until the transfer ends.
constexpr int kTraceFirstRow = 8;
constexpr int kTraceRows = 2;
constexpr int kHeight = 9;

// Colour entries of the dialog's palette.
constexpr ushort kStatusColor = 4;
constexpr ushort kLineColor = 6;
constexpr ushort kTextColor = 7;

// `text` in lines of at most `width` columns, broken between words; a word longer than a line
// (a device path) is broken where the line is full.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + ' ' + word;
        if (longer.size() <= width) {
            line = longer;
            continue;
        }
        if (word.size() <= width) {
            lines.push_back(line);
            line = word;
            continue;
        }
        for (line = longer; line.size() > width; line.erase(0, width))
            lines.push_back(line.substr(0, width));
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A path in the home directory as the user would type it.
std::string homeShortened(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return path;
    std::string prefix = home;
    if (prefix.back() != '/') prefix += '/';
    return path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}
}  // namespace

CloneRadio::CloneRadio(char version, uchar* first, uchar* second, short firstCount,
                       short secondCount, const SerialDevice& device, Boolean sending,
                       TickSource& clock, TransferTrace* trace)
    : TDialog(TRect(0, 0, 50, kHeight + (trace ? kTraceRows : 0)),
              sending ? "Send to Radio" : "Receive from Radio") {
    options |= ofCentered;
    flags = wfMove;
    helpCtx = sending ? hcSendToRadio : hcReceiveFromRadio;
    CloneDisplay& display = *this;
    LineWaiter& waiter = *this;
    session_ =
        std::make_unique<CloneSession>(version, first, second, firstCount, secondCount, device,
                                       sending, display, waiter, clock, userBreak(), trace);
    status_ = cloneStatusText(session_->state());
    changes_ = kWholeDialog | kVersionLine | kStatusLine;
    if (sending) changes_ |= kTotalLine;
    if (!session_->port().problem().empty()) changes_ |= kProblemLines;
}

CloneRadio::~CloneRadio() = default;

void CloneRadio::get_counts(short& first, short& second) const {
    session_->get_counts(first, second);
}

void CloneRadio::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        TEvent e = TEvent::command(event.keyDown.keyCode == kbEsc ? cmCancel : cmDefault);
        putEvent(e);
        clearEvent(event);
        return;
    }
    if (event.what == evCommand &&
        (event.message.command == cmCancel || event.message.command == cmDefault)) {
        const ushort end =
            event.message.command == cmCancel ? session_->onCancel() : session_->onDefault();
        clearEvent(event);
        if (end != 0) endModal(end);
        return;
    }
    TDialog::handleEvent(event);
}

void CloneRadio::draw() {
    if (!getState(sfExposed)) return;
    // The dialog's own paints mark what changed; the framework's come with nothing marked and
    // get everything that has been shown so far.
    const bool ownPaint = changes_ != 0;
    const uchar parts = ownPaint ? changes_ : kWholeDialog | painted_;
    changes_ = 0;
    painted_ |= parts & ~kWholeDialog;
    unflushed_ = true;

    if (parts & kWholeDialog) {
        TDialog::draw();
        if (ownPaint) {
            // The first paint starts a receive, or arms a send.
            TEvent e = TEvent::command(cmDefault);
            putEvent(e);
        }
    }
    if (parts & kVersionLine)
        paintLine(kVersionRow, std::string("Version: ") + session_->version(), getColor(kLineColor),
                  getColor(kTextColor));
    if (parts & kTotalLine)
        paintLine(kTotalRow, "Total Bytes: " + std::to_string(session_->total()),
                  getColor(kLineColor), getColor(kTextColor));
    if (parts & kProgressBar) paintBar();
    if (parts & kProblemLines) paintProblem();
    if (parts & kTraceLines) paintTrace();
    if (parts & kStatusLine)
        paintLine(kStatusRow, status_, getColor(kStatusColor), getColor(kStatusColor));
}

void CloneRadio::paintLine(int row, const std::string& text, ushort lineColor, ushort textColor) {
    TDrawBuffer b;
    b.moveChar(0, ' ', lineColor, kLineWidth);
    const int length = static_cast<int>(text.size());
    b.moveStr(length < kLineWidth ? (kLineWidth - length) / 2 : 0, text, textColor, kLineWidth);
    writeLine(1, row, kLineWidth, 1, b);
}

void CloneRadio::paintBar() {
    if (session_->total() == 0 || !session_->port().problem().empty()) return;
    const int filled = progressCells(session_->progress(), session_->total());
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(kLineColor), kLineWidth);
    b.moveChar(kBarIndent, '\xDB', getColor(kTextColor), filled);
    b.moveChar(kBarIndent + filled, '\xB0', getColor(kTextColor), kBarCells - filled);
    writeLine(1, kBarRow, kLineWidth, 1, b);
}

void CloneRadio::paintProblem() {
    std::vector<std::string> lines = wrap(session_->port().problem(), kLineWidth);
    lines.resize(std::min<std::size_t>(lines.size(), kProblemRows));
    // One line sits in the middle of the rows, more fill them from the top.
    const int first = kProblemFirstRow + (lines.size() == 1 ? 1 : 0);
    for (int row = kProblemFirstRow; row < kProblemFirstRow + kProblemRows; ++row) {
        const int i = row - first;
        const bool used = i >= 0 && i < static_cast<int>(lines.size());
        paintLine(row, used ? lines[i] : std::string(), getColor(kLineColor), getColor(kTextColor));
    }
}

void CloneRadio::paintTrace() {
    const TransferTrace* trace = session_->trace();
    if (trace == nullptr || !trace->finished()) return;
    std::vector<std::string> lines;
    if (trace->problem().empty()) {
        // A path too long for the lines keeps its end, the file's own name.
        std::string path = homeShortened(trace->path());
        const std::size_t room = kTraceRows * kLineWidth - 10;
        if (path.size() > room) path = "..." + path.substr(path.size() - room);
        lines = wrap("Trace: " + path, kLineWidth);
    } else {
        std::string text = trace->problem();
        text[0] = static_cast<char>(std::toupper(static_cast<uchar>(text[0])));
        lines = wrap(text, kLineWidth);
        if (lines.size() > kTraceRows) {
            lines.resize(kTraceRows);
            lines.back() = lines.back().substr(0, kLineWidth - 3) + "...";
        }
    }
    for (int i = 0; i < kTraceRows; ++i)
        paintLine(kTraceFirstRow + i, i < static_cast<int>(lines.size()) ? lines[i] : "",
                  getColor(kLineColor), getColor(kTextColor));
}

void CloneRadio::repaint(uchar parts) {
    changes_ |= parts;
    drawView();
}

void CloneRadio::showStatus(const char* text) {
    status_ = text;
    // A port can also fail during the transfer (an adapter pulled out).
    uchar parts = session_->port().problem().empty() ? kStatusLine : kStatusLine | kProblemLines;
    // The end text comes once the trace is written.
    if (session_->trace() != nullptr && session_->trace()->finished()) parts |= kTraceLines;
    repaint(parts);
}

void CloneRadio::showVersion(char) {
    repaint(kVersionLine);
}

void CloneRadio::showTotal(int) {
    repaint(kTotalLine);
}

void CloneRadio::showProgress(int) {
    repaint(kProgressBar);
}

WaitResult CloneRadio::wait(int fd, int ms) {
    if (unflushed_) {
        TScreen::flush();
        unflushed_ = false;
    }
    switch (TScreen::backend()->waitForInput(fd, ms)) {
        case Backend::WaitResult::ready:
            return WaitResult::ready;
        case Backend::WaitResult::breakHit:
            return WaitResult::breakHit;
        case Backend::WaitResult::timeout:
            break;
    }
    return WaitResult::timeout;
}
