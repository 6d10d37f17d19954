#include "database/db_lock.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/centred_lines.h"

namespace {
// More than any holder line is long: a pid, a blank and a host name.
constexpr std::size_t holderTextMax = 32 + HOST_NAME_MAX;
// Side files removed under the hand of one that locks them, before it gives up.
constexpr int kLockAttempts = 20;

// Open-file-description locks: record locks like the classic ones (they conflict with them, and
// hold over network file systems alike), but owned by the open side file rather than by the
// process, so that closing another descriptor of it (reading who holds it) cannot drop the
// lock, and a second attempt from this same process is refused like anyone else's.
int lockWhole(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file, however long
    return fcntl(fd, F_OFD_SETLK, &fl);
}

// Whether anyone holds a lock that keeps this descriptor from writing.
bool heldElsewhere(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

std::string hostName() {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) return {};
    return host;
}

// "PID HOST\n", as the holder wrote it; what cannot be read stays unknown.
DataBaseHolder readHolder(int fd) {
    char text[holderTextMax + 1] = {};
    const ssize_t n = pread(fd, text, holderTextMax, 0);
    DataBaseHolder holder;
    if (n <= 0) return holder;
    const std::string line(text, static_cast<std::size_t>(n));
    char* end = nullptr;
    const long pid = std::strtol(line.c_str(), &end, 10);
    if (end == line.c_str() || pid <= 0 || *end != ' ') return holder;
    holder.pid = pid;
    const std::size_t from = static_cast<std::size_t>(end - line.c_str()) + 1;
    holder.host = line.substr(from, line.find('\n', from) - from);
    return holder;
}

// Overwrites the side file in place rather than truncating it first, so that a reader never
// finds it empty while a holder is in it.
void writeHolder(int fd) {
    const std::string line = std::to_string(getpid()) + " " + hostName() + "\n";
    if (pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size())) {
        if (ftruncate(fd, static_cast<off_t>(line.size())) == 0) {
            // Readers on other machines see it only once it has reached the server.
            fdatasync(fd);
        }
    }
}

// Whether the safe writer could replace the database: it writes a new file beside it.
bool canSave(const std::string& fileName) {
    const std::filesystem::path dir = std::filesystem::path(fileName).parent_path();
    if (access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) return false;
    return access(fileName.c_str(), W_OK) == 0 || errno == ENOENT;
}

// A user who may not create or write the side file may still read it: is it held?
DataBaseLockResult checkReadOnly(const std::string& fileName, const std::string& side,
                                 int openError) {
    DataBaseLockResult result;
    result.error = openError;
    result.readOnly = !canSave(fileName);
    const int fd = open(side.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return result;
    if (heldElsewhere(fd)) {
        result.status = DataBaseLockStatus::inUse;
        result.holder = readHolder(fd);
    }
    close(fd);
    return result;
}

// Why the open side file may not be written, or empty when it may.
std::string refusal(int fd, const std::string& side) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "the lock file " + side + " is not a regular file";
    if (st.st_nlink > 1)
        return "the lock file " + side + " has other names (hard links): remove it";
    const std::filesystem::path dir = std::filesystem::path(side).parent_path();
    struct stat folder {};
    if (st.st_uid != geteuid() && stat(dir.empty() ? "." : dir.c_str(), &folder) == 0 &&
        (folder.st_mode & S_ISVTX))
        return "the lock file " + side + " belongs to another user";
    return {};
}

bool deniedByPermissions(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Whoever may write the database may lock it: a side file this process creates gets the
// database's permissions rather than this user's umask.
void shareLikeDataBase(int fd, const std::string& fileName) {
    struct stat db {};
    struct stat side {};
    if (stat(fileName.c_str(), &db) != 0 || fstat(fd, &side) != 0 || side.st_size != 0) return;
    if (side.st_uid == geteuid()) fchmod(fd, db.st_mode & 0666);
}
}  // namespace

namespace {
// Whether the name `path` still leads to the open file `fd`.
bool stillNamed(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
}  // namespace

DataBaseLock::~DataBaseLock() {
    // Removed while still held, so that no one can have locked it in between; closing the
    // descriptor then releases the lock.
    if (stillNamed(fd_, path_)) unlink(path_.c_str());
    close(fd_);
}

std::string database_lock_file(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(fileName, ec);
    return (ec ? fileName : real.string()) + ".lock";
}

DataBaseLockResult lock_database(const std::string& fileName) {
    const std::string side = database_lock_file(fileName);
    // A holder removes the side file as it lets go: a lock taken on the file it removed is
    // taken again on the one its name leads to now.
    for (int attempt = 0;; ++attempt) {
        const int fd =
            open(side.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
        if (fd < 0) {
            const int error = errno;
            if (deniedByPermissions(error)) return checkReadOnly(fileName, side, error);
            DataBaseLockResult result;
            result.error = error;
            return result;
        }
        DataBaseLockResult result;
        if (std::string why = refusal(fd, side); !why.empty()) {
            close(fd);
            result.refused = std::move(why);
            return result;
        }
        shareLikeDataBase(fd, fileName);
        if (lockWhole(fd) != 0) {
            const int error = errno;
            if (error == EACCES || error == EAGAIN) {
                result.status = DataBaseLockStatus::inUse;
                result.holder = readHolder(fd);
            } else {
                result.error = error;
            }
            close(fd);
            return result;
        }
        if (!stillNamed(fd, side)) {
            close(fd);
            if (attempt < kLockAttempts) continue;
            result.error = EBUSY;
            return result;
        }
        writeHolder(fd);
        result.status = DataBaseLockStatus::locked;
        result.lock = std::make_unique<DataBaseLock>(fd, side);
        return result;
    }
}

std::string database_lock_message(const DataBaseLockResult& result, const std::string& fileName) {
    switch (result.status) {
        case DataBaseLockStatus::inUse: {
            const DataBaseHolder& h = result.holder;
            std::string by = "by another radpack";
            if (h.pid != 0)
                by = "by radpack process " + std::to_string(h.pid) +
                     (h.host.empty() ? "" : " on " + h.host);
            return centredLines({"Database in use", fileName, by});
        }
        case DataBaseLockStatus::notLocked:
            if (result.readOnly) break;
            return centredLines(
                {"Database cannot be locked", fileName,
                 !result.refused.empty()
                     ? result.refused
                     : std::error_code(result.error, std::generic_category()).message(),
                 "Another radpack could change it at the same time"});
        case DataBaseLockStatus::locked:
            break;
    }
    return {};
}
