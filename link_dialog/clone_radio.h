// CloneRadio: the modal dialog that sends a pack's two memory images to the radio or receives
// them from it, and shows the transfer as it goes: the client and pack file it is for and the
// device the port stands for, then the version line, the total line, a 44-cell progress bar and
// a status line; after a time-out, what was tried and what to check below it. The exchange
// itself is CloneSession's; the dialog is its screen, and its waits go through the screen's
// back-end so the break key is seen while the radio thinks.
//
//     const SerialDevice com1 = devices.comPort(1);  // the program's DeviceConfig
//     CloneRadio* d = new CloneRadio('1', first, second, 0, 0, com1, False, biosTickSource());
//     if (TProgram::deskTop->execView(d) == cmOK) d->get_counts(firstCount, secondCount);
//     destroy(d);  // closes the port
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "help/help_contexts.h"
#include "link/clone_session.h"
#include "tv/dialog.h"

class CloneRadio : public TDialog, private CloneDisplay, private LineWaiter {
  public:
    // first and second are the image buffers (at least 2048 and 6144 bytes); when sending,
    // firstCount and secondCount say how much of each goes. Opens `device` and throws away
    // whatever was waiting on it; the time limits run on `clock`. With a `trace` the transfer
    // is recorded in it, and the dialog has two more lines, which say at the end where the
    // trace was written (or why it could not be). `record` is the client record the transfer
    // is for, named on the first line.
    CloneRadio(char version, uchar* first, uchar* second, short firstCount, short secondCount,
               const SerialDevice& device, Boolean sending, TickSource& clock,
               TransferTrace* trace = nullptr, const TransferRecord& record = {});
    // Closes the port.
    ~CloneRadio() override;

    // Paints the parts that changed. A repaint the framework asks for (moved, uncovered)
    // paints the whole dialog again.
    void draw() override;
    // Esc stops (or, after a transfer, closes); any other key starts the send or closes after
    // a transfer. A receive starts by itself once the dialog is on screen.
    void handleEvent(TEvent& event) override;

    // After a receive that ended with cmOK: the bytes stored into each image.
    void get_counts(short& first, short& second) const;
    // The port, opened by the constructor: whether it can be used, and why not.
    const serial& port() const { return session_->port(); }

  private:
    // CloneDisplay: each marks its part for painting and paints it at once.
    void showStatus(const char* text) override;
    void showVersion(char version) override;
    void showTotal(int total) override;
    void showProgress(int progress) override;
    // LineWaiter: shows what the transfer painted, then sleeps in the back-end.
    WaitResult wait(int fd, int ms) override;

    void repaint(uchar parts);
    void paintLine(int row, const std::string& text, ushort lineColor, ushort textColor);
    void paintText(int row, const std::string& text);
    void paintBar();
    void paintProblem();
    void paintHint();
    void paintTrace();
    // After a time-out: the lines of the hint, with the dialog grown to hold them.
    void showHint();

    std::unique_ptr<CloneSession> session_;
    std::string recordLine_;  // the client and the pack file
    std::string deviceLine_;
    std::vector<std::string> hint_;
    uchar changes_ = 0;  // parts to paint next
    uchar painted_ = 0;  // parts painted so far, for a repaint of the whole dialog
    std::string status_;
    bool unflushed_ = false;  // painted since the screen was last shown
};
