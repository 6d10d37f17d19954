// Every client record owns one pack file, named after the record and kept beside the database
// file. These rules keep the pack files in step with the records when a record is copied,
// gets a new serial number or is deleted. No rule ever replaces an existing file, nor makes,
// moves or removes a pack file that a record of another database in the folder names
// (database/pack_owners.h): several databases in one folder share the pack file names. The
// record's backups follow it (stream/backup_index.h). Problems are told to the Decider in boxes
// of kind mfError with the OK button.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/types.h"
#include "database/database.h"

class Decider;

// The record's pack file: the directory of the database file, "V", the pack version character,
// the serial number with at least five digits, ".E2M": for /radio/CLIENTS.HDB and serial 123,
// /radio/V100123.E2M. Empty when the pack version is not a letter or a digit (a damaged file):
// such a record has no pack file, and nothing is made, moved or removed in its name.
std::string get_e2rom_filename(const std::string& dataBaseName, const _dbase_record& rec);

// The message for a record whose pack file cannot be named.
std::string pack_unavailable_message(const _dbase_record& rec);

// 1 when the client name, the selcall identity or the serial number differ, else 0.
ushort check_changed(const _dbase_record& a, const _dbase_record& b);

// Copies the pack file of `from` to the pack file of `to`, which must not exist yet, while
// "Copying Radio Pack..." shows. 1 when the whole copy is on disk; else 0, with the reason
// told: the source cannot be read, the target exists, another database's record names it, or
// it cannot be written completely.
ushort copy_e2rom_file(const std::string& dataBaseName, const _dbase_record& from,
                       const _dbase_record& to, Decider& decider);

// Moves the pack file of `from` to the name of `to` after a change of serial number, never
// over an existing file nor to a name that another database's record names; a pack file that
// another database's record names too is copied instead, so that record keeps it. The record's
// backups follow it, also when only its name or selcall identity changed. True when moved, or
// when there is nothing to move (the names are the same, the record has no pack file, or its
// pack file is missing); false, with the reason told, otherwise.
bool rename_e2rom_file(const std::string& dataBaseName, const _dbase_record& from,
                       const _dbase_record& to, Decider& decider);

// Removes the pack file of `rec`, a record just taken out of `db`, while "Removing Radio
// Pack..." shows, keeping it first as a "deleted" backup taken at `when`; the record's backups
// are no longer offered to another record. A file that a record still in `db` names stays
// (duplicate serial numbers come only from a file made elsewhere), and so do the file of a
// record without one and a file that another database's record names (told). False when no
// backup could be kept and the user chose not to go on: nothing is removed, and the record
// should stay. A failure to remove is told; the record stays deleted.
bool delete_e2rom_file(const std::string& dataBaseName, const DataBase& db,
                       const _dbase_record& rec, Decider& decider, std::time_t when);

// Whether `path` names a file that the database `dataBaseName`, holding `db`, cannot do
// without, or another database of the folder of `path`: a database file, its lock file, or the
// pack file of one of their records. Links and dots are resolved, so another name for one of
// them is caught too.
bool database_uses_file(const std::string& dataBaseName, const DataBase& db,
                        const std::string& path);

// Which database `path` belongs to, for a program that has none open: the first of the
// databases `named` that uses it, else the database of the folder of `path` whose file, lock
// file or record's pack file it is; empty when none.
std::string database_using_file(const std::string& path, const std::vector<std::string>& named);
