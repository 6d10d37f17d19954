// Opening the files that a user names. Only regular files are read: a FIFO would block the
// program in open(), and a device such as /dev/zero would never end. Files are opened without
// blocking and checked before anything is read, and a whole-file read stops one byte past the
// largest size that could be valid. Printer and serial devices, opened as devices on purpose,
// do not come through here.
#pragma once

#include <cstddef>
#include <string>

enum class FileCheck {
    ok,
    missing,     // no such file (error() is ENOENT or ENOTDIR)
    notRegular,  // a directory, FIFO, device or socket: kind says which
    tooBig,      // more bytes than the reader's limit
    failed,      // open or read failed: error holds errno
};

struct FileStatus {
    FileCheck check = FileCheck::ok;
    int error = 0;          // errno for missing and failed
    const char* kind = "";  // for notRegular: "a directory", "a FIFO", "a device", "a socket"
    std::size_t limit = 0;  // for tooBig: the limit that was passed

    bool ok() const { return check == FileCheck::ok; }
};

// Opens `path` for reading (O_CLOEXEC, never blocking in open) and checks that it is a regular
// file; the descriptor is back in blocking mode. -1 with `status` telling why otherwise.
int openRegularFile(const std::string& path, FileStatus& status);

// Reads the whole regular file `path` into `bytes`, refusing it (tooBig) once it holds more
// than `limit` bytes; at most limit + 1 bytes are read.
FileStatus readRegularFile(const std::string& path, std::size_t limit, std::string& bytes);

// What stands in the way of replacing `path` by a new file: ok when it does not exist or is a
// regular file (or a link to one), else notRegular or failed.
FileStatus checkReplaceable(const std::string& path);

// The reason as a user reads it, without the file name: "is a directory", "is a FIFO, not a
// regular file", "No such file or directory", "is bigger than 65536 bytes".
std::string describeFileStatus(const FileStatus& status);
