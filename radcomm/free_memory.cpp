#include "radcomm/free_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {
using Bytes = std::optional<unsigned long>;

Bytes memAvailable(const std::string& path) {
    std::ifstream in(path);
    std::string key;
    unsigned long kib = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (fields >> key >> kib && key == "MemAvailable:") return kib * 1024;
    }
    return std::nullopt;
}

// The first number of a file; none for "max" or a missing file.
Bytes readNumber(const std::string& path) {
    std::ifstream in(path);
    unsigned long n = 0;
    if (in >> n) return n;
    return std::nullopt;
}

// A control-group hierarchy that can limit memory: the unified one (v2) or the memory
// controller's own (v1), with the files that hold a group's limit and its use.
struct Hierarchy {
    std::string mount;  // below the cgroup root
    const char* limit;
    const char* usage;
};

// The group of the process in each hierarchy that can limit memory, from lines such as
// "0::/the/group" (v2) and "4:memory:/the/group" (v1).
std::vector<std::pair<Hierarchy, std::string>> memoryGroups(const std::string& path) {
    std::vector<std::pair<Hierarchy, std::string>> groups;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (line.substr(0, first) == "0" && controllers.empty())
            groups.push_back({{"", "memory.max", "memory.current"}, group});
        else if (("," + controllers + ",").find(",memory,") != std::string::npos)
            groups.push_back(
                {{"/memory", "memory.limit_in_bytes", "memory.usage_in_bytes"}, group});
    }
    return groups;
}

// The smallest headroom under the limits of the process's groups and their ancestors. A limit
// of "max" (or a group not visible from here) does not count.
Bytes cgroupHeadroom(const MemorySources& s) {
    Bytes least;
    for (const auto& [hierarchy, group] : memoryGroups(s.cgroupOfProcess)) {
        std::string dir = group;
        while (true) {
            const std::string base = s.cgroupRoot + hierarchy.mount + (dir == "/" ? "" : dir);
            if (Bytes max = readNumber(base + "/" + hierarchy.limit)) {
                const unsigned long used = readNumber(base + "/" + hierarchy.usage).value_or(0);
                const unsigned long room = *max > used ? *max - used : 0;
                least = least ? std::min(*least, room) : room;
            }
            if (dir.empty() || dir == "/") break;
            const std::size_t slash = dir.find_last_of('/');
            dir = slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
        }
    }
    return least;
}

Bytes addressSpaceHeadroom(const std::string& statm) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    const unsigned long pages = readNumber(statm).value_or(0);
    const unsigned long used = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}
}  // namespace

unsigned long free_memory(const MemorySources& sources) {
    Bytes result = memAvailable(sources.meminfo);
    for (Bytes bound : {cgroupHeadroom(sources), addressSpaceHeadroom(sources.statm)})
        if (bound) result = result ? std::min(*result, *bound) : *bound;
    return result.value_or(0);
}
