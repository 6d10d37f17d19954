// radpack-tool restore: a pack file put back as one of its backups, the ones that the program
// and radpack-tool keep in the folder "backup" beside it before they replace it.
//   restore PACK.E2M [--list] [--from BACKUP] [--no-backup] [--unknown-origin] [--shared]
// Only a backup of the record that names the pack file is restored (stream/backup_index.h), one
// of unknown origin only when asked for by name; only a backup that reads as a whole pack is
// restored, and the pack file held before is kept as a backup first: should that be impossible
// nothing is changed unless --no-backup.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/decider.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "stream/backup.h"
#include "stream/backup_index.h"
#include "stream/regular_file.h"
#include "tools/radpack_tool/tool_backup.h"
#include "tools/radpack_tool/tool_command.h"

namespace fs = std::filesystem;

namespace {
// Tells why no backup of `file` can be kept; false.
bool backupFailed(const BackupResult& result) {
    toolBoxFailure(backup_message(result));
    toolFailure(result.file + " not changed (--no-backup goes on without a backup)");
    return false;
}
}  // namespace

bool toolCheckBackup(const std::string& file, bool noBackup) {
    if (noBackup) return true;
    const BackupResult checked = check_backup_folder(file);
    return checked.ok() || backupFailed(checked);
}

bool toolKeepBackup(const std::string& file, bool noBackup, std::size_t keep,
                    const BackupOrigin& origin) {
    if (noBackup) return true;
    const BackupResult kept = backup_file(file, keep, std::time(nullptr), origin);
    return kept.ok() || backupFailed(kept);
}

std::vector<PackOwner> toolPackOwners(const std::string& file) {
    return FolderPackOwners::all(fs::path(file).parent_path().string()).owners(file);
}

BackupOrigin toolBackupOrigin(const std::vector<PackOwner>& owners) {
    return owners.size() == 1 ? owner_origin(owners.front()) : BackupOrigin{};
}

bool toolMayChangePack(const std::string& file, const std::vector<PackOwner>& owners, bool shared) {
    if (owners.size() < 2 || shared) return true;
    toolBoxFailure(pack_owner_message(file, owners));
    toolFailure(file + " not changed (--shared changes it for all of them)");
    return false;
}

