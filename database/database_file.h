// The database file ("*.HDB"): the word 0x1234, the DataBase as an object pointer, and 0x1234
// again. Writing replaces the file safely: a failed write leaves the old file as it was. The
// functions return what happened; the caller shows the message of a failure (the *_message
// functions) in a box of kind mfError with the OK button.
//
// Older versions created a new database file holding only the string "Test Database" and
// wrote the database into it at the first save; such a file is read as an empty database.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

#include <ctime>

#include "database/database.h"
#include "stream/backup.h"
#include "stream/file_identity.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "stream/safe_file.h"

class Decider;

constexpr ushort dataBaseBracket = 0x1234;

// The file's content, into any stream.
void write_database(opstream& os, DataBase& db);
// Writes the whole file; true when it is on disk.
bool write_database_file(const std::string& fileName, DataBase& db);

struct DataBaseSave {
    bool ok = false;
    // Not written because the file is no longer the one read: what happened to it, and what
    // was found under its name.
    FileChange change = FileChange::none;
    FileIdentity found;
    // After a save: the file written, for the next save to compare with.
    FileIdentity written;

    explicit operator bool() const { return ok; }
};

// The file part of the database window's save: shows "Updating Records...", writes the file
// and hides the progress line again. Given the identity of the file as it was read (or last
// written), the file is replaced only while it is still that file, unless `rule` says to
// replace it anyway (never through a link put in its place).
DataBaseSave save_database_file(const std::string& fileName, DataBase& db,
                                const FileIdentity* read = nullptr,
                                Replace rule = Replace::ifUnchanged);
// The message of a failed save.
std::string database_save_message(const std::string& fileName);

enum class DataBaseRead {
    ok,
    missing,        // no such file: the user is asked for a database, without a message
    cannotOpen,     // it exists but cannot be opened
    invalidFormat,  // it does not start with 0x1234
    readError,      // the database or the closing word is unreadable
};

struct DataBaseReadResult {
    DataBaseRead status = DataBaseRead::readError;
    std::unique_ptr<DataBase> dataBase;  // set only when status is ok
    // For cannotOpen: why ("is a FIFO, not a regular file"), when known.
    std::string reason;
    // The file read, for the saves to compare with.
    FileIdentity identity;
};

// Accepts the content only as a whole: nothing partly read is kept.
DataBaseReadResult read_database(ipstream& is);
// A directory, FIFO or device of that name cannot be opened, and the reason says what it is.
DataBaseReadResult read_database_file(const std::string& fileName);
// The message of a failed read, with `reason` as a last line when given; empty for ok and
// missing.
std::string database_read_message(DataBaseRead status, const std::string& fileName,
                                  const std::string& reason = {});

// What to do about a database file that another program changed (or replaced, removed, or put
// a link in the place of) since it was read, when there are changes to save.
enum class DataBaseConflict {
    reload,     // keep the changes in backup/ and read the file anew
    overwrite,  // write the database over the file (never through a new link)
    later,      // neither for now: the changes stay unsaved
};

// Asks `decider` (Yes reload, No overwrite, Cancel neither): " CLIENTS.HDB was changed by
// another program", "Reload it (your unsaved changes are kept in backup/) or overwrite it ? ".
DataBaseConflict ask_database_conflict(const std::string& fileName, FileChange change,
                                       const FileIdentity& found, Decider& decider);

struct DataBaseReload {
    BackupResult kept;                            // where the unsaved records went
    DataBaseRead read = DataBaseRead::readError;  // how the file read; ok when reloaded
    std::string reason;
    FileIdentity identity;  // the file read, when reloaded
    bool ok() const { return kept.status == BackupStatus::ok && read == DataBaseRead::ok; }
};

// Keeps the records of `db` as a backup of `fileName` (with the permission bits `mode`), then
// reads the file anew into `db`. Nothing is read unless the records were kept first, and `db`
// stays as it was unless the file reads whole.
DataBaseReload reload_database(const std::string& fileName, DataBase& db, mode_t mode,
                               std::time_t when);
// What the user is told after a reload: where the unsaved records are, or why the file was
// not reloaded.
std::string database_reload_message(const DataBaseReload& reload, const std::string& fileName);

enum class DataBaseCreate {
    ok,
    cannotCreate,  // the file cannot be created
    cannotWrite,   // the database cannot be written into it
};

// Writes the new, empty database `db` as a whole file, so that it opens again even if nothing
// is ever added.
DataBaseCreate create_database_file(const std::string& fileName, DataBase& db);
// The message of a failed creation; empty for ok.
std::string database_create_message(DataBaseCreate status, const std::string& fileName);

// What a database name the user typed stands for. An existing directory means the databases in
// it: the directory followed by `directoryMask`. A name that does not exist but matches exactly
// one normal file of its directory when letter case is ignored means that file, so that
// "clients.hdb" opens CLIENTS.HDB instead of creating a second database beside it. Any other
// name (one that exists, a wildcard, no match or several) stands for itself.
std::string resolve_database_name(const std::string& name, std::string_view directoryMask);
