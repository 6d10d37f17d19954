#include "stream/file_helpers.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int fileExists(const char* path) {
    // Only * and ? are wildcards: a '[' is matched as itself ("[[]"), so that a directory
    // such as "shop [2024]" is not taken for a set of characters and its files found missing.
    std::string pattern;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '[')
            pattern += "[[]";
        else
            pattern += *c;
    }
    glob_t matches;
    // GLOB_NOCHECK is not set: a name without a match gives no result; a literal name that
    // exists matches itself.
    if (glob(pattern.c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &matches) != 0) return 0;
    int found = 0;
    for (size_t i = 0; i < matches.gl_pathc && !found; ++i) {
        struct stat st;
        if (stat(matches.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode)) found = 1;
    }
    globfree(&matches);
    return found;
}

namespace {
std::string inDir(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return (std::filesystem::path(dir) / name).string();
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

std::string findDataFile(const std::string& name, const std::string& firstDir) {
    const std::string first = inDir(firstDir, name);
    std::vector<std::string> places{first};
    if (const char* env = std::getenv("RADPACK_DATA_DIR"); env != nullptr && *env != '\0')
        places.push_back(inDir(env, name));
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back((exe.parent_path() / ".." / "share" / "radpack" / name).string());
    places.push_back(inDir(RADPACK_DATADIR, name));
    // The build tree's data serves only programs of that build tree: an installed program never
    // reads the data of some old build lying about.
    const std::string buildTree =
        std::filesystem::path(RADPACK_BUILD_DATADIR).parent_path().string();
    if (!ec && exe.string().rfind(buildTree + "/", 0) == 0)
        places.push_back(inDir(RADPACK_BUILD_DATADIR, name));
    for (const std::string& place : places)
        if (isFile(place)) return place;
    return first;
}
