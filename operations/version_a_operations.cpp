// The version A pack on screen: customized in the pack editors; sent to the radio and read
// back with the two memory images in the CloneRadio transfer dialog, run modally on the desktop.
#include "operations/version_a_operations.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/commands.h"
#include "editors/customize.h"
#include "link/transfer_trace.h"
#include "link_dialog/clone_radio.h"
#include "operations/pack_check_dialog.h"
#include "pack/pack_check.h"
#include "pack/radio_image.h"
#include "pack/version_a.h"
#include "print/va_report.h"
#include "tv/desktop.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace {

// A trace for every transfer, in the trace folder, named after the record it was for: its pack
// file's name, without the folder.
std::unique_ptr<TransferTrace> traceFor(TickSource& clock, bool sending, const SerialDevice& device,
                                        const TransferRecord& record) {
    auto trace = std::make_unique<TransferTrace>(
        clock, sending, device.name.empty() ? device.path : device.name + " " + device.path,
        std::filesystem::path(record.packFile).stem().string());
    trace->writeToDirectory(traceDirectory());
    return trace;
}

// A port that cannot be used is told before the transfer dialog would offer to start: the
// reason, and for a permission the remedy, on lines of their own. True when it was told (the
// dialog is then destroyed unshown).
bool refusedPort(TView* dialog, const char* what) {
    const serial& port = static_cast<CloneRadio*>(dialog)->port();
    if (port.status() == 0) return false;
    std::string text = std::string("\003") + what;
    for (const std::string& line : problemLines(port.deviceProblem(), port.name()))
        text += "\n\003" + line;
    destroy(dialog);
    messageBox(text, mfError | mfOKButton);
    return true;
}

// Memory that runs out throws: the command ends in the program's out-of-memory message.
struct ImageBuffers {
    std::unique_ptr<uchar[]> first = std::make_unique<uchar[]>(va_first_image_size);
    std::unique_ptr<uchar[]> second = std::make_unique<uchar[]>(va_second_image_size);
};

}  // namespace

version_A_operations::version_A_operations() : version_A_operations(biosTickSource()) {}

version_A_operations::version_A_operations(TickSource& clock) : clock_(clock) {}

short version_A_operations::customize(e2rom& pack, const TRect& bounds) {
    return customize_version_A(static_cast<version_A&>(pack), bounds, packListDialogs());
}

void version_A_operations::send(e2rom& pack, const SerialDevice& device, ushort selcall,
                                const TransferRecord& record) {
    auto& va = static_cast<version_A&>(pack);
    // A value the image cannot carry would reach the radio as another value: nothing is sent.
    if (const ImageProblem problem = image_problem(va); problem.found()) {
        messageBox("\x03Radio Pack not sent\n\x03" + problem.text(), mfError | mfOKButton);
        return;
    }
    // A pack with errors would leave the radio doing otherwise than the technician thinks: they
    // are shown first, and sent only when the user says so.
    if (const std::vector<PackProblem> problems = check_pack(va); error_count(problems) > 0) {
        const std::string heading = problems_heading(record.client, record.packFile, problems);
        if (show_pack_problems("Send Radio Pack", heading, problems,
                               ProblemsQuestion::sendAnyway) != cmYes)
            return;
    }
    ImageBuffers images;
    short firstCount = 0, secondCount = 0;
    va.data_to_radio(images.first.get(), images.second.get(), firstCount, secondCount, selcall);
    const auto trace = traceFor(clock_, true, device, record);
    TView* dialog = TProgram::application->validView(
        new CloneRadio('1', images.first.get(), images.second.get(), firstCount, secondCount,
                       device, True, clock_, trace.get(), record));
    if (dialog == nullptr || refusedPort(dialog, "Radio Pack not sent")) return;
    TProgram::deskTop->execView(dialog);  // what the radio made of it, the dialog showed
    destroy(dialog);
}

short version_A_operations::receive(e2rom& pack, const SerialDevice& device, RadioIdentity& radio,
                                    const TransferRecord& record) {
    auto& va = static_cast<version_A&>(pack);
    ImageBuffers images;
    const auto trace = traceFor(clock_, false, device, record);
    auto* dialog = static_cast<CloneRadio*>(TProgram::application->validView(
        new CloneRadio('1', images.first.get(), images.second.get(), 0, 0, device, False, clock_,
                       trace.get(), record)));
    if (dialog == nullptr || refusedPort(dialog, "Radio Pack not received")) return 0;
    short result = 0;
    if (TProgram::deskTop->execView(dialog) == cmOK) {
        short firstCount = 0, secondCount = 0;
        dialog->get_counts(firstCount, secondCount);
        result = va.data_from_radio(images.first.get(), images.second.get(), firstCount,
                                    secondCount, radio, messageBoxDecider()) == cmYes;
    }
    destroy(dialog);
    return result;
}

short version_A_operations::print(e2rom& pack, const _dbase_record& record, PrintOutput& out,
                                  int lines) {
    return ::print(static_cast<const version_A&>(pack), record, out, lines);
}
