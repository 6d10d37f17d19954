// The clone transfer with the radio, independent of any screen: the header offer, the
// stop-and-wait data packets, the closing c, the time limits in BIOS ticks, and the state the
// transfer dialog shows. The dialog (or a command-line tool) supplies the device, a CloneDisplay
// to paint on, a LineWaiter to sleep in while the radio thinks and the clock of the limits.
//
// Driving it, as the transfer dialog does: construct it (this opens and drains the port), paint
// everything once (title, version line, total line when sending, status line), then feed it the
// dialog's two commands: Esc becomes onCancel(), any other key and the first paint become
// onDefault(). Each returns 0 while the dialog stays open, else the command it closes with
// (cmOK after a complete transfer, cmCancel otherwise). A transfer runs to its end inside one
// onDefault(), painting through the display as it goes.
#pragma once

#include <memory>
#include <string>

#include "core/types.h"
#include "link/break_source.h"
#include "link/line_waiter.h"
#include "link/serial.h"
#include "link/tick_source.h"
#include "link/transfer_trace.h"

// States and results. They share the code space of the byte results: a finished transfer
// leaves its last code (a byte, a time-out, an abort or an overflow) as the state.
constexpr ushort csSendReady = 0xFF53;
constexpr ushort csSendArmed = 0xFF74;
constexpr ushort csWaitRadio = 0xFF52;
constexpr ushort csChecking = 0xFF57;
constexpr ushort csTransferring = 0xFF46;
constexpr ushort csComplete = 0x0063;
constexpr ushort csIncompatible = 0x0069;
constexpr ushort csAborted = 0xFF41;
constexpr ushort csTimedOut = 0xFF54;
constexpr ushort csIdle = 0x0000;

// Byte results besides a received byte (and kSerialOverflow from the port).
constexpr ushort kCloneTimeout = 0xFF54;
constexpr ushort kCloneAbort = 0xFF41;
// The serial device went away during the transfer (an adapter unplugged): the transfer ends at
// once, as nothing more can come.
constexpr ushort kCloneDeviceRemoved = 0xFF44;
// The radio answered the header or a data packet with c, the sender's own closing byte: an
// unrecognised response, and never the success that the state csComplete (also c) would mean.
constexpr ushort kCloneAnsweredComplete = 0xFF63;

// The protocol bytes.
constexpr uchar kPacketHeader = 'h';
constexpr uchar kPacketFirst = 'd';
constexpr uchar kPacketSecond = 'f';
constexpr uchar kAnswerAccept = 'a';
constexpr uchar kAnswerIncompatible = 'i';
constexpr uchar kTransferComplete = 'c';

constexpr int kPacketSize = 17;  // type byte and 16 payload bytes
constexpr int kPayloadSize = 16;
constexpr int kFirstImageSize = 2048;
constexpr int kSecondImageSize = 6144;

// Time limits in BIOS ticks.
constexpr unsigned kSendByteTicks = 2;
constexpr unsigned kGetByteTicks = 40;
constexpr unsigned kHeaderWaitTicks = 200;

constexpr int kBarCells = 44;

// The status line's text for a state (csSendArmed keeps the text of csSendReady). A state of
// csIdle is painted only when a transfer ended on a received 0x00, so it reads as unrecognised.
const char* cloneStatusText(ushort state);
// Filled cells of the 44-cell progress bar: progress / (total / 44), at most 44. A total below 44
// (no whole byte to a cell) fills in proportion instead; a total of 0 fills nothing (the bar is
// not painted at all then).
int progressCells(int progress, int total);

// The client record a transfer is for, as the transfer dialog names it: the client's name and
// the record's pack file (the transfer's trace is named after the file).
struct TransferRecord {
    std::string client;
    std::string packFile;
};

// A device as messages name it: "COM1 (/dev/ttyUSB0)", or the path alone for a device the user
// named by its path.
std::string device_text(const SerialDevice& device);

class CloneDisplay {
  public:
    virtual ~CloneDisplay() = default;
    // The status line now reads `text`.
    virtual void showStatus(const char* text) = 0;
    // A good header arrived from the radio: its version character and announced total.
    virtual void showVersion(char version) = 0;
    virtual void showTotal(int total) = 0;
    // `progress` bytes have moved (total(): the bar's scale).
    virtual void showProgress(int progress) = 0;
};

