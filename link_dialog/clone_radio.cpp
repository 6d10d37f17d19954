#include "link_dialog/clone_radio.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/path_text.h"
#include "tv/screen.h"

namespace {
// The parts of the dialog that draw paints when they are marked.
constexpr uchar kVersionLine = 0x01;
constexpr uchar kTotalLine = 0x02;
constexpr uchar kProgressBar = 0x04;
constexpr uchar kStatusLine = 0x08;
constexpr uchar kProblemLines = 0x10;  // why the port cannot be used, when it cannot
constexpr uchar kTraceLines = 0x20;    // where the trace went, once the transfer has ended
constexpr uchar kRecordLines = 0x40;   // the client, the pack file and the device
constexpr uchar kWholeDialog = 0x80;
// The hint after a time-out is painted with the status line.

constexpr int kLineWidth = 48;
// Texts of their own (a path, a reason) keep a column free at each side of the line.
constexpr int kTextWidth = kLineWidth - 2;
constexpr int kBarIndent = 2;

// Who the transfer is for, on the rows above the Part's lines.
constexpr int kRecordRow = 1;
constexpr int kDeviceRow = 2;
constexpr int kVersionRow = 4;
constexpr int kTotalRow = 5;
constexpr int kBarRow = 7;
// The port's problem takes the rows between the total and the status line, the bar's among
// them: with a port that cannot be used nothing moves.
constexpr int kProblemFirstRow = 6;
constexpr int kProblemRows = 3;
constexpr int kStatusRow = 9;
// Below the status line: the hint after a time-out (the dialog grows to hold it), then, with a
// trace, two rows that stay blank until the transfer ends.
constexpr int kTraceRows = 2;
constexpr int kHeight = 11;

// Colour entries of the dialog's palette.
constexpr ushort kStatusColor = 4;
constexpr ushort kLineColor = 6;
constexpr ushort kTextColor = 7;

// A path in the home directory as the user would type it.
std::string homeShortened(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return path;
    std::string prefix = home;
    if (prefix.back() != '/') prefix += '/';
    return path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}

// "Harbour Master - V100001.E2M": the client and the pack file's name.
std::string recordText(const TransferRecord& record) {
    const std::string file = std::filesystem::path(record.packFile).filename().string();
    std::string line = record.client;
    if (!line.empty() && !file.empty()) line += " - ";
    return line + shortened_path(file, kTextWidth - std::min<std::size_t>(line.size(), 30));
}

// The device within a line: "COM1 (/dev/ttyUSB0)", its path shortened from the left.
std::string deviceText(const SerialDevice& device) {
    if (device.name.empty()) return shortened_path(device.path, kTextWidth);
    const std::size_t room = kTextWidth - std::min<std::size_t>(device.name.size() + 3, 30);
    return device.name + " (" + shortened_path(device.path, room) + ")";
}
}  // namespace

CloneRadio::CloneRadio(char version, uchar* first, uchar* second, short firstCount,
                       short secondCount, const SerialDevice& device, Boolean sending,
                       TickSource& clock, TransferTrace* trace, const TransferRecord& record)
    : TDialog(TRect(0, 0, 50, kHeight + (trace ? kTraceRows : 0)),
              sending ? "Send to Radio" : "Receive from Radio"),
      recordLine_(recordText(record)),
      deviceLine_(deviceText(device)) {
    options |= ofCentered;
    flags = wfMove;
    helpCtx = sending ? hcSendToRadio : hcReceiveFromRadio;
    CloneDisplay& display = *this;
    LineWaiter& waiter = *this;
    session_ =
        std::make_unique<CloneSession>(version, first, second, firstCount, secondCount, device,
                                       sending, display, waiter, clock, userBreak(), trace);
    status_ = cloneStatusText(session_->state());
    changes_ = kWholeDialog | kRecordLines | kVersionLine | kStatusLine;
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
    if (parts & kRecordLines) {
        paintText(kRecordRow, recordLine_);
        paintText(kDeviceRow, deviceLine_);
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
    if (parts & kStatusLine) {
        paintLine(kStatusRow, status_, getColor(kStatusColor), getColor(kStatusColor));
        paintHint();
    }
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

void CloneRadio::paintText(int row, const std::string& text) {
    paintLine(row, text, getColor(kLineColor), getColor(kTextColor));
}

void CloneRadio::paintProblem() {
    std::vector<std::string> lines = broken_path(session_->port().problem(), kTextWidth);
    lines.resize(std::min<std::size_t>(lines.size(), kProblemRows));
    // One line sits in the middle of the rows, more fill them from the top.
    const int first = kProblemFirstRow + (lines.size() == 1 ? 1 : 0);
    for (int row = kProblemFirstRow; row < kProblemFirstRow + kProblemRows; ++row) {
        const int i = row - first;
        paintText(row, i >= 0 && i < static_cast<int>(lines.size()) ? lines[i] : std::string());
    }
}

void CloneRadio::paintHint() {
    for (std::size_t i = 0; i < hint_.size(); ++i)
        paintText(kStatusRow + 1 + static_cast<int>(i), hint_[i]);
}

void CloneRadio::paintTrace() {
    const TransferTrace* trace = session_->trace();
    if (trace == nullptr || !trace->finished()) return;
    std::vector<std::string> lines;
    if (trace->problem().empty()) {
        // Broken after a "/"; a path too long for the lines loses folders from its start until
        // it fits, so the file's own name is always shown whole.
        const std::string label = "Trace: ";
        const std::string path = homeShortened(trace->path());
        for (std::size_t room = kTraceRows * kTextWidth - label.size(); room > 0; --room) {
            lines = broken_path(label + shortened_path(path, room), kTextWidth);
            if (lines.size() <= kTraceRows) break;
        }
    } else {
        std::string text = trace->problem();
        text[0] = static_cast<char>(std::toupper(static_cast<uchar>(text[0])));
        lines = broken_path(text, kTextWidth);
    }
    if (lines.size() > kTraceRows) {
        lines.resize(kTraceRows);
        lines.back() = lines.back().substr(0, kTextWidth - 3) + "...";
    }
    const int first = kStatusRow + 1 + static_cast<int>(hint_.size());
    for (int i = 0; i < kTraceRows; ++i)
        paintText(first + i, i < static_cast<int>(lines.size()) ? lines[i] : "");
}

void CloneRadio::showHint() {
    const CloneTimeoutHint hint = timeout_hint(*session_);
    if (hint.tried.empty() || !hint_.empty()) return;
    for (const std::string& part : {hint.tried, hint.check})
        for (std::string& line : broken_path(part, kTextWidth))
            hint_.push_back(std::move(line));
    // Taller by the hint's rows, still centred as far as the desktop has room.
    TRect r = getBounds();
    const int rows = static_cast<int>(hint_.size());
    r.a.y -= rows / 2;
    r.b.y += rows - rows / 2;
    if (owner != nullptr && r.b.y > owner->size.y) r.move(0, owner->size.y - r.b.y);
    if (r.a.y < 0) r.move(0, -r.a.y);
    changeBounds(r);
    if (owner != nullptr) owner->drawView();
}

void CloneRadio::repaint(uchar parts) {
    changes_ |= parts;
    drawView();
}

void CloneRadio::showStatus(const char* text) {
    status_ = text;
    showHint();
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
