// Backups for the radpack-tool commands that replace a pack file (stream/backup.h): the file's
// old bytes are kept in backup/ beside it first, and a command whose backup cannot be written
// changes nothing unless it was given --no-backup. Defined with `restore` (restore_command.cpp).
#pragma once

#include <cstddef>
#include <string>

#include "stream/backup.h"

// Before work that cannot be repeated cheaply, such as reading a radio: whether a backup of
// `file` could be written now. False, with the reason and the way round it told on standard
// error, when it could not and `noBackup` is false; true for a file that does not exist yet.
bool toolCheckBackup(const std::string& file, bool noBackup);

// Just before `file` is replaced: keeps its present bytes as a backup, the newest `keep` of
// them kept (databaseBackupsKept for a database file). False, told as above, when that failed
// and `noBackup` is false: the caller then writes nothing. With `noBackup` no backup is tried.
bool toolKeepBackup(const std::string& file, bool noBackup, std::size_t keep = packBackupsKept);
