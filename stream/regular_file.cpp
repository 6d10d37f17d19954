/*
 * Opens and reads files on condition that they are regular ones, and reports what stood in the way
 * as a FileStatus. openRegularFile() checks the descriptor it has opened, readRegularFile() builds
 * on it with a size limit, and checkReplaceable() looks at a path without opening it.
 * describeFileStatus() turns the result into words.
 */
#include "stream/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The text "a directory" is compared in describeFileStatus() and ifpstream::open(), so changing it
// here means changing it there.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

FileStatus failure(int error) {
    FileStatus status;
    status.check = error == ENOENT || error == ENOTDIR ? FileCheck::missing : FileCheck::failed;
    status.error = error;
    return status;
}

FileStatus notRegular(mode_t mode) {
    FileStatus status;
    status.check = FileCheck::notRegular;
    status.kind = kindOf(mode);
    return status;
}

}  // namespace

int openRegularFile(const std::string& path, FileStatus& status) {
    status = FileStatus{};
    // O_NONBLOCK so that a FIFO without a writer does not hold the program in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        status = failure(errno);
        return -1;
    }
    struct stat st;
    // The open descriptor is checked, not the path, so the file examined is the one that will be
    // read even if the name changes hands.
    if (fstat(fd, &st) != 0) {
        // errno is saved before close(), which may overwrite it.
        status = failure(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        status = notRegular(st.st_mode);
        ::close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

FileStatus readRegularFile(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    FileStatus status;
    const int fd = openRegularFile(path, status);
    if (fd < 0) return status;
    char buffer[64 * 1024];
    for (;;) {
        // One byte more than the limit is allowed, to tell a full file from one too big: with
        // limit 10 and 8 bytes held, room is 3, and an 11th byte means tooBig. Room is at least 1
        // here, so a read of 0 is the end of the file.
        const std::size_t room = limit + 1 - bytes.size();
        const ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            status = failure(errno);
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            status.check = FileCheck::tooBig;
            status.limit = limit;
            break;
        }
    }
    ::close(fd);
    if (!status.ok()) bytes.clear();
    return status;
}

FileStatus checkReplaceable(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        // stat() follows links, so a dangling link counts as nothing in the way. ENOTDIR is still
        // reported, as no file can be created under such a path.
        if (errno == ENOENT) return {};
        return failure(errno);
    }
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    return {};
}

std::string describeFileStatus(const FileStatus& status) {
    switch (status.check) {
        case FileCheck::ok:
            return "";
        case FileCheck::missing:
        case FileCheck::failed:
            return std::strerror(status.error);
        case FileCheck::notRegular:
            if (std::strcmp(status.kind, "a directory") == 0) return "is a directory";
            return std::string("is ") + status.kind + ", not a regular file";
        case FileCheck::tooBig:
            return "is bigger than " + std::to_string(status.limit) + " bytes";
    }
    return "";
}
