/*
 * Matches a loosely typed title to a default pack and creates pack files without replacing an
 * existing one. The pack is built in a temporary file beside the wanted name and then renamed, so
 * a failure on the way leaves no half-made file under that name. Each failure after the temporary
 * file exists removes it.
 */
#include "pack/new_pack_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "stream/file_moves.h"
#include "stream/safe_file.h"

const std::vector<std::string> default_pack_titles = {"Empty Pack", "ITU Marine", "Aust Marine",
                                                      "Aust LandPack"};

namespace {
// Letters and digits only, in lower case.
std::string folded(const std::string& name) {
    std::string out;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

NewPackResult refused(const std::string& name, int err) {
    NewPackResult r;
    r.result.status = PackFileStatus::cannotCreate;
    r.result.file = name;
    r.result.reason = std::strerror(err);
    r.exists = err == EEXIST;
    return r;
}
}  // namespace

int default_pack_number(const std::string& name) {
    const std::string wanted = folded(name);
    // A name without a letter or digit folds to nothing and must match no title.
    for (std::size_t i = 0; i < default_pack_titles.size(); ++i)
        if (!wanted.empty() && folded(default_pack_titles[i]) == wanted) return static_cast<int>(i);
    return -1;
}

NewPackResult create_new_pack_file(const std::string& name, short version, ushort defpack) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing too. A file that
    // appears after this test is caught by the rename.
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
    // The result still carries the temporary name here.
    made.result.file = name;
    return made;
}
