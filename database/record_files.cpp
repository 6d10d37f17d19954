/*
 * Names a record's pack file and copies, moves or removes that file along with its record. The
 * name comes from get_e2rom_filename; an empty name means the record has no pack file, and the
 * operations test for that before they touch the disk. They then look for records of other
 * databases that name the same file, act through calls that do not replace a file, and tell
 * failures to the Decider. The last part answers the reverse question, which database a path
 * belongs to, by resolving the path once and comparing it with database files, lock files and pack
 * names.
 */
#include "database/record_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/centred_lines.h"
#include "core/decider.h"
#include "core/progress.h"
#include "database/database_file.h"
#include "database/db_lock.h"
#include "database/pack_owners.h"
#include "stream/backup.h"
#include "stream/backup_index.h"
#include "stream/file_moves.h"

namespace {
constexpr const char* e2romExt = "E2M";

// Tests the whole 16-bit value, before get_e2rom_filename cuts it to a char: 0x141 is refused
// here, though the cast alone would turn it into 'A'. The fixed ranges also keep the answer
// independent of the locale.
bool letterOrDigit(std::int16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void tell(Decider& decider, const std::string& message) {
    decider.ask(message, mfError | mfOKButton);
}

}  // namespace

std::string get_e2rom_filename(const std::string& dataBaseName, const _dbase_record& rec) {
    if (!letterOrDigit(rec.pack_version)) return {};
    // The directory keeps its final slash, so the two parts can simply be joined. A database name
    // without a slash gives an empty directory and so a pack name relative to the current one.
    const auto slash = dataBaseName.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : dataBaseName.substr(0, slash + 1);
    char base[32];
    // Five digits are a minimum, not a limit: 123 becomes 00123, while 1234567 keeps its seven
    // digits. Even a ten-digit number makes 16 characters and the terminator, well within the
    // buffer.
    std::snprintf(base, sizeof base, "V%c%05u.%s", static_cast<char>(rec.pack_version),
                  static_cast<unsigned>(rec.serial_no), e2romExt);
    return dir + base;
}

std::string pack_unavailable_message(const _dbase_record& rec) {
    char version[48];
    std::snprintf(version, sizeof version, "Pack version %d is damaged",
                  static_cast<int>(rec.pack_version));
    // A client name may fill its field with no terminating zero, so the length is bounded by the
    // field's size.
    return centredLines({" Radio pack unavailable",
                         std::string(rec.client, strnlen(rec.client, sizeof rec.client)), version});
}

ushort check_changed(const _dbase_record& a, const _dbase_record& b) {
    // The name is compared up to its terminator or the end of the field, so bytes left behind a
    // terminator do not count as a change.
    return std::strncmp(a.client, b.client, sizeof a.client) != 0 || a.selcall_id != b.selcall_id ||
           a.serial_no != b.serial_no;
}

ushort copy_e2rom_file(const std::string& dataBaseName, const _dbase_record& from,
                       const _dbase_record& to, Decider& decider) {
    ProgressText progress("Copying Radio Pack...");
    const std::string source = get_e2rom_filename(dataBaseName, from);
    const std::string target = get_e2rom_filename(dataBaseName, to);
    if (source.empty() || target.empty()) {
        // When neither record can be named, the message is about the source.
        tell(decider, pack_unavailable_message(source.empty() ? from : to));
        return 0;
    }
    // Asked before the copy, because a record of another database can name a pack file that is not
    // on disk; the copy's own check for an existing file would not notice that.
    if (pack_file_taken(dataBaseName, to, decider)) return 0;
    const FileCopyResult copied = copy_file_no_replace(source, target);
    switch (copied.status) {
        case FileCopy::ok:
            return 1;
        case FileCopy::cannotRead:
            tell(decider, centredLines({" COPY: Cannot open for read ", " Radio pack file ", source,
                                        copied.reason}));
            break;
        case FileCopy::failed:
            tell(decider, centredLines({" COPY: Cannot open for write ", " Radio pack file ",
                                        target, copied.reason}));
            break;
    }
    return 0;
}

namespace {
bool present(const std::string& path) {
    // lstat looks at the entry itself, so a link whose target is gone still counts as a file in
    // the way.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Gives the record `to` the pack file `newName` from `oldName`: moved, or copied when a record
// of another database (`others`) names the old file too. 0, or the errno.
int movePack(const FolderPackOwners& others, const std::string& oldName,
             const std::string& newName) {
    if (!present(oldName)) {
        // Nothing to move: only a file in the way stops the change.
        return present(newName) ? EEXIST : 0;
    }
    // Nobody else needs the old name, so the file can move; otherwise it must stay where it is and
    // a copy is made below.
    if (others.owners(oldName).empty()) return rename_no_replace(oldName, newName);
    const FileCopyResult copied = copy_file_no_replace(oldName, newName);
    if (copied.ok()) return 0;
    // The caller wants an errno value for its message, so a failed copy is reduced to one: EEXIST
    // when something now has the new name, EIO for the rest.
    return present(newName) ? EEXIST : EIO;
}
}  // namespace

bool rename_e2rom_file(const std::string& dataBaseName, const _dbase_record& from,
                       const _dbase_record& to, Decider& decider) {
    const std::string oldName = get_e2rom_filename(dataBaseName, from);
    const std::string newName = get_e2rom_filename(dataBaseName, to);
    // A record whose name cannot be formed must still be editable, so this counts as success; its
    // backups are left alone too.
    if (oldName.empty() || newName.empty()) return true;
    // With an unchanged serial number and pack version both names are equal, and only the backups
    // below need to follow the new client name or selcall identity.
    if (oldName != newName) {
        // The folder's owners are gathered once and serve both the check of the new name and the
        // choice between moving and copying.
        const FolderPackOwners others = FolderPackOwners::others(dataBaseName);
        if (pack_file_taken(others, dataBaseName, to, decider)) return false;
        const int err = movePack(others, oldName, newName);
        if (err != 0) {
            tell(decider, centredLines({"RENAME: Cannot change radio pack file", "From: " + oldName,
                                        "To: " + newName, std::strerror(err)}));
            return false;
        }
    }
    // A backup left behind keeps its old name and entry: nothing is lost.
    follow_record_backups(oldName, newName, record_origin(dataBaseName, from),
                          record_origin(dataBaseName, to));
    return true;
}

bool delete_e2rom_file(const std::string& dataBaseName, const DataBase& db,
                       const _dbase_record& rec, Decider& decider, std::time_t when) {
    const std::string name = get_e2rom_filename(dataBaseName, rec);
    if (name.empty()) return true;
    // Relies on the caller having taken `rec` out of `db` already: still in the list, it would
    // match itself and its file would stay. Serial number and pack version are the two fields that
    // make up the file name.
    const bool stillNamed = db.firstThat([&](void* item) {
        const auto& other = *static_cast<const _dbase_record*>(item);
        return other.serial_no == rec.serial_no && other.pack_version == rec.pack_version;
    }) != nullptr;
    if (stillNamed) return true;
    BackupOrigin origin = record_origin(dataBaseName, rec);
    const std::vector<PackOwner> owners = FolderPackOwners::others(dataBaseName).owners(name);
    if (!owners.empty()) {
        decider.ask(pack_owner_message(name, owners) + "\n" + centredLines({"The pack file stays"}),
                    mfInformation | mfOKButton);
        mark_record_deleted(name, origin);
        return true;
    }
    ProgressText progress("Removing Radio Pack...");
    // The flag is set just for the backup made here and cleared again before `origin` is handed to
    // mark_record_deleted.
    origin.deleted = true;
    const BackupResult kept = backup_file(name, 0, when, origin, deletedBackupTag);
    // This must come before the unlink: giving up here leaves the pack file in place, and the
    // caller can put the record back.
    if (!go_on_without_backup(kept, decider)) return false;
    origin.deleted = false;
    mark_record_deleted(name, origin);
    if (unlink(name.c_str()) != 0) {
        // Saved at once, since building the message may itself change errno.
        const int err = errno;
        tell(decider, centredLines({"DELETE: Cannot delete Radio pack file", " " + name,
                                    std::strerror(err)}));
    }
    return true;
}

namespace {
namespace fs = std::filesystem;

// `path` absolute, with its links and dots resolved as far as it exists.
fs::path resolved(const fs::path& path) {
    // The error_code forms are used so that an unreadable directory or a loop of links does not
    // throw; the path then has its dots folded as plain text.
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path.lexically_normal() : r;
}

// Whether `path` is the database `dataBaseName`'s own file, lock file or a pack file of `db`.
bool ownFile(const std::string& dataBaseName, const DataBase& db, const fs::path& target) {
    // `target` must come in resolved, as both callers do, since it is compared as a path with
    // resolved names.
    if (target == resolved(dataBaseName) || target == resolved(database_lock_file(dataBaseName)))
        return true;
    // Pack files are named by their records; only a matching name needs its path resolved.
    for (ccIndex i = 0; i < db.getCount(); ++i) {
        const std::string pack = get_e2rom_filename(dataBaseName, *db.record(i));
        if (!pack.empty() && fs::path(pack).filename() == target.filename() &&
            resolved(pack) == target)
            return true;
    }
    return false;
}

// The database of the folder of `target` that the file belongs to, or empty.
std::string folderDatabaseUsing(const fs::path& target) {
    const std::string name = target.filename().string();
    if (is_database_file_name(name)) {
        // A lock file is its database's.
        const std::string stem = fs::path(name).stem().string();
        // Without its last extension a lock file's name is again a database name, and that is the
        // answer; otherwise the name is already the database's own.
        return is_database_file_name(stem) ? stem : name;
    }
    const std::vector<PackOwner> owners =
        FolderPackOwners::all(target.parent_path().string()).owners(target.string());
    return owners.empty() ? std::string() : owners.front().database;
}
}  // namespace

bool database_uses_file(const std::string& dataBaseName, const DataBase& db,
                        const std::string& path) {
    const fs::path target = resolved(path);
    // The open database is tried first, from the records in memory; the folder is looked through
    // only when that finds nothing.
    return ownFile(dataBaseName, db, target) || !folderDatabaseUsing(target).empty();
}

std::string database_using_file(const std::string& path, const std::vector<std::string>& named) {
    const fs::path target = resolved(path);
    // Used for a named database that cannot be read: with no records, its own file and lock file
    // are still recognised.
    const DataBase none(0, 1);
    for (const std::string& name : named) {
        const DataBaseReadResult read = read_database_file(name);
        if (ownFile(name, read.dataBase ? *read.dataBase : none, target)) return name;
    }
    return folderDatabaseUsing(target);
}
