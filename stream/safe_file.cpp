#include "stream/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "stream/file_moves.h"

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;

// umask() can be read only by setting it, so the old mask is put back at once.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The temporary files of this program carry the writer's process id: ".NAME.radpack-PID.XXXXXX".
constexpr const char* kTempMark = ".radpack-";

// Removes from `dir` the temporary files that writers left when they were killed mid-save: those
// whose process no longer runs. A live process's file, and anything not named like ours, stays.
void removeOrphanedTemps(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() < 2 || name[0] != '.') continue;
        // The last mark counts, since the file's own name may contain the same text.
        const auto mark = name.rfind(kTempMark);
        if (mark == std::string::npos) continue;
        const std::string rest = name.substr(mark + std::strlen(kTempMark));
        const auto dot = rest.find('.');
        // Six characters must follow the dot, as mkostemp() fills them in: "123.Ab12Cd" has its
        // dot at 3, and 10 - 3 - 1 is 6.
        if (dot == std::string::npos || dot == 0 || rest.size() - dot - 1 != 6) continue;
        const std::string digits = rest.substr(0, dot);
        // Nine digits at most keep the number within a 32-bit pid and std::stol() from throwing.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 tests for the process without disturbing it. Only ESRCH proves it gone; EPERM
        // means it runs under another user. Zero is excluded because kill() would take it as the
        // caller's process group.
        if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        unlinkat(dirfd(d), name.c_str(), 0);
    }
    closedir(d);
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path) : path_(path), target_(path) {
    prepare(true);
}

SafeFileWriter::SafeFileWriter(const std::string& path, const FileIdentity& opened, Replace rule)
    : path_(path), target_(path), guarded_(rule == Replace::ifUnchanged), opened_(opened) {
    if (guarded_ && !unchanged()) return;
    // Only the link that was read through is followed: one put in its place since is replaced
    // itself (and with Replace::ifUnchanged refused above).
    const FileIdentity now = file_identity(path);
    prepare(!now.link || (opened.link && now.linkTarget == opened.linkTarget));
}

void SafeFileWriter::prepare(bool followLink) {
    struct stat st;
    const bool isLink = lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // Write through a symbolic link to the file it names, keeping the link.
    if (isLink && followLink) {
        char resolved[PATH_MAX];
        if (realpath(path_.c_str(), resolved) != nullptr) target_ = resolved;
    }
    mode_t mode = 0666 & ~currentUmask();
    if (isLink && !followLink) {
        // The link itself goes; the new file takes the mode of the one read.
        if (opened_.reached) mode = opened_.mode & 07777;
    } else if (stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return;
        }
        if (access(target_.c_str(), W_OK) != 0) {
            fail(errno);
            return;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail(errno);
        return;
    }
    int err = 0;
    temp_ = createTemporaryBeside(target_, fd_, err);
    if (fd_ < 0) {
        fail(err);
        return;
    }
    fchmod(fd_, mode);
    ok_ = true;
    buffer_.reserve(kBufferSize);
}

bool SafeFileWriter::unchanged() {
    found_ = file_identity(path_);
    conflict_ = compare_identity(opened_, found_);
    if (conflict_ == FileChange::none) return true;
    fail(ESTALE);
    return false;
}

SafeFileWriter::~SafeFileWriter() {
    // Never committed: the writing was cut short, so the old file stays.
    abandon();
}

void SafeFileWriter::fail(int err) {
    if (errno_ == 0) errno_ = err;
    ok_ = false;
}

bool SafeFileWriter::write(const void* data, std::size_t n) {
    if (!ok_ || done_) return false;
    const char* p = static_cast<const char*>(data);
    // Buffered bytes go out first, which keeps the order: with 60000 held, 10000 more would pass
    // 65536, so the 60000 are written and the 10000 buffered. A block of 65536 or more skips the
    // buffer.
    if (buffer_.size() + n > kBufferSize && !flushBuffer()) return false;
    if (n >= kBufferSize) return writeOut(p, n);
    buffer_.insert(buffer_.end(), p, p + n);
    return true;
}

bool SafeFileWriter::flushBuffer() {
    if (!ok_ || !writeOut(buffer_.data(), buffer_.size())) return false;
    buffer_.clear();
    return true;
}

bool SafeFileWriter::writeOut(const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd_, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        // write() may take fewer bytes than offered, so the loop goes on with the rest.
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string createTemporaryBeside(const std::string& path, int& fd, int& error) {
    const std::string dir = directoryOf(path);
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    removeOrphanedTemps(dir);
    // removeOrphanedTemps() parses this pattern, so the two must change together.
    std::string tmpl = dir + "/." + base + kTempMark + std::to_string(getpid()) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return {};
    }
    fchmod(fd, 0666 & ~currentUmask());
    error = 0;
    return name.data();
}

bool SafeFileWriter::commit() {
    return finish(true);
}

bool SafeFileWriter::commitNew() {
    return finish(false);
}

bool SafeFileWriter::finish(bool replace) {
    if (done_) return ok_;
    if (ok_ && flushBuffer() && fsync(fd_) != 0) fail(errno);
    struct stat st {};
    const bool stated = ok_ && fstat(fd_, &st) == 0;
    if (fd_ >= 0 && close(fd_) != 0) fail(errno);
    fd_ = -1;
    // The last look before the rename: what the user worked on must still be there.
    if (ok_ && guarded_) unchanged();
    if (ok_) {
        const int err = replace ? (rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                                : rename_no_replace(temp_, target_);
        if (err != 0) fail(err);
    }
    if (!ok_) {
        if (!temp_.empty()) unlink(temp_.c_str());
    } else {
        // The name as it is now, leading to the file this writer put there (as the file system
        // tells it now, after the rename); should another program have replaced it already,
        // the next save is to notice.
        written_ = file_identity(path_);
        if (stated &&
            !(written_.reached && written_.device == st.st_dev && written_.inode == st.st_ino))
            written_ = file_identity(path_, st);
        const int dirFd = open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            fsync(dirFd);  // best effort: the rename is already visible
            close(dirFd);
        }
    }
    done_ = true;
    return ok_;
}

void SafeFileWriter::setMode(mode_t mode) {
    if (fd_ >= 0 && fchmod(fd_, mode & 07777) != 0) fail(errno);
}

void SafeFileWriter::abandon() {
    // After a commit this returns at once, so the destructor leaves the finished file alone.
    if (done_) return;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    ok_ = false;
    done_ = true;
}

std::string errorText(int err) {
    return err != 0 ? std::strerror(err) : "write error";
}
