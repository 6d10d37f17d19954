// The Options menu's dialogs, built with their controls in the order that is their tab order
// and the layout of their data records.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "link/device_config.h"

class TDialog;

// "Serial Set Up": the port for radio transfers. Data record: the port's index (0 COM1,
// 1 COM2). Beside each port, as a note outside the record, the device it stands for in
// `devices`; the dialog widens for a long device path.
TDialog* makeSerialDialog(const DeviceConfig& devices = DeviceConfig::current());

// "Printer Set Up": where reports are printed and the lines per page.
struct PrinterSetUpData {
    ushort destination;  // 0 a file, 1 to 4 LPT1 to LPT4
    std::int16_t lines;  // 10 to 99
};
static_assert(sizeof(PrinterSetUpData) == 4);
TDialog* makePrinterDialog();
