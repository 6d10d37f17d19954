// Where Print sends a report: the printer port of the print destination setting, or for print
// to file a file the user chooses in the Printer File dialog, with the questions that go with
// it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/types.h"
#include "print/print_output.h"

class DeviceConfig;
class TFileDialog;

// The screen's wait for a busy printer: the waits of `clock` (the system's, or a test's) in
// short slices, between which the screen stays alive (the clock on the menu bar, what was drawn)
// and the break key is looked for; once printing has waited a second the progress line says
// "Waiting for the printer ─ Ctrl-C to stop". Ctrl-C (or Ctrl-Break) stops the wait.
class ScreenPrintWaiter : public PrintWaiter {
  public:
    explicit ScreenPrintWaiter(PrintWaiter& clock);

    std::int64_t now() override;
    Result wait(pollfd* fds, int count, int ms) override;

    // The progress line's text while printing waits.
    static const char* const note;

  private:
    // Shows what changed, the note once it is due; true when the user asked to stop.
    bool keepAlive();

    PrintWaiter& clock_;
    std::int64_t start_;
};

// The history list of the Printer File dialog's name line.
constexpr uchar printFileHistory = 123;

// The Printer File dialog, proposing `name`, not yet run.
TFileDialog* Printer_File_Dialog(const std::string& name);

// The open output for print destination `printer`: LPT1 to LPT4 for 1 to 4, led where
// `devices` says; for any other value a file the user chooses, "Radpack.prn" to begin with.
// The dialog refuses a file for which `inUse` is true (the open database and its pack files):
// a report must never replace it. Null when nothing is to be printed: the user gave up
// (nothing is said), or the output cannot be opened (told in the "Unable to access printer "
// box).
// A FIFO that nobody reads yet is waited for as `limits` say; when the user stops that wait
// nothing is said here (the caller tells that printing stopped) and the answer is null too.
std::unique_ptr<PrintOutput> open_print_output(int printer, const DeviceConfig& devices,
                                               const std::function<bool(const std::string&)>& inUse,
                                               const PrintLimits& limits = {});
