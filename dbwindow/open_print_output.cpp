#include "dbwindow/open_print_output.h"

#include <algorithm>
#include <cstring>

#include "core/centred_lines.h"
#include "core/commands.h"
#include "core/progress.h"
#include "core/system_error.h"
#include "help/help_contexts.h"
#include "print/print_output.h"
#include "radcomm/exec_dialog.h"
#include "stream/file_helpers.h"
#include "tv/file_dialog.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

// The name the file dialog is run on: its data record.
struct FileNameBuffer {
    // Starts as zeros and is both the proposal for the dialog and the place its answer is read
    // from.
    char name[fileNameBufferSize] = {};
};

enum class Choice { print, again, giveUp };

// What to do with the file `name` the dialog ended on with `command`.
Choice decide(ushort command, const std::string& name,
              const std::function<bool(const std::string&)>& inUse) {
    if (command == cmCancel) return Choice::giveUp;
    // A command that neither opens nor replaces brings the dialog back.
    if (command != cmFileOpen && command != cmFileReplace) return Choice::again;
    // Asked before the Replace test, so that even Replace cannot choose a file of the database.
    if (inUse(name)) {
        messageBox(centredLines({name, " *** Used by the database ***", " Choose another file"}),
                   mfError | mfOKButton);
        return Choice::again;
    }
    // Replace is the user's word that an old file may go.
    if (command == cmFileReplace || !fileExists(name.c_str())) return Choice::print;
    switch (messageBox(centredLines({name, " *** Already exists ***", " Overwrite file ?"}),
                       mfError | mfYesButton | mfNoButton | mfCancelButton)) {
        case cmYes:
            return Choice::print;
        case cmNo:
            return Choice::again;
        // Cancel, or closing the box without an answer, ends the whole choice; No only returns to
        // the dialog.
        default:
            return Choice::giveUp;
    }
}

// The report file the user chooses; empty when the user gives up.
std::string choosePrintFile(const std::function<bool(const std::string&)>& inUse) {
    FileNameBuffer buffer;
    std::strcpy(buffer.name, "Radpack.prn");
    for (;;) {
        // The buffer keeps the last name, so after a refusal the dialog proposes what the user
        // chose, not "Radpack.prn" again.
        const ushort command = execDialog(Printer_File_Dialog(buffer.name), buffer);
        const std::string name = buffer.name;
        switch (decide(command, name, inUse)) {
            case Choice::print:
                return name;
            case Choice::giveUp:
                return {};
            case Choice::again:
                break;
        }
    }
}

}  // namespace

TFileDialog* Printer_File_Dialog(const std::string& name) {
    auto* d = new TFileDialog(name, "Printer File", "~N~ame",
                              fdOKButton | fdReplaceButton | fdHelpButton, printFileHistory);
    d->helpCtx = hcPrinterFile;
    return d;
}

std::unique_ptr<PrintOutput> open_print_output(int printer, const DeviceConfig& devices,
                                               const std::function<bool(const std::string&)>& inUse,
                                               const PrintLimits& limits) {
    const int destination = print_destination(printer);
    PrintOpenResult opened;
    if (destination != 0) {
        opened = open_print_port(destination, devices, limits);
    } else {
        const std::string file = choosePrintFile(inUse);
        if (file.empty()) return nullptr;
        opened = open_print_file(file, limits);
    }
    if (opened.stopped()) {
        messageBox(print_stopped_message(opened.name), mfInformation | mfOKButton);
        return nullptr;
    }
    if (!opened.ok()) {
        messageBox(print_failure_message(opened.name, opened.reason), mfError | mfOKButton);
        return nullptr;
    }
    return std::move(opened.output);
}

// ---------------------------------------------------------------- waiting for the printer

namespace {
// How long each wait of the clock lasts at most, so that the screen and the break key are
// looked at in between.
constexpr int kSliceMs = 100;
// How long printing may wait before the note says so.
constexpr std::int64_t kNoteAfterMs = 1000;
}  // namespace

const char* const ScreenPrintWaiter::note = "Waiting for the printer \xC4 Ctrl-C to stop";

ScreenPrintWaiter::ScreenPrintWaiter(PrintWaiter& clock) : clock_(clock), start_(clock.now()) {}

std::int64_t ScreenPrintWaiter::now() {
    return clock_.now();
}

PrintWaiter::Result ScreenPrintWaiter::wait(pollfd* fds, int count, int ms) {
    const std::int64_t end = clock_.now() + ms;
    for (;;) {
        const std::int64_t left = end - clock_.now();
        const Result r =
            clock_.wait(fds, count, static_cast<int>(std::clamp<std::int64_t>(left, 0, kSliceMs)));
        if (r != Result::timeout) return r;
        if (keepAlive()) return Result::stopped;
        if (clock_.now() >= end) return Result::timeout;
    }
}

bool ScreenPrintWaiter::keepAlive() {
    if (clock_.now() - start_ >= kNoteAfterMs && std::strcmp(infoText, note) != 0) show_info(note);
    if (TProgram::application != nullptr) TProgram::application->idle();
    TScreen::flush();
    // Keys other than the break wait for the event loop, in order.
    if (Backend* backend = TScreen::backend(); backend != nullptr) backend->waitForInput(-1, 0);
    if (!TSystemError::ctrlBreakHit) return false;
    TSystemError::ctrlBreakHit = 0;
    return true;
}
