/*
 * Defines the storage for the program-wide settings, each starting at 0.
 */
#include "radcomm/settings.h"

ushort radio_port = 0;
ushort printer = 0;
ushort lines_per_page = 0;
