#include "stream/backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>

#include "core/commands.h"
#include "core/decider.h"
#include "core/message_flags.h"
#include "stream/backup_index.h"
#include "stream/file_identity.h"
#include "stream/file_moves.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "backup";
// A backup is read whole before it is restored; none of radpack's files comes near this.
constexpr std::size_t kMaxRestoreBytes = 64u << 20;
// Backups within one second beyond this many are refused rather than searched for ever.
constexpr int kMaxSequence = 999;

// Puts \x03 before each part and a newline between parts. Even an empty first part leaves its mark
// in the text, so the newline after it is not lost.
std::string lines(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& line : parts) {
        if (!text.empty()) text += '\n';
        text += '\x03';
        text += line;
    }
    return text;
}

// lstat does not follow a link, so a dangling link counts as a name already taken.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Only a regular file (or a link to one) has bytes to keep: a directory or a device in the
// file's place is not read, and replacing it fails on its own.
bool keepable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "20261224-061530" for the local time `local`.
std::string stamp(const std::tm& local) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool digits(const std::string& s, std::size_t from, std::size_t n) {
    if (from + n > s.size()) return false;
    for (std::size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// parseName checks these characters with digits first; std::stoi throws on text that is no number.
int number(const std::string& s, std::size_t from, std::size_t n) {
    return std::stoi(s.substr(from, n));
}

// Whether the fields name a moment of the calendar: 13 months or a 31st of June are no time a
// backup was taken at, and such a name is no backup (a leap second passes).
bool isTime(const std::tm& t) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 60)
        return false;
    const int year = t.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int inMonth = days[t.tm_mon] + (t.tm_mon == 1 && leap ? 1 : 0);
    return t.tm_mday >= 1 && t.tm_mday <= inMonth;
}

bool knownTag(const std::string& s) {
    return s == receivedBackupTag || s == deletedBackupTag;
}

// Reads a backup's name: `stem`, "-YYYYMMDD-HHMMSS", optionally "-N", optionally one of the
// tags ("-received"), then `ext`.
bool parseName(const std::string& name, const std::string& stem, const std::string& ext,
               BackupEntry& entry) {
    if (name.size() < stem.size() + 16 + ext.size()) return false;
    if (name.compare(0, stem.size(), stem) != 0) return false;
    if (name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    const std::size_t at = stem.size();
    if (name[at] != '-' || !digits(name, at + 1, 8) || name[at + 9] != '-' ||
        !digits(name, at + 10, 6))
        return false;
    const std::size_t end = name.size() - ext.size();
    std::size_t pos = at + 16;
    entry.sequence = 1;
    entry.tag.clear();
    while (pos != end) {
        if (name[pos] != '-') return false;
        std::size_t next = name.find('-', pos + 1);
        if (next == std::string::npos || next > end) next = end;
        const std::string part = name.substr(pos + 1, next - pos - 1);
        if (entry.sequence == 1 && entry.tag.empty() && !part.empty() && part.size() <= 4 &&
            digits(part, 0, part.size())) {
            entry.sequence = number(part, 0, part.size());
            if (entry.sequence < 2) return false;
        } else if (entry.tag.empty() && knownTag(part)) {
            entry.tag = part;
        } else {
            return false;
        }
        pos = next;
    }
    entry.taken = std::tm{};
    entry.taken.tm_year = number(name, at + 1, 4) - 1900;
    entry.taken.tm_mon = number(name, at + 5, 2) - 1;
    entry.taken.tm_mday = number(name, at + 7, 2);
    entry.taken.tm_hour = number(name, at + 10, 2);
    entry.taken.tm_min = number(name, at + 12, 2);
    entry.taken.tm_sec = number(name, at + 14, 2);
    return isTime(entry.taken);
}

// Newest first: by the time in the name, then by the sequence.
bool newer(const BackupEntry& a, const BackupEntry& b) {
    // The tuple compares from the year down to the sequence, so within one second "-2" comes
    // before the name without a number, which has sequence 1.
    const auto key = [](const BackupEntry& e) {
        const std::tm& t = e.taken;
        return std::make_tuple(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                               e.sequence);
    };
    return key(a) > key(b);
}

// Makes the backup folder of `file` when it is missing, with the permissions of the folder it is
// in (less the umask), so that a private folder's backups stay private; empty when it is there,
// else why not.
std::string ensureFolder(const std::string& folder) {
    struct stat parent;
    const std::string above = fs::path(folder).parent_path().string();
    const mode_t mode =
        stat(above.empty() ? "." : above.c_str(), &parent) == 0 ? parent.st_mode & 0777 : 0777;
    if (mkdir(folder.c_str(), mode) == 0) return "";
    const int err = errno;
    struct stat st;
    if (err == EEXIST) {
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "";
        return std::strerror(ENOTDIR);
    }
    return std::strerror(err);
}

// The folder goes into the reason because backup_message prints that, and not the backup field,
// when keeping a file fails.
BackupResult folderFailure(const std::string& file, const std::string& folder,
                           const std::string& why) {
    return {BackupStatus::noFolder, file, folder, folder + ": " + why};
}

// Removes the oldest backups of `file` beyond the newest `keep`, counting only those of the
// record `origin` (or, for an unknown origin, those of unknown origin) and never a tagged one.
void prune(const std::string& file, std::size_t keep, const std::string& spare,
           const BackupOrigin& origin) {
    const BackupIndex index = read_backup_index(backup_folder(file));
    std::size_t kept = 1;  // the one just written
    for (const BackupEntry& e : list_backups(file)) {
        if (e.path == spare || !e.tag.empty()) continue;
        const BackupOrigin of = index.originOf(e.path);
        if (origin.known() ? !of.belongsTo(origin) : of.known()) continue;
        if (kept < keep) {
            ++kept;
            continue;
        }
        std::error_code ignored;
        fs::remove(e.path, ignored);
    }
}

// Writes a new backup of `file` taken at `when` through `write`, under the first free name of
// that second.
BackupResult keepAs(const std::string& file, std::time_t when, const std::string& tag,
                    const std::function<FileCopyResult(const std::string&)>& write) {
    const std::string folder = backup_folder(file);
    if (const std::string why = ensureFolder(folder); !why.empty())
        return folderFailure(file, folder, why);
    for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
        const std::string target =
            (fs::path(folder) / backup_name(file, when, sequence, tag)).string();
        if (exists(target)) continue;
        const FileCopyResult copied = write(target);
        if (copied.status == FileCopy::cannotRead)
            return {BackupStatus::cannotRead, file, target, copied.reason};
        if (!copied.ok()) {
            // Another backup of the same second took the name meanwhile: take the next.
            if (exists(target)) continue;
            return {BackupStatus::cannotWrite, file, target, copied.reason};
        }
        return {BackupStatus::ok, file, target, ""};
    }
    return {BackupStatus::cannotWrite, file, backup_name(file, when, kMaxSequence, tag),
            std::strerror(EEXIST)};
}

