// The desktop file "HAL870.DSK": the user's settings, kept from one run to the next. No header
// and no object framing: the screen mode, the serial port, the print destination and the lines
// per page as words, the database name as a string, and an end word 0 that is written but
// never read.
#pragma once

#include <cstddef>
#include <string>

#include "core/types.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"

// The longest database name the file holds: a string's length byte can say 254 at most.
constexpr std::size_t desktopNameMax = 254;

struct DesktopSettings {
    ushort screenMode = 0;
    ushort radioPort = 0;
    ushort printer = 0;
    ushort linesPerPage = 0;
    std::string dataBaseName;  // at most desktopNameMax characters

    bool operator==(const DesktopSettings&) const = default;
};

// Reads the five fields in file order into `settings`. A field is taken only when it was read
// whole, so a short file keeps what came before it. True when all five were read.
bool read_desktop(ipstream& is, DesktopSettings& settings);

// Writes the five fields and the end word. A name longer than desktopNameMax fails the stream
// and is not written: a cut name would name another file.
void write_desktop(opstream& os, const DesktopSettings& settings);
