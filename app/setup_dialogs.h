// The Options menu's dialogs, built with their controls in the order that is their tab order
// and the layout of their data records.
#pragma once

#include <cstdint>
#include <functional>

#include "core/types.h"
#include "link/device_config.h"

class TDialog;

// Device... in Serial Set Up: assigns a device to COM`port` (1 or 2); true when the port now
// leads elsewhere.
using DeviceAssigner = std::function<bool(int port)>;

// "Serial Set Up": the port for radio transfers. Data record: the port's index (0 COM1,
// 1 COM2). Beside each port, as a note outside the record, the device it stands for in
// `devices` (with the environment variable that sets it, when one does); the dialog widens
// for a long device path. Device... runs `assign` for the port selected and shows the notes
// anew.
TDialog* makeSerialDialog(const DeviceConfig& devices, DeviceAssigner assign = {});
// The dialog keeps `devices`, to show them again after Device...: never a temporary.
TDialog* makeSerialDialog(const DeviceConfig&& devices, DeviceAssigner assign = {}) = delete;

// "Printer Set Up": where reports are printed and the lines per page.
struct PrinterSetUpData {
    ushort destination;  // 0 a file, 1 to 4 LPT1 to LPT4
    std::int16_t lines;  // 10 to 99
};
static_assert(sizeof(PrinterSetUpData) == 4);
TDialog* makePrinterDialog();
