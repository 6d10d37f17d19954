#include "dbwindow/new_pack_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stream/file_moves.h"
#include "stream/safe_file.h"

namespace {
NewPackResult refused(const std::string& name, int err) {
    NewPackResult r;
    r.result.status = PackFileStatus::cannotCreate;
    r.result.file = name;
    r.result.reason = std::strerror(err);
    r.exists = err == EEXIST;
    return r;
}
}  // namespace

NewPackResult create_new_pack_file(const std::string& name, short version, ushort defpack) {
    struct stat st;
    if (lstat(name.c_str(), &st) == 0) return refused(name, EEXIST);
    int fd = -1;
    int err = 0;
    const std::string temp = createTemporaryBeside(name, fd, err);
    if (temp.empty()) return refused(name, err);
    close(fd);
    NewPackResult made;
    made.result = create_eprom(temp.c_str(), version, defpack);
    if (!made.result.ok()) {
        unlink(temp.c_str());
        // A failure of the temporary file is one of the pack file the user asked for.
        if (made.result.file == temp) made.result.file = name;
        return made;
    }
    err = rename_no_replace(temp, name);
    if (err != 0) {
        unlink(temp.c_str());
        return refused(name, err);
    }
    made.result.file = name;
    return made;
}
