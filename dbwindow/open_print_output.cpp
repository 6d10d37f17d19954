/*
 * Opens the output of a report. A printer port is opened directly; otherwise the file dialog runs
 * in a loop until decide() accepts the name or the user gives up. Both ways end in one
 * PrintOpenResult, so a failure to open is told in one place.
 */
#include "dbwindow/open_print_output.h"

#include <cstring>

#include "core/commands.h"
#include "database/centred_lines.h"
#include "help/help_contexts.h"
#include "print/print_output.h"
#include "radcomm/exec_dialog.h"
#include "stream/file_helpers.h"
#include "tv/file_dialog.h"
#include "tv/msgbox.h"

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

std::unique_ptr<PrintOutput> open_print_output(
    int printer, const DeviceConfig& devices,
    const std::function<bool(const std::string&)>& inUse) {
    // Zero stands for print to file; other values are passed on as the port to open.
    const int destination = print_destination(printer);
    PrintOpenResult opened;
    if (destination != 0) {
        opened = open_print_port(destination, devices);
    } else {
        const std::string file = choosePrintFile(inUse);
        // An empty name means the user gave up, so no box follows.
        if (file.empty()) return nullptr;
        opened = open_print_file(file);
    }
    if (!opened.ok()) {
        messageBox(print_failure_message(opened.name, opened.reason), mfError | mfOKButton);
        return nullptr;
    }
    // The output is a member of a local, which a return does not move by itself; a unique_ptr
    // cannot be copied.
    return std::move(opened.output);
}
