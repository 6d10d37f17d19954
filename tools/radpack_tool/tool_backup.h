// Backups for the radpack-tool commands that replace a pack file (stream/backup.h): the file's
// old bytes are kept in backup/ beside it first, and a command whose backup cannot be written
// changes nothing unless it was given --no-backup. A pack file is a client record's: the
// databases of its folder say whose (database/pack_owners.h), and its backups are that
// record's. Defined with `restore` (restore_command.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/pack_owners.h"
#include "stream/backup.h"
#include "stream/backup_index.h"

// The records of the databases in the folder of the pack file `file` that name it.
std::vector<PackOwner> toolPackOwners(const std::string& file);
// The origin the backups of a pack file with these owners have: the one owner's, else unknown.
BackupOrigin toolBackupOrigin(const std::vector<PackOwner>& owners);
// Before a command changes the pack file `file` with these owners: false, with the owners and
// the way round it told on standard error, when records of several databases name it (a pack
// older versions let them share) and `shared` is false.
bool toolMayChangePack(const std::string& file, const std::vector<PackOwner>& owners, bool shared);

// Before work that cannot be repeated cheaply, such as reading a radio: whether a backup of
// `file` could be written now. False, with the reason and the way round it told on standard
// error, when it could not and `noBackup` is false; true for a file that does not exist yet.
bool toolCheckBackup(const std::string& file, bool noBackup);

// Just before `file` is replaced: keeps its present bytes as a backup, the newest `keep` of
// them kept (databaseBackupsKept for a database file). False, told as above, when that failed
// and `noBackup` is false: the caller then writes nothing. With `noBackup` no backup is tried.
// The backup is the record `origin`'s.
bool toolKeepBackup(const std::string& file, bool noBackup, std::size_t keep = packBackupsKept,
                    const BackupOrigin& origin = {});
