// The Options menu's dialogs, built with their controls in the order that is their tab order
// and the layout of their data records.
#pragma once

#include <cstdint>

#include "core/types.h"

class TDialog;

// "Serial Set Up": the port for radio transfers. Data record: the port's index (0 COM1,
// 1 COM2).
TDialog* makeSerialDialog();

// "Printer Set Up": where reports are printed and the lines per page.
struct PrinterSetUpData {
    ushort destination;  // 0 a file, 1 to 4 LPT1 to LPT4
    std::int16_t lines;  // 10 to 99
};
static_assert(sizeof(PrinterSetUpData) == 4);
TDialog* makePrinterDialog();
