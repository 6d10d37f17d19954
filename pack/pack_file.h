// Pack files: one pack between two 0x5678 marks, in the object stream encoding. Each function
// shows its progress text while it works and returns what happened; the caller shows the
// message of a failure (pack_file_message) in a box of kind mfError with the OK button, so the
// screen and radpack-tool say the same words.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "pack/e2rom.h"
#include "stream/backup.h"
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

struct PackSaveResult {
    PackFileResult saved;   // ok, or why not; changed: the file is no longer the one loaded
    BackupResult kept;      // for changed: where the pack was kept instead
    bool declined = false;  // the backup step said not to go on (and told why): nothing written
    bool ok() const { return saved.ok(); }
};

// Saves `pack`, loaded from the file `loaded` describes, as `name` (the same file, or where a
// change of serial number moved it). Another program's file is neither backed up nor replaced:
// when the file is no longer the one loaded, the pack is kept as a new backup of `name` (with
// the permission bits of the file loaded), so that the work is not lost and restore can bring
// it back. Otherwise `keepBackup` keeps the old file as a backup first and says whether to go
// on; then the file is written, checked once more just before it is replaced.
PackSaveResult save_loaded_pack(const std::string& name, e2rom& pack, const FileIdentity& loaded,
                                const std::function<bool()>& keepBackup,
                                std::time_t when = std::time(nullptr));

// The first step of save_loaded_pack alone, for a command that must look before it moves the
// file: when `name` is no longer the file loaded, `pack` is kept in backup/ and the result is
// changed; else ok, and nothing is done.
PackSaveResult keep_if_changed(const std::string& name, e2rom& pack, const FileIdentity& loaded,
                               std::time_t when = std::time(nullptr));

// The message of a save that failed: the file's message, and for a changed file where the
// pack was kept instead. Empty when it was saved or declined.
std::string pack_save_message(const PackSaveResult& result);

// The pack in the file `name`; nothing partly read is kept.
PackLoadResult load_e2rom_file(const char* name);

// The pack in a pack file's bytes on `is`; `name` is the file the result names.
// load_e2rom_file reads through it.
PackLoadResult read_e2rom_stream(ipstream& is, const char* name);
// A pack file's bytes for `pack` on `os`, as save_e2rom_file writes them.
void write_e2rom_stream(opstream& os, e2rom* pack);

// Creates the pack file `name`: a new pack of kind `version` when `defpack` is 0, else a copy
// of the default pack file "P<nn>.D<version>" (looked for beside `name`, then among the
// program's data). A failure to read the default pack names that file.
PackFileResult create_eprom(const char* name, short version, ushort defpack);

// The name of default pack `defpack` of kind `version`, e.g. "P02.D1".
std::string default_pack_name(ushort defpack, short version);
