// The program-wide settings: restored from the desktop file at start-up, changed through the
// Options dialogs, written back at exit. All 0 until one of those sets them.
#pragma once

#include "core/types.h"

// The serial port for radio transfers: 0 = COM1, 1 = COM2.
extern ushort radio_port;
// Where a report is printed: 0 = a file, 1 to 4 = LPT1 to LPT4.
extern ushort printer;
// Printed lines per page, 10 to 99 when set through the printer dialog.
extern ushort lines_per_page;