namespace {

struct RestoreRequest {
    std::string pack;
    std::string from;
    bool fromGiven = false;
    bool list = false;
    bool noBackup = false;
    bool unknownOrigin = false;
    bool shared = false;
};

// An empty string when the request makes sense, else why not.
std::string check(const RestoreRequest& r) {
    if (r.fromGiven && r.from.empty()) return "--from wants a backup";
    if (r.pack.empty()) return "no pack file given";
    if (r.list && !r.from.empty()) return "--list and --from do not go together";
    return "";
}

// "  500 channels  12 labels  3 bands", or why the backup is no pack.
std::string counts(const std::string& backup) {
    const PackLoadResult loaded = load_e2rom_file(backup.c_str());
    const auto* pack = loaded.ok() ? dynamic_cast<const version_A*>(loaded.pack.get()) : nullptr;
    if (pack == nullptr) return "  cannot be read";
    char text[80];
    std::snprintf(text, sizeof text, "  %3d channels  %2d labels  %2d bands",
                  pack->channels->getCount(), pack->labels->getCount() - 1,
                  pack->txbands->getCount());
    return text;
}

// Whether a backup of `origin` is one of a record in `owners`.
bool ownedBy(const BackupOrigin& origin, const std::vector<PackOwner>& owners) {
    for (const PackOwner& o : owners)
        if (origin.belongsTo(owner_origin(o))) return true;
    return false;
}

// The backups the pack file may be restored from: those of the records that name it and those
// of unknown origin; all of them when no record names it (no client's pack is at stake).
std::vector<OwnedBackup> offered(const std::string& pack, const std::vector<PackOwner>& owners) {
    std::vector<OwnedBackup> out;
    for (OwnedBackup& b : owned_backups(pack))
        if (owners.empty() || !b.origin.known() || ownedBy(b.origin, owners))
            out.push_back(std::move(b));
    return out;
}

// "for Alice in A.HDB", or "" when no record names the pack.
std::string whose(const std::vector<PackOwner>& owners) {
    if (owners.empty()) return "";
    return " for " + owners.front().client + " in " + owners.front().database +
           (owners.size() > 1 ? " and others" : "");
}

int list(const RestoreRequest& r, const std::vector<OwnedBackup>& backups,
         const std::vector<PackOwner>& owners) {
    if (backups.empty()) {
        std::cerr << "radpack-tool: no backups of " << r.pack << whose(owners) << " in "
                  << backup_folder(r.pack) << '\n';
        return 0;
    }
    for (const OwnedBackup& b : backups) {
        std::cout << b.entry.when() << "  " << fs::path(b.entry.path).filename().string()
                  << counts(b.entry.path) << "  " << b.origin.describe();
        if (!b.entry.tag.empty()) std::cout << " (" << b.entry.tag << ")";
        std::cout << '\n';
    }
    return 0;
}

// The backup --from names: a file of that name in the backup folder, else the path as given.
std::string chosenBackup(const RestoreRequest& r) {
    if (r.from.find('/') == std::string::npos) {
        const std::string inFolder = (fs::path(backup_folder(r.pack)) / r.from).string();
        std::error_code ec;
        if (fs::exists(inFolder, ec)) return inFolder;
    }
    return r.from;
}

// The backup to restore, or "" with the reason told.
std::string pickBackup(const RestoreRequest& r, const std::vector<OwnedBackup>& backups,
                       const std::vector<PackOwner>& owners) {
    if (r.from.empty()) {
        // The newest whose record is known; none of unknown origin unless named.
        for (const OwnedBackup& b : backups)
            if (owners.empty() || b.origin.known()) return b.entry.path;
        const std::size_t unknown = backups.size();
        toolFailure("no backups of " + r.pack + whose(owners) + " in " + backup_folder(r.pack) +
                    (unknown > 0 ? " (" + std::to_string(unknown) +
                                       " of unknown origin: --list shows them, --from restores one)"
                                 : "") +
                    "; nothing restored");
        return "";
    }
    const std::string from = chosenBackup(r);
    if (owners.empty()) return from;
    const BackupOrigin origin =
        read_backup_index(fs::path(from).parent_path().string()).originOf(from);
    if (origin.known() && !ownedBy(origin, owners)) {
        toolFailure(from + " is a backup of " + origin.describe() + ", not" + whose(owners) +
                    "; nothing restored");
        return "";
    }
    if (!origin.known() && !r.unknownOrigin) {
        toolFailure(from + ": its origin is unknown, it may be another client's pack; nothing " +
                    "restored (--unknown-origin restores it all the same)");
        return "";
    }
    return from;
}

int restoreCommand(const RestoreRequest& r) {
    if (const std::string why = check(r); !why.empty()) return toolUsageError(why);
    const std::vector<PackOwner> owners = toolPackOwners(r.pack);
    const std::vector<OwnedBackup> backups = offered(r.pack, owners);
    if (r.list) return list(r, backups, owners);

    const std::string from = pickBackup(r, backups, owners);
    if (from.empty()) return 1;
    if (!toolMayChangePack(r.pack, owners, r.shared)) return 1;
    // A FIFO or device named as the pack is refused before anything opens it.
    if (const FileStatus status = checkReplaceable(r.pack); !status.ok())
        return toolFailure(r.pack + ": " + describeFileStatus(status) + "; nothing restored");
    if (const PackLoadResult loaded = load_e2rom_file(from.c_str()); !loaded.ok()) {
        toolBoxFailure(pack_file_message(loaded));
        return toolFailure("nothing restored");
    }
    const BackupResult restored =
        restore_backup(from, r.pack, r.noBackup ? 0 : packBackupsKept, textDecider(),
                       std::time(nullptr), toolBackupOrigin(owners));
    if (restored.status == BackupStatus::declined)
        return toolFailure(r.pack + " not changed (--no-backup restores it without a backup)");
    if (!restored.ok()) return toolBoxFailure(backup_message(restored));
    std::cout << "restored " << r.pack << " from " << from << '\n';
    return 0;
}

void addRestoreCommand(CommandLine& line) {
    CLI::App& restore =
        line.command(line.app(), "restore", "put a pack file back as one of its backups");
    line.synopsis(
        restore, {"PACK.E2M [--list] [--from BACKUP] [--no-backup] [--unknown-origin] [--shared]"});
    restore.footer(
        "Put the pack file back as one of its backups, kept in backup/ beside it: the newest of "
        "the record that names it in a database of its folder, or BACKUP. Another record's "
        "backup is never restored, one of unknown origin (kept by an older version) only with "
        "--unknown-origin. The pack it holds is kept as a backup first, and nothing is changed "
        "when that cannot be done unless --no-backup.");
    auto request = std::make_shared<RestoreRequest>();
    restore.add_option("pack", request->pack)->group("");
    restore.add_flag("--list", request->list,
                     "print the record's backups, newest first, with when each was taken, its "
                     "channel, label and band counts and whose it is");
    CLI::Option* from =
        restore.add_option("--from", request->from, "this backup (a path, or a name in backup/)")
            ->type_name("BACKUP");
    restore.add_flag("--no-backup", request->noBackup,
                     "restore without keeping the present pack in backup/ first");
    restore.add_flag("--unknown-origin", request->unknownOrigin,
                     "restore the backup --from names although its origin is unknown");
    restore.add_flag("--shared", request->shared,
                     "restore a pack file that records of several databases name");
    line.action(restore, [request, from] {
        request->fromGiven = from->count() > 0;
        return restoreCommand(*request);
    });
}

const ToolCommand restoreToolCommand("restore", &addRestoreCommand);

}  // namespace
