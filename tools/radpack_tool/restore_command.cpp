// radpack-tool restore: a pack file put back as one of its backups, the ones that the program
// and radpack-tool keep in the folder "backup" beside it before they replace it.
//   restore PACK.E2M [--list] [--from BACKUP] [--no-backup]
// Only a backup that reads as a whole pack is restored, and the pack file held before is kept
// as a backup first: should that be impossible nothing is changed unless --no-backup.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/decider.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "stream/backup.h"
#include "stream/regular_file.h"
#include "tools/radpack_tool/tool_backup.h"
#include "tools/radpack_tool/tool_command.h"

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

bool toolKeepBackup(const std::string& file, bool noBackup, std::size_t keep) {
    if (noBackup) return true;
    const BackupResult kept = backup_file(file, keep);
    return kept.ok() || backupFailed(kept);
}

namespace {

namespace fs = std::filesystem;

struct RestoreRequest {
    std::string pack;
    std::string from;
    bool fromGiven = false;
    bool list = false;
    bool noBackup = false;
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

int list(const RestoreRequest& r, const std::vector<BackupEntry>& backups) {
    if (backups.empty()) {
        std::cerr << "radpack-tool: no backups of " << r.pack << " in " << backup_folder(r.pack)
                  << '\n';
        return 0;
    }
    for (const BackupEntry& b : backups)
        std::cout << b.when() << "  " << fs::path(b.path).filename().string() << counts(b.path)
                  << '\n';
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

int restoreCommand(const RestoreRequest& r) {
    if (const std::string why = check(r); !why.empty()) return toolUsageError(why);
    const std::vector<BackupEntry> backups = list_backups(r.pack);
    if (r.list) return list(r, backups);

    std::string from;
    if (!r.from.empty()) {
        from = chosenBackup(r);
    } else if (backups.empty()) {
        return toolFailure("no backups of " + r.pack + " in " + backup_folder(r.pack) +
                           "; nothing restored");
    } else {
        from = backups.front().path;
    }
    // A FIFO or device named as the pack is refused before anything opens it.
    if (const FileStatus status = checkReplaceable(r.pack); !status.ok())
        return toolFailure(r.pack + ": " + describeFileStatus(status) + "; nothing restored");
    if (const PackLoadResult loaded = load_e2rom_file(from.c_str()); !loaded.ok()) {
        toolBoxFailure(pack_file_message(loaded));
        return toolFailure("nothing restored");
    }
    const BackupResult restored =
        restore_backup(from, r.pack, r.noBackup ? 0 : packBackupsKept, textDecider());
    if (restored.status == BackupStatus::declined)
        return toolFailure(r.pack + " not changed (--no-backup restores it without a backup)");
    if (!restored.ok()) return toolBoxFailure(backup_message(restored));
    std::cout << "restored " << r.pack << " from " << from << '\n';
    return 0;
}

void addRestoreCommand(CommandLine& line) {
    CLI::App& restore =
        line.command(line.app(), "restore", "put a pack file back as one of its backups");
    line.synopsis(restore, {"PACK.E2M [--list] [--from BACKUP] [--no-backup]"});
    restore.footer(
        "Put the pack file back as one of its backups, kept in backup/ beside it: the newest, or "
        "BACKUP. The pack it holds is kept as a backup first, and nothing is changed when that "
        "cannot be done unless --no-backup.");
    auto request = std::make_shared<RestoreRequest>();
    restore.add_option("pack", request->pack)->group("");
    restore.add_flag("--list", request->list,
                     "print the backups, newest first, with when each was taken and its channel, "
                     "label and band counts");
    CLI::Option* from =
        restore.add_option("--from", request->from, "this backup (a path, or a name in backup/)")
            ->type_name("BACKUP");
    restore.add_flag("--no-backup", request->noBackup,
                     "restore without keeping the present pack in backup/ first");
    line.action(restore, [request, from] {
        request->fromGiven = from->count() > 0;
        return restoreCommand(*request);
    });
}

const ToolCommand restoreToolCommand("restore", &addRestoreCommand);

}  // namespace
