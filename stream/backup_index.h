// Whose a backup is. A pack file's backups are named after the file (stream/backup.h), but a
// file name passes from record to record: a serial number changes, a record is deleted and a new
// one takes its serial, another database in the folder has a record of the same serial. So the
// backup folder keeps a small index, "backup/index", that names for each pack backup the record
// whose pack it held: its database, client, serial number and selcall identity. A record is
// offered only its own backups, and a backup without an entry (kept by an older radpack, or
// outside any database) counts as of unknown origin.
//
// The index is a text file, one backup a line, its fields separated by tabs (a tab, a line end,
// a backslash or another control byte in a field is written as \t, \n, \\ or \xHH):
//
//     BACKUP  DATABASE  SERIAL  SELCALL  STATE  CLIENT
//
// STATE is "live", or "deleted" once the record was deleted. It is changed under a lock of the
// index file and written whole through the safe writer, so two programs that keep backups in one
// folder at once do not lose each other's entries.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stream/backup.h"

struct BackupOrigin {
    std::string database;  // the database file's name, without its folder ("CLIENTS.HDB")
    std::string client;
    std::uint32_t serial = 0;
    std::uint16_t selcall = 0;
    bool deleted = false;  // the record was deleted after the backup was taken

    // Whether a record is named: an origin without a database is unknown.
    bool known() const { return !database.empty(); }
    // Whether a backup of this origin is one of the record `owner` is now: the same database
    // and serial number, and its record not deleted since.
    bool belongsTo(const BackupOrigin& owner) const;
    // "Alice in A.HDB", "Alice in A.HDB (deleted)", or "origin unknown".
    std::string describe() const;
};

struct BackupIndex {
    std::map<std::string, BackupOrigin> entries;  // by the backup's file name

    // The origin of the backup `path` (its file name is looked up); unknown when not listed.
    BackupOrigin originOf(const std::string& path) const;
};

// The index as its file's text, and back: a line that does not read is left out.
BackupIndex parse_backup_index(const std::string& text);
std::string format_backup_index(const BackupIndex& index);

// The index file of the backup folder `folder`.
std::string backup_index_file(const std::string& folder);
// The index of `folder`; empty when there is none. A line that cannot be read is skipped: its
// backup then counts as of unknown origin.
BackupIndex read_backup_index(const std::string& folder);
// Changes the index of `folder` under its lock and writes it; entries of backups that are gone
// are dropped. False when the index could not be locked or written: it stays as it was.
bool change_backup_index(const std::string& folder,
                         const std::function<void(BackupIndex&)>& change);

// One backup with the record it came from.
struct OwnedBackup {
    BackupEntry entry;
    BackupOrigin origin;  // unknown when the index has no entry for it
};

// The backups of `file`, newest first, each with its origin.
std::vector<OwnedBackup> owned_backups(const std::string& file);
// The backups of `file` that the record `owner` is offered, newest first: its own, and those of
// unknown origin. Never another record's, nor those of a record that was deleted.
std::vector<OwnedBackup> record_backups(const std::string& file, const BackupOrigin& owner);

// After the record `was` became `now` (its pack file `oldFile` became `newFile`): its backups
// follow it, renamed after the new pack file when that differs, their entries naming the record
// as it is now. Backups of other records and of unknown origin stay as they are. False when a
// backup could not be moved or the index not written (nothing is lost: a backup left behind
// keeps its old name and entry).
bool follow_record_backups(const std::string& oldFile, const std::string& newFile,
                           const BackupOrigin& was, const BackupOrigin& now);
// The record `owner` was deleted: its backups of `file` are no longer offered to any record.
bool mark_record_deleted(const std::string& file, const BackupOrigin& owner);
