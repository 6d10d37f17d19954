// What a file was when the program read it, so that a save replaces that file and no other. A
// folder on a network share can be written by others while radpack has a pack open for editing
// or a database in memory: another program may rewrite the file (its changes would be lost
// without a word), or put a symbolic link in its place (the save would follow it and overwrite
// whatever file it names). The identity is taken when the file is read and compared before the
// file is replaced; the safe writer does the comparison (safe_file.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

struct FileIdentity {
    bool exists = false;     // something had the name
    bool link = false;       // the name was a symbolic link
    std::string linkTarget;  // where the link led, as it is written
    bool reached = false;    // a file was reached through the name (not a dangling link)
    dev_t device = 0;        // of the file reached
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    mode_t mode = 0;  // its permission bits
};

// What `path` is now.
FileIdentity file_identity(const std::string& path);
// The file open on `fd`, which was opened by the name `path`.
FileIdentity file_identity(int fd, const std::string& path);
// The name `path` as it is now, leading to the file `reached` describes (one a writer put there).
FileIdentity file_identity(const std::string& path, const struct stat& reached);

enum class FileChange {
    none,      // the same file, as it was
    modified,  // the same file with another size or modification time
    replaced,  // another file has the name, or one has it where there was none
    removed,   // nothing has the name any more
    relinked,  // the name is a link that was not there, or a link that leads elsewhere now
};

FileChange compare_identity(const FileIdentity& was, const FileIdentity& now);

// How the change reads after the file's name, for a message: "was changed by another
// program", "is now a link to /home/x/notes, which it was not when read".
std::string describe_change(FileChange change, const FileIdentity& now);
