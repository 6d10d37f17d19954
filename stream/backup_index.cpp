/*
 * Keeps a text index beside the backups that tells which client record each one came from, one
 * line of tab-separated fields per backup, looked up by the backup's file name. Reading takes no
 * lock and gives an empty index when the file cannot be read. Each change locks the index, reads
 * it afresh, lets a callback edit the entries, drops those whose backup is gone and replaces the
 * file before the lock is released. The functions at the end join this index with the listing of
 * the folder to find a record's backups, carry them to a new file name or mark them deleted.
 */
#include "stream/backup_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "stream/file_moves.h"
#include "stream/safe_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexName = "index";
constexpr const char* kHeader =
    "# radpack backup index: backup, database, serial, selcall, state, client\n";
constexpr const char* kLive = "live";
constexpr const char* kDeleted = "deleted";
// Far more than an index of thousands of backups holds.
constexpr std::size_t kMaxIndexBytes = 16u << 20;
// Another program holds the lock only while it rewrites the index; past this, the index is left
// alone rather than the user kept waiting.
constexpr auto kLockPatience = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(10);

// Keeps tabs and line ends out of a field, since they separate fields and lines: a tab becomes
// backslash and t, the byte 0x01 becomes \x01. Bytes from 0x80 up pass unchanged; without the cast
// to unsigned they could be negative and count as control characters.
std::string escaped(const std::string& field) {
    std::string out;
    for (const char c : field) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes escaped(). False for an unknown escape or one cut short; `out` then holds only the part
// read so far.
bool unescaped(const std::string& field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return false;
        switch (field[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'x': {
                // Both digits must be there: in the field \x4A `i` is 1 and 3 is below the size 4,
                // while \x4 has size 3 and is refused.
                if (i + 2 >= field.size()) return false;
                const int hi = hexDigit(field[i + 1]);
                const int lo = hexDigit(field[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Digits only, so a sign, a space or an empty field is refused. Ten digits are enough for the
// largest serial accepted, 4294967295.
bool number(const std::string& text, unsigned long max, unsigned long& value) {
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= max;
}

// Empty parts are kept, so an empty client still counts as a field, and an empty line gives one
// empty part.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(sep, from);
        parts.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// One line of the index into `index`; a line that does not read is left out.
void parseLine(const std::string& line, BackupIndex& index) {
    if (line.empty() || line[0] == '#') return;
    // Split before unescaping: a tab inside a field is still written as two characters here and
    // cannot be taken for a separator.
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() != 6) return;
    std::string name;
    BackupOrigin origin;
    unsigned long serial = 0, selcall = 0;
    // A name with a slash is refused because names are joined to the backup folder and must stay
    // directly inside it.
    if (!unescaped(f[0], name) || name.empty() || name.find('/') != std::string::npos ||
        !unescaped(f[1], origin.database) || origin.database.empty() ||
        !number(f[2], 0xFFFFFFFFul, serial) || !number(f[3], 0xFFFFul, selcall) ||
        (f[4] != kLive && f[4] != kDeleted) || !unescaped(f[5], origin.client))
        return;
    origin.serial = static_cast<std::uint32_t>(serial);
    origin.selcall = static_cast<std::uint16_t>(selcall);
    origin.deleted = f[4] == kDeleted;
    // When a name occurs twice, the later line wins.
    index.entries[name] = std::move(origin);
}

}  // namespace

BackupIndex parse_backup_index(const std::string& text) {
    BackupIndex index;
    for (std::string& line : split(text, '\n')) {
        // A carriage return inside a field is written as \x0D, so a bare one at the end of a line
        // belongs to the line end and can go.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        parseLine(line, index);
    }
    return index;
}

// Only the header and the entries are written: other comment lines, and lines that did not parse,
// are lost at the next rewrite.
std::string format_backup_index(const BackupIndex& index) {
    std::string text = kHeader;
    for (const auto& [name, o] : index.entries) {
        text += escaped(name) + '\t' + escaped(o.database) + '\t' + std::to_string(o.serial) +
                '\t' + std::to_string(o.selcall) + '\t' + (o.deleted ? kDeleted : kLive) + '\t' +
                escaped(o.client) + '\n';
    }
    return text;
}

namespace {

bool readAll(int fd, std::string& text) {
    text.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxIndexBytes) return false;
    }
}

// The zeroed start and length, counted from SEEK_SET, cover the whole file however long it grows.
// The lock belongs to this open file and not to the process, so two threads that each open the
// index also exclude each other.
bool lockWhole(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const auto until = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        // Only a lock held elsewhere is worth waiting for; other errors end the wait at once.
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(kLockPoll);
    }
}

// The index file opened and locked, the file the name leads to once the lock is held (a writer
// that held it before replaced the file under that name); -1 when it cannot be.
int openLocked(const std::string& path) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        // A missing index is created empty, which parses as no entries. A symbolic link in its
        // place makes the open fail.
        const int fd =
            open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
        if (fd < 0) return -1;
        struct stat held {};
        struct stat named {};
        if (!lockWhole(fd) || fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close(fd);
            return -1;
        }
        // If the name now leads to another file, the lock is on one already replaced, and changes
        // based on it would undo the other writer's. The loop then opens the new one.
        if (stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

bool present(const std::string& folder, const std::string& name) {
    struct stat st;
    return lstat((fs::path(folder) / name).c_str(), &st) == 0;
}

}  // namespace

// A deleted origin belongs to no record, so a later record with the same database and serial does
// not take over its backups. The client and selcall may differ.
bool BackupOrigin::belongsTo(const BackupOrigin& owner) const {
    return known() && !deleted && database == owner.database && serial == owner.serial;
}

std::string BackupOrigin::describe() const {
    if (!known()) return "origin unknown";
    return client + " in " + database + (deleted ? " (deleted)" : "");
}

BackupOrigin BackupIndex::originOf(const std::string& path) const {
    const auto it = entries.find(fs::path(path).filename().string());
    return it == entries.end() ? BackupOrigin{} : it->second;
}

std::string backup_index_file(const std::string& folder) {
    return (fs::path(folder) / kIndexName).string();
}

BackupIndex read_backup_index(const std::string& folder) {
    const int fd = open(backup_index_file(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    std::string text;
    const bool read = readAll(fd, text);
    close(fd);
    return read ? parse_backup_index(text) : BackupIndex{};
}

// `change` runs with the lock held and must not call this function for the same folder: the inner
// call would wait out the lock patience and fail. Files that `change` renames stay renamed even
// when writing the index fails.
bool change_backup_index(const std::string& folder,
                         const std::function<void(BackupIndex&)>& change) {
    const std::string path = backup_index_file(folder);
    const int fd = openLocked(path);
    if (fd < 0) return false;
    std::string text;
    if (!readAll(fd, text)) {
        // An index that cannot be read is not written over with a smaller one.
        close(fd);
        return false;
    }
    BackupIndex index = parse_backup_index(text);
    change(index);
    // This runs after `change`, so a new entry survives only if its backup is already in the
    // folder.
    for (auto it = index.entries.begin(); it != index.entries.end();)
        it = present(folder, it->first) ? std::next(it) : index.entries.erase(it);
    const std::string out = format_backup_index(index);
    // An unchanged index is not rewritten. One just created is empty and differs by the header, so
    // it is.
    bool written = out == text;
    if (!written) {
        SafeFileWriter writer(path);
        written = writer.write(out.data(), out.size()) && writer.commit();
    }
    close(fd);  // the lock goes once the new index is in place
    return written;
}

std::vector<OwnedBackup> owned_backups(const std::string& file) {
    const std::vector<BackupEntry> backups = list_backups(file);
    std::vector<OwnedBackup> out;
    if (backups.empty()) return out;
    const BackupIndex index = read_backup_index(backup_folder(file));
    for (const BackupEntry& e : backups)
        out.push_back({e, index.originOf(e.path)});
    return out;
}

// Backups of unknown origin are included, as they may be this record's; the same one can therefore
// be listed for several records.
std::vector<OwnedBackup> record_backups(const std::string& file, const BackupOrigin& owner) {
    std::vector<OwnedBackup> out;
    for (OwnedBackup& b : owned_backups(file))
        if (!b.origin.known() || b.origin.belongsTo(owner)) out.push_back(std::move(b));
    return out;
}

namespace {
// Whether any backup of `file` is one of the record `owner`: only then is the index changed.
bool hasRecordBackups(const std::string& file, const BackupOrigin& owner) {
    // Unlike in record_backups, an unknown origin does not count here.
    for (const OwnedBackup& b : owned_backups(file))
        if (b.origin.belongsTo(owner)) return true;
    return false;
}
}  // namespace

bool follow_record_backups(const std::string& oldFile, const std::string& newFile,
                           const BackupOrigin& was, const BackupOrigin& now) {
    if (!hasRecordBackups(oldFile, was)) return true;
    const std::string folder = backup_folder(oldFile);
    // With the same file name no backup is renamed, and only the origins in the index change.
    const bool moving = fs::path(oldFile).filename() != fs::path(newFile).filename();
    bool whole = true;
    const bool written = change_backup_index(folder, [&](BackupIndex& index) {
        // The list is complete before the first rename, so the renames do not disturb the walk.
        for (const BackupEntry& e : list_backups(oldFile)) {
            const std::string name = fs::path(e.path).filename().string();
            const auto it = index.entries.find(name);
            if (it == index.entries.end() || !it->second.belongsTo(was)) continue;
            std::string target = name;
            if (moving) {
                // The same time and kind under the new name; the next free number should a
                // backup of the new name have the same second.
                target.clear();
                // Moving V100012-20261224-061530.E2M to V100013.E2M tries
                // V100013-20261224-061530.E2M, then the same with -2 if that is taken.
                for (int sequence = e.sequence; sequence < e.sequence + 1000; ++sequence) {
                    const std::string candidate = backup_name_at(newFile, e.taken, sequence, e.tag);
                    const int err =
                        rename_no_replace(e.path, (fs::path(folder) / candidate).string());
                    if (err == 0) {
                        target = candidate;
                        break;
                    }
                    // Another number helps only when the name is taken; after other errors the
                    // backup keeps its old name and origin, and the result is false.
                    if (err != EEXIST) break;
                }
                if (target.empty()) {
                    whole = false;
                    continue;
                }
                // `it` is invalid from here on.
                index.entries.erase(name);
            }
            BackupOrigin& moved = index.entries[target];
            moved = now;
        }
    });
    return written && whole;
}

// Once marked, these backups no longer belong to `owner`, so record_backups leaves them out. True
// as well when the record has none.
bool mark_record_deleted(const std::string& file, const BackupOrigin& owner) {
    if (!hasRecordBackups(file, owner)) return true;
    return change_backup_index(backup_folder(file), [&](BackupIndex& index) {
        for (const BackupEntry& e : list_backups(file)) {
            const auto it = index.entries.find(fs::path(e.path).filename().string());
            if (it != index.entries.end() && it->second.belongsTo(owner)) it->second.deleted = true;
        }
    });
}
