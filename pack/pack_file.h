// Pack files: one pack between two 0x5678 marks, in the object stream encoding. Each function
// shows its progress text while it works and returns what happened; the caller shows the
// message of a failure (pack_file_message) in a box of kind mfError with the OK button, so the
// screen and radpack-tool say the same words.
#pragma once

#include <memory>
#include <string>

#include "pack/e2rom.h"
#include "stream/file_identity.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"

enum class PackFileStatus {
    ok,
    cannotOpen,     // the file cannot be opened for reading
    invalidFormat,  // it does not start with 0x5678
    readError,      // the pack or the closing mark is unreadable, or the pack is incomplete
    cannotCreate,   // the file cannot be opened for writing
    writeError,     // writing failed, or the pack is missing or incomplete (never written)
    unknownKind,    // a new pack of a kind this program does not know
    changed,        // not written: the file is no longer the one read (the reason says how)
};

struct PackFileResult {
    PackFileStatus status = PackFileStatus::ok;
    std::string file;    // the file the status is about
    short version = 0;   // for unknownKind: the kind asked for
    std::string reason;  // why, when known: "No such file or directory", "the file ends too soon"
    bool ok() const { return status == PackFileStatus::ok; }
};

struct PackLoadResult : PackFileResult {
    std::unique_ptr<e2rom> pack;  // set only when ok
    FileIdentity identity;        // the file read, for the save to compare with
};

// The message box text of a failed result, every line centred, the reason on a line of its own
// after the system's own two lines; empty for ok.
std::string pack_file_message(const PackFileResult& result);

// Writes `pack` to the file `name`, replacing it only once the whole file is written; a failure
// leaves the old file as it was. A missing or incomplete pack is not written. Given the
// identity of the file the pack was loaded from, the file is replaced only while it is still
// that file (status changed otherwise: another program rewrote or removed it, or put a link in
// its place), and a link is followed only if it was there when the pack was loaded.
PackFileResult save_e2rom_file(const char* name, e2rom* pack, const FileIdentity* loaded = nullptr);

// Whether the file `name` is still the one `loaded` describes: ok, or status changed with the
// reason saying what became of it. A command looks before it keeps the file as a backup or
// moves it: another program's file is neither this pack's backup nor its to move.
PackFileResult check_unchanged(const char* name, const FileIdentity& loaded);

// The pack in the file `name`; nothing partly read is kept.
PackLoadResult load_e2rom_file(const char* name);

// A pack file's bytes for `pack` (complete) on `os`: the marks and the pack between them.
// save_e2rom_file writes through it.
void write_e2rom_stream(opstream& os, e2rom* pack);

// The pack in a pack file's bytes on `is`; `name` is the file the result names.
// load_e2rom_file reads through it.
PackLoadResult read_e2rom_stream(ipstream& is, const char* name);

// Creates the pack file `name`: a new pack of kind `version` when `defpack` is 0, else a copy
// of the default pack file "P<nn>.D<version>" (looked for beside `name`, then among the
// program's data). A failure to read the default pack names that file.
PackFileResult create_eprom(const char* name, short version, ushort defpack);

// The name of default pack `defpack` of kind `version`, e.g. "P02.D1".
std::string default_pack_name(ushort defpack, short version);
