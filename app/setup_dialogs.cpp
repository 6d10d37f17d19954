#include "app/setup_dialogs.h"

#include <algorithm>
#include <string>

#include "editors/input_fields.h"
#include "help/help_contexts.h"
#include "radcomm/exec_dialog.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/label.h"
#include "tv/radio_buttons.h"
#include "tv/static_text.h"

namespace {
// Where the port notes start, right of the radio buttons, and the longest note shown; a longer
// path keeps its end, which tells adapters apart (/dev/serial/by-id/...-port0).
constexpr int portNoteX = 20;
constexpr std::size_t maxPortNote = 56;

// The device path as a line of static text: never a control character (one would centre or
// break the text), never wider than the dialog can grow.
std::string portNote(std::string device) {
    for (char& c : device)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (device.size() > maxPortNote)
        device = "..." + device.substr(device.size() - maxPortNote + 3);
    return device;
}
}  // namespace

TDialog* makeSerialDialog(const DeviceConfig& devices) {
    const std::string notes[] = {portNote(devices.comDevice(1)), portNote(devices.comDevice(2))};
    const int noteWidth = static_cast<int>(std::max(notes[0].size(), notes[1].size()));
    const int width = std::max(32, portNoteX + noteWidth + 2);
    auto* d = new TDialog(TRect(0, 0, width, 10), "Serial Set Up");
    d->options |= ofCentered;
    auto* port =
        withHelp(new TRadioButtons(TRect(9, 4, 20, 6), {"COM ~1~", "COM ~2~"}), hcRadioPort);
    d->insert(port);
    d->insert(withHelp(new TButton(TRect(3, 7, 15, 9), "~O~K", cmOK, bfDefault), hcSerialButtons));
    d->insert(withHelp(new TButton(TRect(17, 7, 29, 9), "~C~ancel", cmCancel, bfNormal),
                       hcSerialButtons));
    d->insert(new TStaticText(TRect(3, 2, 29, 4), "Port for radio transfers"));
    for (int i = 0; i < 2; ++i)
        d->insert(new TStaticText(
            TRect(portNoteX, 4 + i, portNoteX + static_cast<int>(notes[i].size()), 5 + i),
            notes[i]));
    port->select();
    return d;
}

TDialog* makePrinterDialog() {
    auto* d = new TDialog(TRect(0, 0, 30, 14), "Printer Set Up");
    d->options |= ofCentered;
    auto* destination =
        withHelp(new TRadioButtons(TRect(6, 3, 25, 8),
                                   {"Print to ~f~ile", "LPT ~1~", "LPT ~2~", "LPT ~3~", "LPT ~4~"}),
                 hcPrintDestination);
    d->insert(destination);
    d->insert(new TLabel(TRect(8, 2, 21, 3), "~P~rinter Port", destination));
    auto* lines = new TIntInputLine(TRect(21, 9, 26, 10), 3, 10, 99, hcLinesPerPage);
    d->insert(lines);
    d->insert(new TLabel(TRect(5, 9, 20, 10), "~L~ines per page", lines));
    d->insert(
        withHelp(new TButton(TRect(2, 11, 14, 13), "~O~k", cmOK, bfDefault), hcPrinterButtons));
    d->insert(withHelp(new TButton(TRect(16, 11, 28, 13), "~C~ancel", cmCancel, bfNormal),
                       hcPrinterButtons));
    destination->select();
    return d;
}
