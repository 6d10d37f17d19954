// Where a printed report goes: a report file, a printer device, a FIFO, or a print command
// that gets the report on its standard input. The report is written through a PrintOutput and
// the output is closed with the report's result; only then is it known whether the report
// arrived whole (a report file is put in place, a command's exit status is checked).
//
//     PrintOpenResult opened = open_print_port(2, devices);  // the program's DeviceConfig
//     if (!opened.ok()) show(print_failure_message(opened.name, opened.reason));
//     const short done = print(pack, record, *opened.output, lines_per_page);
//     if (!opened.output->close(done)) show(print_failure_message(opened.name,
//                                                                   opened.output->reason()));
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DeviceConfig;

// How the outputs wait for a printer that is busy (a full device, a FIFO nobody reads yet, a
// command still at work): on a clock, in poll, and stopped by the user's break where the front
// end looks for it. The program's screen keeps itself alive meanwhile; a test drives the clock
// and the break.
class PrintWaiter {
  public:
    enum class Result { ready, timeout, stopped };

    virtual ~PrintWaiter() = default;
    // Milliseconds of this clock since an arbitrary start.
    virtual std::int64_t now() = 0;
    // Waits at most `ms` milliseconds of this clock for one of the `count` descriptors (poll's
    // events and revents), or only sleeps with none: ready when one is, stopped when the user
    // asked to stop, else timeout.
    virtual Result wait(pollfd* fds, int count, int ms) = 0;
};

// The monotonic clock and poll; nothing stops it.
PrintWaiter& systemPrintWaiter();

// How long a destination may take: a device, FIFO or command that takes no byte for `stall`
// has stalled (a printer switched off or out of paper); a command still running `finish`
// after the report ended is stopped. The waits wait in `waiter` (null: systemPrintWaiter()).
struct PrintLimits {
    std::chrono::milliseconds stall{30000};
    std::chrono::milliseconds finish{60000};
    PrintWaiter* waiter = nullptr;
};

// The reason of an output that the user stopped while it waited.
extern const char* const printStoppedReason;

class PrintOutput {
  public:
    virtual ~PrintOutput();
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;

    // The destination as the user named it: "LPT2", the report file's name.
    const std::string& name() const { return name_; }
    // Hands all `n` bytes on, however many writes that takes; false once the output failed
    // (it then takes nothing more).
    bool write(const void* data, std::size_t n);
    // Ends the output. With `complete`, a report file replaces the old one and a command's exit
    // status is checked; without it (the report was cut short), a report file stays as it was
    // and a command is stopped. True only when the destination took the whole report.
    bool close(bool complete = true);
    bool failed() const { return failed_; }
    // Why the output failed, for the last line of the "Unable to access printer " box.
    const std::string& reason() const { return reason_; }
    // Whether the user stopped it while it waited for the printer (reason() then says so).
    bool stopped() const { return reason_ == printStoppedReason; }
    // Pages handed on so far: each of the report's pages ends with a form feed.
    int pages() const { return pages_; }
    // Where a printer port led: its device ("/dev/lp0") or print command ("through the command
    // lp -d office"); empty for a report file.
    const std::string& where() const { return where_; }

  protected:
    explicit PrintOutput(std::string name, std::string where = {})
        : name_(std::move(name)), where_(std::move(where)) {}
    // Hands the bytes on; on failure calls fail() and returns false.
    virtual bool put(const char* data, std::size_t n) = 0;
    // Ends the destination; on failure calls fail() and returns false.
    virtual bool finish(bool complete) = 0;
    // Keeps the first reason, unless `replacing` (a better one came to light).
    void fail(std::string reason, bool replacing = false);

  private:
    std::string name_;
    std::string where_;
    std::string reason_;
    bool failed_ = false;
    bool closed_ = false;
    int pages_ = 0;
};

struct PrintOpenResult {
    std::unique_ptr<PrintOutput> output;  // set once the destination is open
    std::string name;                     // the destination as the box names it
    std::string reason;                   // why it could not be opened

    bool ok() const { return output != nullptr; }
    // The user stopped the wait for the destination (a FIFO nobody read).
    bool stopped() const { return reason == printStoppedReason; }
};

// Printer port LPT`port` (1..4) where `config` leads it: a device file written directly, or a
// print command. Never a file named "LPT1".
PrintOpenResult open_print_port(int port, const DeviceConfig& config, PrintLimits limits = {});
// The report file `path` of print to file. A regular file (or a new one, made with mode 0666
// less the umask) is replaced only by a complete report; a device or FIFO is written directly;
// a directory or socket is refused.
PrintOpenResult open_print_file(const std::string& path, PrintLimits limits = {});
// Print command `command`, run with /bin/sh, the report on its standard input; what it says on
// its standard output and error is kept for the reason of a failure. `name` is the destination.
PrintOpenResult open_print_command(const std::string& name, const std::string& command,
                                   PrintLimits limits = {});
// An open descriptor that stays open (radpack-tool's standard output), written as it is.
std::unique_ptr<PrintOutput> print_to_descriptor(int fd, const std::string& name);

// The print destination setting as the print command uses it: 1..4 are LPT1..LPT4, anything
// else (0, or a value from a damaged desktop file) is print to file.
int print_destination(int printer);

// The "Unable to access printer " box text: its three centred lines.
std::string print_failure_message(const std::string& name, const std::string& reason);
// The text of the box after a report that went whole: "Report written to NAME (N pages)" for a
// report file; "Report sent to LPT1 (N pages)" and where the port led for a printer port.
std::string print_done_message(const PrintOutput& out);
// The text of the box after the user stopped the printing: "Printing stopped" and the
// destination.
std::string print_stopped_message(const std::string& name);