// Names `origin` in the index as the backup's. Should the index not take it, the backup stays,
// of unknown origin: nothing is lost, and it is offered only after a question.
void noteOrigin(const std::string& backup, const BackupOrigin& origin) {
    if (!origin.known()) return;
    const std::string name = fs::path(backup).filename().string();
    change_backup_index(fs::path(backup).parent_path().string(),
                        [&](BackupIndex& index) { index.entries[name] = origin; });
}

}  // namespace

// A bare file name has an empty parent and gives the relative path "backup".
std::string backup_folder(const std::string& file) {
    const fs::path parent = fs::path(file).parent_path();
    return (parent.empty() ? fs::path(kFolderName) : parent / kFolderName).string();
}

std::string backup_name(const std::string& file, std::time_t when, int sequence,
                        const std::string& tag) {
    std::tm local{};
    localtime_r(&when, &local);
    return backup_name_at(file, local, sequence, tag);
}

std::string backup_name_at(const std::string& file, const std::tm& taken, int sequence,
                           const std::string& tag) {
    const fs::path p(file);
    std::string name = p.stem().string() + "-" + stamp(taken);
    if (sequence > 1) name += "-" + std::to_string(sequence);
    if (!tag.empty()) name += "-" + tag;
    return name + p.extension().string();
}

std::string BackupEntry::when() const {
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", taken.tm_mday,
                  taken.tm_mon + 1, taken.tm_year + 1900, taken.tm_hour, taken.tm_min,
                  taken.tm_sec);
    return text;
}

std::vector<BackupEntry> list_backups(const std::string& file) {
    std::vector<BackupEntry> out;
    const fs::path p(file);
    const std::string stem = p.stem().string();
    const std::string ext = p.extension().string();
    std::error_code ec;
    // A missing folder sets ec and gives an empty list; an error while stepping ends the loop with
    // the entries found so far.
    fs::directory_iterator it(backup_folder(file), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Fresh for each name, since parseName may set the sequence before it refuses.
        BackupEntry entry;
        if (!parseName(name, stem, ext, entry)) continue;
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        entry.path = it->path().string();
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), newer);
    return out;
}

// Compares calendar days, not 24 hours: a backup at 23:59 does not count for 00:01 the next day.
bool has_backup_on_day(const std::string& file, std::time_t when) {
    std::tm day{};
    localtime_r(&when, &day);
    for (const BackupEntry& e : list_backups(file))
        if (e.taken.tm_year == day.tm_year && e.taken.tm_mon == day.tm_mon &&
            e.taken.tm_mday == day.tm_mday)
            return true;
    return false;
}