class CloneSession {
  public:
    // first and second point at image buffers of at least kFirstImageSize and kSecondImageSize
    // bytes; when sending, firstCount and secondCount (at most those sizes) say how much of
    // each to send. Opens `device` and drains stale bytes. With a `trace`, the transfer records
    // into it and finishes it (writing its file) just before the end text is shown. A break that
    // `breaks` tells of while the engine waits for the radio ends the transfer as aborted.
    CloneSession(char version, uchar* first, uchar* second, short firstCount, short secondCount,
                 const SerialDevice& device, Boolean sending, CloneDisplay& display,
                 LineWaiter& waiter, TickSource& clock, BreakSource& breaks,
                 TransferTrace* trace = nullptr);
    ~CloneSession();
    CloneSession(const CloneSession&) = delete;
    CloneSession& operator=(const CloneSession&) = delete;

    // Esc: ends the dialog (returns cmCancel, or cmOK after success) or shows the aborted text
    // and returns 0.
    ushort onCancel();
    // Any other key, and the first paint: starts the receive, arms or starts the send, or ends
    // the dialog after a transfer. Returns 0 or the closing command.
    ushort onDefault();

    // A whole send or receive; each leaves its result in state() and paints the status line.
    void send_data();
    void rec_data();

    // The 17 bytes of a packet, then the answer; or the code of the first byte that failed.
    ushort send_buffer(const uchar* packet);
    // 0 when c went out, kCloneTimeout when it could not within 2 ticks, kCloneDeviceRemoved
    // when the device has gone.
    ushort send_byte(uchar c);
    // A byte, or kCloneTimeout (40 ticks), kCloneAbort (Ctrl-Break), kSerialOverflow or
    // kCloneDeviceRemoved.
    ushort get_byte();
    // 16 payload bytes into dest: kAnswerAccept, or the code that stopped it (the bytes before
    // it stay stored).
    ushort get_buffer(uchar* dest);
    // After a receive: the bytes stored into each image (multiples of 16).
    void get_counts(short& first, short& second) const;

    ushort state() const { return state_; }
    Boolean sending() const { return sending_; }
    // The protocol version; after a good header from the radio, the radio's version character.
    char version() const { return version_; }
    // The byte count of the total line and the bar's scale; progress() is the bar's position.
    int total() const { return total_; }
    int progress() const { return progress_; }
    // The port, for the reason it could not be used (port().problem()).
    const serial& port() const { return *port_; }
    // The device the port stands for.
    const SerialDevice& device() const { return device_; }
    // How often the header was offered (a send), and whether a byte could not be sent in time
    // (the radio's CTS off, or the device taking nothing).
    int headerOffers() const { return offers_; }
    bool sendStalled() const { return stalled_; }
    // Whether the header went through: accepted by the radio (a send) or received (a receive).
    bool headerPassed() const { return headerPassed_; }

    // The trace of this transfer, or null.
    const TransferTrace* trace() const { return trace_; }

  private:
    ushort sendImage(uchar type, const uchar* image, int count);
    // The end: the trace is finished, then the state's text shown.
    void showEnd();
    void showState();
    void note(TraceEvent what, int a = 0, int b = 0) {
        if (trace_) trace_->note(what, a, b);
    }

    CloneDisplay& display_;
    LineWaiter& waiter_;
    TickSource& clock_;
    BreakSource& breaks_;
    char version_;
    uchar* first_;
    uchar* second_;
    short firstCount_;
    short secondCount_;
    Boolean sending_;
    ushort state_;
    int total_ = 0;
    int progress_ = 0;
    SerialDevice device_;
    std::unique_ptr<serial> port_;
    TransferTrace* trace_;
    int offers_ = 0;
    bool stalled_ = false;
    bool headerPassed_ = false;
    // While waiting for the header a time-out only means "not yet".
    bool waitingForHeader_ = false;
};

// After a transfer that timed out: what was tried ("5 offers to COM1 (/dev/ttyUSB0), no answer")
// and what to check ("Check: cable and power, radio in clone mode, ..."), for the transfer dialog
// and radpack-tool. Both empty when the transfer did not time out.
struct CloneTimeoutHint {
    std::string tried;
    std::string check;
};
CloneTimeoutHint timeout_hint(const CloneSession& session);
