/*
 * Stores trace text on disk, either at a path the caller gives, replacing a file there, or in a
 * folder under a name not yet taken, after which surplus older-sorting traces are deleted. Both
 * ways write through SafeFileWriter, so a failed save leaves no partial trace under the final
 * name. The result carries the path written or a message, the other being empty.
 */
#include "stream/trace_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/xdg.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"

namespace fs = std::filesystem;

namespace {
// The reason first: a screen line too short for the path still shows it.
TraceStored failed(const std::string& reason, const std::string& where) {
    return {"", "the trace could not be written (" + reason + "): " + where};
}
}  // namespace

std::string traceDirectory() {
    const std::string state = xdgDirectory("XDG_STATE_HOME", ".local/state", ::getenv);
    // An empty result passes through, and storeTraceInFolder turns it into an error.
    return state.empty() ? state : state + "/radpack/traces";
}

// Accepts 8 digits, 6 digits and 3 digits, each group followed by a dash, as in
// 20250102-030405-006-x.trace. Pruning deletes only such names, so other files in the folder stay.
bool isTraceName(const std::string& name) {
    if (name.size() < 20 || !name.ends_with(".trace")) return false;
    for (int i = 0; i < 20; ++i) {
        const bool dash = i == 8 || i == 15 || i == 19;
        if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

TraceStored storeTraceFile(const std::string& path, const std::string& content) {
    if (const FileStatus status = checkReplaceable(path); !status.ok())
        return failed(describeFileStatus(status), path);
    SafeFileWriter out(path);
    if (out.write(content.data(), content.size()) && out.commit()) return {path, ""};
    return failed(errorText(out.error()), path);
}

TraceStored storeTraceInFolder(const std::string& directory, const std::string& base,
                               const std::string& content) {
    if (directory.empty()) return failed("HOME is not set", "no folder for it");
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) return failed(ec.message(), directory);
    std::string written;
    int err = 0;
    // Tries base.trace, then base-2.trace up to base-20.trace; only EEXIST from commitNew leads to
    // another try.
    for (int n = 1; n <= 20 && written.empty(); ++n) {
        const std::string name = base + (n > 1 ? "-" + std::to_string(n) : "") + ".trace";
        const std::string path = (fs::path(directory) / name).string();
        SafeFileWriter out(path);
        if (out.write(content.data(), content.size()) && out.commitNew()) {
            written = path;
            break;
        }
        err = out.error();
        if (err != EEXIST) break;
    }
    if (written.empty()) return failed(errorText(err), directory);
    std::vector<std::string> traces;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (isTraceName(name) && entry.is_regular_file(ec)) traces.push_back(name);
    }
    std::sort(traces.begin(), traces.end());
    // The sum avoids size() - kTracesKept, which would wrap around when fewer traces exist.
    for (std::size_t i = 0; i + kTracesKept < traces.size(); ++i)
        fs::remove(fs::path(directory) / traces[i], ec);
    return {written, ""};
}
