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

#include "database/database.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"

constexpr ushort dataBaseBracket = 0x1234;

// The file's content, into any stream.
void write_database(opstream& os, DataBase& db);
// Writes the whole file; true when it is on disk.
bool write_database_file(const std::string& fileName, DataBase& db);
// The file part of the database window's save: shows "Updating Records...", writes the file
// and hides the progress line again. True when the file was written.
bool save_database_file(const std::string& fileName, DataBase& db);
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
};

// Accepts the content only as a whole: nothing partly read is kept.
DataBaseReadResult read_database(ipstream& is);
DataBaseReadResult read_database_file(const std::string& fileName);
// The message of a failed read; empty for ok and missing.
std::string database_read_message(DataBaseRead status, const std::string& fileName);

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
