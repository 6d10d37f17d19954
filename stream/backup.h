// Backups: the bytes a file held before it was replaced, kept in the folder "backup" beside it
// and named after it and the local time the backup was taken. V100012.E2M replaced on 24
// December 2026 at 06:15:30 is kept as backup/V100012-20261224-061530.E2M; a second backup
// within the same second is V100012-20261224-061530-2.E2M, so no backup ever replaces another.
// A backup of a kind of its own carries a tag after the time: the pack a radio sent that was not
// taken (V100012-20261224-061530-received.E2M), the pack of a deleted record ("-deleted").
// Only the newest few backups of each file are kept: the pack files of a database and the
// database itself share the folder, each file with its own count, and the backups of one pack
// file name are counted for each record they came from (stream/backup_index.h). Tagged backups
// are never removed to make room.
//
// A backup is written through the safe writer: it appears whole or not at all. Failures are
// returned; the caller tells them (backup_message) or asks whether to go on without a backup
// (go_on_without_backup).
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

class Decider;
struct BackupOrigin;
struct FileIdentity;

// How many backups are kept of each pack file, and of the database file.
constexpr std::size_t packBackupsKept = 10;
constexpr std::size_t databaseBackupsKept = 30;

// The folder that holds the backups of `file`: "backup" in the file's own directory.
std::string backup_folder(const std::string& file);

// The name a backup of `file` taken at `when` (local time) has, with `sequence` 1 for the
// first backup of that second: "V100012-20261224-061530.E2M", then "...-061530-2.E2M"; a tag
// follows: "...-061530-received.E2M".
std::string backup_name(const std::string& file, std::time_t when, int sequence = 1,
                        const std::string& tag = {});
// The same for a backup taken at the local time `taken`.
std::string backup_name_at(const std::string& file, const std::tm& taken, int sequence,
                           const std::string& tag);

// The tags of backups that are not just a replaced file.
constexpr const char* receivedBackupTag = "received";
constexpr const char* deletedBackupTag = "deleted";

struct BackupEntry {
    std::string path;  // the backup file
    std::tm taken{};   // the local time in its name (date and time fields only)
    int sequence = 1;  // 1, or the number after the time
    std::string tag;   // empty, or the tag after the time ("received", "deleted")

    // "24/12/2026 06:15:30"
    std::string when() const;
};

// The backups of `file` in its backup folder, newest first. Files named otherwise, and the
// backups of other files, are not listed.
std::vector<BackupEntry> list_backups(const std::string& file);

// Whether `file` has a backup taken on the local day of `when`.
bool has_backup_on_day(const std::string& file, std::time_t when);

enum class BackupStatus {
    ok,             // kept: `backup` names the new backup, or the file restored
    nothingToKeep,  // the file does not exist, or is no regular file: there is nothing to keep
    noFolder,       // the backup folder cannot be made, or something else has its name
    cannotRead,     // the file to keep, or the backup to restore, cannot be read
    cannotWrite,    // the backup, or the restored file, cannot be written
    declined,       // restoring: no backup of the present file could be kept, and the user
                    // chose not to go on without one (already told)
};

struct BackupResult {
    BackupStatus status = BackupStatus::ok;
    std::string file;      // the file kept or restored
    std::string backup;    // the backup written or read, or for noFolder the folder
    std::string reason;    // why, as the user reads it ("Not a directory")
    bool restore = false;  // the result of restore_backup
    bool ok() const { return status == BackupStatus::ok || status == BackupStatus::nothingToKeep; }
};

// Keeps the present bytes of `file` as a new backup taken at `when`, with the permission bits
// of `file`, then removes the oldest backups of `file` beyond the newest `keep` (never the one
// just written). The backup folder, when it must be made, gets the permissions of the folder
// `file` is in. Names in the folder that hold no valid time (a 13th month) are no backups. A
// missing file, or a directory or device in its place, gives nothingToKeep and writes nothing.
BackupResult backup_file(const std::string& file, std::size_t keep,
                         std::time_t when = std::time(nullptr));
// The same for the pack file of a client record: the index names `origin` as the backup's,
// and only the backups of that record count against `keep`. With a `tag` the backup is of that
// kind and `keep` is not applied.
BackupResult backup_file(const std::string& file, std::size_t keep, std::time_t when,
                         const BackupOrigin& origin, const std::string& tag = {});
// Keeps `bytes` as a new backup of `file` (which need not exist) taken at `when`, of the kind
// `tag`, with `origin` in the index: what a file would have held, such as the pack a radio sent
// when it was not taken. The backup has the permission bits `mode`, by default those of `file`
// (a new file's when there is none).
BackupResult backup_bytes(const std::string& file, const std::string& bytes, std::time_t when,
                          const BackupOrigin& origin, const std::string& tag, int mode = -1);

// Whether a backup of `file` could be written now: the backup folder exists (it is made when
// missing) and a file can be created in it. Checked before work that cannot be repeated cheaply,
// such as reading a radio, so that a folder that cannot be written is found before, not after.
// nothingToKeep when `file` does not exist.
BackupResult check_backup_folder(const std::string& file);

// Replaces `file` by the bytes of `backup`, through the safe writer. When `keep` is not 0 the
// present file is kept as a backup first (taken at `when`); should that fail, `decider` is asked
// whether to go on without one (go_on_without_backup), and No leaves the file as it was. The
// bytes of `backup` are read before anything is removed, so restoring the oldest backup works
// even when keeping the present file removes it. The backup itself stays.
BackupResult restore_backup(const std::string& backup, const std::string& file, std::size_t keep,
                            Decider& decider, std::time_t when = std::time(nullptr));
// The same for the pack file of the client record `origin`, whose backup the present file
// becomes. `file` is replaced only while it is the file `present` describes (the one the user
// saw; by default, the one there when the restore starts): never one that another program put
// there meanwhile, nor through a link put in its place.
BackupResult restore_backup(const std::string& backup, const std::string& file, std::size_t keep,
                            Decider& decider, std::time_t when, const BackupOrigin& origin,
                            const FileIdentity* present = nullptr);

// The text of a failed result, every line centred: "Cannot keep a backup of", the file, the
// reason; for a failed restore "Cannot restore", the file, "from", the backup, the reason.
// Empty for ok, nothingToKeep and declined.
std::string backup_message(const BackupResult& result);

// Tells the failure `result` and asks `decider` whether to go on without a backup (a warning
// with Yes and No); true on Yes. True without asking when `result` is ok.
bool go_on_without_backup(const BackupResult& result, Decider& decider);
