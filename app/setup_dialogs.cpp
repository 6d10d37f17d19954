/*
 * Builds the serial and printer set-up dialogs for the caller to run. The printer dialog is only
 * an arrangement of controls, while the serial one also handles a command: its Device button calls
 * the assigner, then the width and both port notes are worked out afresh from the DeviceConfig it
 * refers to. The assigner must therefore change that same object for a new device to show.
 */
#include "app/setup_dialogs.h"

#include <algorithm>
#include <string>

#include "editors/input_fields.h"
#include "help/help_contexts.h"
#include "radcomm/commands.h"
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
// Keeps the serial dialog within 20 + 56 + 2 = 78 columns.
constexpr std::size_t maxPortNote = 56;
// The Device button ends at column 44, so two columns stay free beside it however short the notes
// are.
constexpr int minSerialWidth = 46;

// The device of COM`port` as a line of static text: never a control character (one would
// centre or break the text), never wider than the dialog can grow. A device that the
// environment sets says so, for the file does not count then.
std::string portNote(const DeviceConfig& devices, int port) {
    std::string device = devices.comDevice(port);
    // Without the cast, bytes from 0x80 up, as in a UTF-8 path, would be negative where char is
    // signed and turn into '?'.
    for (char& c : device)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (const std::string var = devices.comOverride(port); !var.empty()) device += " (" + var + ")";
    // Cut only after the variable's name is added, so the name stays at the end: 60 characters
    // become "..." and the last 53, 56 in all.
    if (device.size() > maxPortNote)
        device = "..." + device.substr(device.size() - maxPortNote + 3);
    return device;
}

class SerialSetUpDialog : public TDialog {
  public:
    // The base is built before the members, so the width is taken from the parameter, not from
    // devices_.
    SerialSetUpDialog(const DeviceConfig& devices, DeviceAssigner assign)
        : TDialog(TRect(0, 0, widthFor(devices), 10), "Serial Set Up"),
          devices_(devices),
          assign_(std::move(assign)) {
        options |= ofCentered;
        port_ =
            withHelp(new TRadioButtons(TRect(9, 4, 20, 6), {"COM ~1~", "COM ~2~"}), hcRadioPort);
        insert(port_);
        insert(withHelp(new TButton(TRect(3, 7, 15, 9), "~O~K", cmOK, bfDefault), hcSerialButtons));
        insert(withHelp(new TButton(TRect(17, 7, 29, 9), "~C~ancel", cmCancel, bfNormal),
                        hcSerialButtons));
        insert(new TStaticText(TRect(3, 2, 29, 4), "Port for radio transfers"));
        for (int i = 0; i < 2; ++i) {
            notes_[i] = new TStaticText(TRect(portNoteX, 4 + i, size.x - 2, 5 + i), "");
            insert(notes_[i]);
        }
        insert(withHelp(new TButton(TRect(31, 7, 44, 9), "~D~evice...", cmSerialDevice, bfNormal),
                        hcSerialButtons));
        showNotes();
        port_->select();
    }

    void handleEvent(TEvent& event) override {
        TDialog::handleEvent(event);
        if (event.what != evCommand || event.message.command != cmSerialDevice) return;
        clearEvent(event);
        // The button index counts from 0, the assigner's port from 1. With no assigner, or when it
        // returns false, width and notes stay as they are.
        if (assign_ && assign_(port_->value + 1)) {
            widen();
            showNotes();
        }
        port_->select();
    }

  private:
    static int widthFor(const DeviceConfig& devices) {
        const std::size_t note = std::max(portNote(devices, 1).size(), portNote(devices, 2).size());
        return std::max(minSerialWidth, portNoteX + static_cast<int>(note) + 2);
    }
    void showNotes() {
        for (int i = 0; i < 2; ++i)
            notes_[i]->setText(portNote(devices_, i + 1));
    }
    // A longer device than before widens the dialog, which stays centred.
    void widen() {
        const int width = widthFor(devices_);
        if (width <= size.x) return;
        TRect r = getBounds();
        r.b.x = r.a.x + width;
        // Recentres by the difference from the present left edge: 46 columns at x 17 on an
        // 80-column owner, widened to 60, move by 10 - 17 = -7.
        if (owner != nullptr) r.move((owner->size.x - width) / 2 - r.a.x, 0);
        locate(r);
        // Must follow locate(r), since the notes' right edge is taken from the new size.x.
        for (TStaticText* note : notes_) {
            TRect n = note->getBounds();
            n.b.x = size.x - 2;
            note->locate(n);
        }
    }

    const DeviceConfig& devices_;
    DeviceAssigner assign_;
    TRadioButtons* port_ = nullptr;
    TStaticText* notes_[2] = {};
};
}  // namespace

TDialog* makeSerialDialog(const DeviceConfig& devices, DeviceAssigner assign) {
    return new SerialSetUpDialog(devices, std::move(assign));
}

TDialog* makePrinterDialog() {
    auto* d = new TDialog(TRect(0, 0, 30, 14), "Printer Set Up");
    d->options |= ofCentered;
    // The order of the choices is the stored value, 0 for the file and 1 to 4 for the LPT ports.
    // Inserting this before the lines field matches the order of PrinterSetUpData.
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
