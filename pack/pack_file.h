// Pack files: one pack between two 0x5678 marks, in the object stream encoding. Each function
// shows its progress text while it works and reports its failures in message boxes.
#pragma once

#include <string>

#include "pack/e2rom.h"
#include "stream/ipstream.h"

// Writes `pack` to the file `name`, replacing it only once the whole file is written. 1 when
// written, else 0 (reported; the old file stays). A missing or incomplete pack is not written.
short save_e2rom_file(const char* name, e2rom* pack);

// The pack in the file `name`, owned by the caller, or null (reported).
e2rom* load_e2rom_file(const char* name);

// The pack in a pack file's bytes on `is`, or null; failures are reported with `name`.
// load_e2rom_file reads through it.
e2rom* read_e2rom_stream(ipstream& is, const char* name);

// Creates the pack file `name`: a new pack of kind `version` when `defpack` is 0, else a copy
// of the default pack file "P<nn>.D<version>" (looked for beside `name`, then among the
// program's data). 1 when the file was written.
short create_eprom(const char* name, short version, ushort defpack);

// The name of default pack `defpack` of kind `version`, e.g. "P02.D1".
std::string default_pack_name(ushort defpack, short version);
