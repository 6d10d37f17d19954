// The serial port that the radio hangs on: a Linux tty device (the one COM1 or COM2 leads to, or
// one the user names). It keeps the classic driver's behaviour: a 1024-byte receive ring with a
// one-shot overflow report, reads that never wait, a status word of 0 or -1, and a port that could
// not be set up (missing, busy, no permission) that sends nothing and reads empty. A device that
// goes away while open (an adapter unplugged) is noted as removed, so that a transfer on it can
// end at once rather than wait for an answer that cannot come.
#pragma once

#include <termios.h>

#include <array>
#include <string>

#include "core/types.h"
#include "link/serial_devices.h"

// Results of operator>> besides a byte (0x00..0xFF).
constexpr ushort kSerialEmpty = 0xFFFF;
constexpr ushort kSerialOverflow = 0xFE00;

// A device to open, and how the user knows it: the messages about it begin with `name` ("COM1"
// for a configured port); a device the user named by its path has no name of its own.
struct SerialDevice {
    std::string path;
    std::string name;
};

// What came of asking a USB serial adapter for low latency (the FTDI latency timer at 1 ms
// rather than 16): the platform asks on every open and goes on whatever the answer.
enum class LowLatency {
    set,          // the driver took it
    alreadyOn,    // it was on before
    unsupported,  // the driver has no such setting (pseudo-terminals, ACM modems)
    refused,      // the driver would not take it
};
// Asks the driver of the open tty `fd` for low latency.
LowLatency requestLowLatency(int fd);
// Takes back what requestLowLatency set.
void dropLowLatency(int fd);
// Opens `path` for a moment, asks for low latency as an open for a transfer does and puts the
// driver's flags back as they were. `problem` says why the device could not be opened, if not.
LowLatency probeLowLatency(const std::string& path, DeviceProblem& problem);
const char* lowLatencyText(LowLatency result);

class serial {
  public:
    static constexpr int kRingSize = 1024;

    // Opens `device` at `speed` baud with the line settings of SetOthers. A failure of any step
    // leaves status() at -1 and the device closed, as it was; problem() then says why.
    serial(const SerialDevice& device, int speed, int parity, int dataBits, int stopBits);
    // Puts the device's own line settings back and drops DTR and RTS.
    ~serial();
    serial(const serial&) = delete;
    serial& operator=(const serial&) = delete;

    // 0 when the port was set up completely, -1 when any step failed.
    short status() const { return status_; }
    // A line for the user when the port cannot be used (device missing, busy, no permission,
    // removed), beginning with the port's name; empty otherwise.
    const std::string& problem() const { return problem_; }
    // The same as a reason and a remedy, without the port's name.
    const DeviceProblem& deviceProblem() const { return deviceProblem_; }
    // The port's name in its messages ("COM1"), or empty.
    const std::string& name() const { return name_; }
    // The device went away while it was open.
    bool removed() const { return gone_; }
    // The descriptor a waiter polls for received bytes; -1 when there is nothing to wait for.
    int fd() const { return usable() ? fd_ : -1; }

    // The set-up steps; each returns 0 or -1.
    // Opens `device` exclusively and notes its line settings, to be put back at close.
    int SetPort(const SerialDevice& device);
    // 115200 / speed is the classic divisor; the line runs at 115200 / divisor baud, which must
    // be one of the standard rates (50 .. 115200).
    int SetSpeed(int speed);
    // parity 0 none, 8 odd, 24 even; 5 to 8 data bits; 1 or 2 stop bits. The device must take
    // the settings (they are read back).
    int SetOthers(int parity, int dataBits, int stopBits);

    // Queues c for sending; 1 when done, 0 at once when CTS is off, the device cannot take a byte
    // now, or the port is not usable. The caller retries until its time limit.
    int send_out(uchar c) { return send_out(&c, 1); }
    // The same for up to `count` bytes at once: how many of them were queued (0 .. count).
    int send_out(const uchar* bytes, int count);
    // Sends c, waiting briefly for CTS and room; drops it without notice when either never comes.
    serial& operator<<(char c);
    serial& operator<<(const char* s);
    // v := a pending overflow report (once), else the oldest received byte, else kSerialEmpty.
    // Never waits.
    serial& operator>>(ushort& v);

  private:
    bool usable() const { return status_ == 0 && !gone_; }
    void init_serial();
    void comm_on();
    void comm_off();
    // The receive handler: moves the bytes the device holds into the ring.
    void receive();
    void store(uchar byte);
    bool cts();
    // True (and the port counts as gone) when err says the device has disappeared.
    bool lost(int err);
    bool apply(const termios& wanted);
    void fail(const DeviceProblem& why);
    // The line settings (and the driver's latency) the device had at open, back on it.
    void restoreSettings();
    // Gives the device back as it was found, and closes it.
    void release();

    short status_ = 0;
    int fd_ = -1;
    std::string name_;
    std::string device_;
    termios original_{};
    bool settingsChanged_ = false;
    bool lowLatencySet_ = false;  // by this open, so taken back at close
    std::string problem_;
    DeviceProblem deviceProblem_;
    bool modemLines_ = true;
    bool gone_ = false;
    bool drained_ = false;  // the last read emptied the device

    std::array<uchar, kRingSize> ring_{};
    ushort startbuf_ = 0;
    ushort endbuf_ = 0;
    ushort SError_ = 0;
};