BackupResult backup_file(const std::string& file, std::size_t keep, std::time_t when) {
    return backup_file(file, keep, when, BackupOrigin{});
}

BackupResult backup_file(const std::string& file, std::size_t keep, std::time_t when,
                         const BackupOrigin& origin, const std::string& tag) {
    if (!keepable(file)) return {BackupStatus::nothingToKeep, file, "", ""};
    // The backup is as private as the file it keeps.
    const BackupResult kept = keepAs(file, when, tag, [&](const std::string& target) {
        return copy_file_no_replace(file, target, true);
    });
    if (!kept.ok()) return kept;
    noteOrigin(kept.backup, origin);
    if (tag.empty()) prune(file, keep, kept.backup, origin);
    return kept;
}

BackupResult backup_bytes(const std::string& file, const std::string& bytes, std::time_t when,
                          const BackupOrigin& origin, const std::string& tag, int mode) {
    if (mode < 0) {
        // As private as the file the bytes would have replaced.
        struct stat st;
        mode = stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 0777 : -1;
    }
    const BackupResult kept = keepAs(file, when, tag, [&](const std::string& target) {
        SafeFileWriter out(target);
        if (mode >= 0) out.setMode(static_cast<mode_t>(mode));
        if (out.write(bytes.data(), bytes.size()) && out.commitNew()) return FileCopyResult{};
        return FileCopyResult{FileCopy::failed, std::strerror(out.error() ? out.error() : EIO)};
    });
    if (kept.ok()) noteOrigin(kept.backup, origin);
    return kept;
}

BackupResult check_backup_folder(const std::string& file) {
    if (!keepable(file)) return {BackupStatus::nothingToKeep, file, "", ""};
    const std::string folder = backup_folder(file);
    if (const std::string why = ensureFolder(folder); !why.empty())
        return folderFailure(file, folder, why);
    int fd = -1, error = 0;
    // Creating a real file shows what a look at the permission bits would not, such as a read-only
    // file system. The probe is removed again at once.
    const std::string probe =
        createTemporaryBeside((fs::path(folder) / fs::path(file).filename()).string(), fd, error);
    if (probe.empty()) return folderFailure(file, folder, std::strerror(error));
    close(fd);
    unlink(probe.c_str());
    return {BackupStatus::ok, file, folder, ""};
}

BackupResult restore_backup(const std::string& backup, const std::string& file, std::size_t keep,
                            Decider& decider, std::time_t when) {
    return restore_backup(backup, file, keep, decider, when, BackupOrigin{});
}

BackupResult restore_backup(const std::string& backup, const std::string& file, std::size_t keep,
                            Decider& decider, std::time_t when, const BackupOrigin& origin,
                            const FileIdentity* present) {
    BackupResult result{BackupStatus::ok, file, backup, "", true};
    // The file the user chose to replace, and no other: not one another program put there
    // since, nor the file a link put in its place names.
    const FileIdentity seen = present != nullptr ? *present : file_identity(file);
    if (const FileIdentity now = file_identity(file);
        compare_identity(seen, now) != FileChange::none) {
        result.status = BackupStatus::cannotWrite;
        result.reason = describe_change(compare_identity(seen, now), now);
        return result;
    }
    std::string bytes;
    if (const FileStatus read = readRegularFile(backup, kMaxRestoreBytes, bytes); !read.ok()) {
        result.status = BackupStatus::cannotRead;
        result.reason = describeFileStatus(read);
        return result;
    }
    if (keep != 0) {
        const BackupResult kept = backup_file(file, keep, when, origin);
        if (!go_on_without_backup(kept, decider)) {
            result.status = BackupStatus::declined;
            result.reason = kept.reason;
            return result;
        }
    }
    SafeFileWriter out(file, seen);
    if (!out.write(bytes.data(), bytes.size()) || !out.commit()) {
        result.status = BackupStatus::cannotWrite;
        result.reason = out.conflict() != FileChange::none
                            ? describe_change(out.conflict(), out.found())
                            : std::strerror(out.error() ? out.error() : EIO);
    }
    return result;
}

std::string backup_message(const BackupResult& result) {
    if (result.ok() || result.status == BackupStatus::declined) return "";
    // The status alone cannot choose the wording: cannotRead and cannotWrite arise both when
    // keeping and when restoring.
    if (result.restore)
        return lines({"Cannot restore", result.file, "from", result.backup, result.reason});
    return lines({"Cannot keep a backup of", result.file, result.reason});
}

bool go_on_without_backup(const BackupResult& result, Decider& decider) {
    if (result.ok()) return true;
    // Any answer but cmYes counts as No. The question gets the same \x03 mark as the lines above
    // it.
    return decider.ask(backup_message(result) + "\n\x03Go on without a backup ?",
                       mfWarning | mfYesButton | mfNoButton) == cmYes;
}
