/*
 * Takes a snapshot of a name in two steps, the name itself with lstat and then the file behind it,
 * and compares two such snapshots later. The file_identity forms differ in where the second step
 * gets its data: the path, a caller's stat or an open descriptor.
 */
#include "stream/file_identity.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

void linkOf(const std::string& path, FileIdentity& id) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    id.exists = true;
    if (!S_ISLNK(st.st_mode)) return;
    id.link = true;
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the length it returns has to be used.
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n > 0) id.linkTarget.assign(target, static_cast<std::size_t>(n));
}

void reachedOf(const struct stat& st, FileIdentity& id) {
    id.reached = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.mode = st.st_mode & 07777;
}

}  // namespace

FileIdentity file_identity(const std::string& path) {
    FileIdentity id;
    linkOf(path, id);
    struct stat st;
    // For a dangling link stat fails: the name exists, but no file is reached.
    if (id.exists && stat(path.c_str(), &st) == 0) reachedOf(st, id);
    return id;
}

FileIdentity file_identity(const std::string& path, const struct stat& reached) {
    FileIdentity id;
    linkOf(path, id);
    // The file counts, even should the name have gone meanwhile.
    id.exists = true;
    reachedOf(reached, id);
    return id;
}

FileIdentity file_identity(int fd, const std::string& path) {
    struct stat st;
    // fstat describes the file really open, even if the name has passed to another file since.
    if (fstat(fd, &st) == 0) return file_identity(path, st);
    FileIdentity id;
    linkOf(path, id);
    return id;
}

// The link test comes first: a link put in place of a plain file usually changes the inode as
// well, and would otherwise be reported as replaced. A link that became a plain file passes this
// test and is judged by what it reaches. Permission bits are not compared, so a chmod alone gives
// none.
FileChange compare_identity(const FileIdentity& was, const FileIdentity& now) {
    if (now.link && (!was.link || now.linkTarget != was.linkTarget)) return FileChange::relinked;
    if (was.exists && !now.exists) return FileChange::removed;
    if (was.reached != now.reached) return now.reached ? FileChange::replaced : FileChange::removed;
    if (!now.reached) return FileChange::none;
    if (was.device != now.device || was.inode != now.inode) return FileChange::replaced;
    if (was.size != now.size || was.modified.tv_sec != now.modified.tv_sec ||
        was.modified.tv_nsec != now.modified.tv_nsec)
        return FileChange::modified;
    return FileChange::none;
}

std::string describe_change(FileChange change, const FileIdentity& now) {
    switch (change) {
        case FileChange::none:
            return {};
        case FileChange::modified:
            return "was changed by another program";
        case FileChange::replaced:
            return "was replaced by another program";
        case FileChange::removed:
            return "was removed by another program";
        case FileChange::relinked:
            return "is now a link to " + now.linkTarget + ", which it was not when read";
    }
    return {};
}
