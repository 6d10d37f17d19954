#include "stream/file_moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stream/regular_file.h"
#include "stream/safe_file.h"

namespace {
// File systems without RENAME_NOREPLACE say so with one of these.
bool unsupported(int err) {
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

int linkAndUnlink(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    // Both names are the file now; the old one goes. Should that fail the file stays reachable
    // under both, which loses nothing.
    unlink(from.c_str());
    return 0;
}
}  // namespace

int rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    if (!unsupported(err)) return err;
    const int linked = linkAndUnlink(from, to);
    if (linked == 0 || linked == EEXIST) return linked;
    // Neither way is open on this file system (a FAT share takes no hard links): test and
    // rename, which leaves only the moment between the two for another program to step in.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

FileCopyResult copy_file_no_replace(const std::string& from, const std::string& to, bool sameMode) {
    FileStatus source;
    const int in = openRegularFile(from, source);
    if (in < 0) return {FileCopy::cannotRead, describeFileStatus(source)};
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        close(in);
        return {FileCopy::failed, std::strerror(EEXIST)};
    }
    SafeFileWriter out(to);
    if (sameMode && fstat(in, &st) == 0) out.setMode(st.st_mode & 0777);
    char buffer[16384];
    int readError = 0;
    while (out.ok()) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        out.write(buffer, static_cast<std::size_t>(n));
    }
    close(in);
    if (readError != 0) {
        out.abandon();
        return {FileCopy::failed, std::strerror(readError)};
    }
    if (!out.commitNew()) return {FileCopy::failed, std::strerror(out.error())};
    return {};
}
