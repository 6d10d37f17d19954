#include "link/device_config.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/xdg.h"
#include "stream/regular_file.h"

namespace {
const char* const kNames[] = {"COM1", "COM2", "LPT1", "LPT2", "LPT3", "LPT4"};

// Far more than six NAME=VALUE lines and their comments take; a bigger file is not this one.
constexpr std::size_t kFileLimit = 64 * 1024;

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// The lines of `text` as editors write them: ended by LF, CR LF or a lone CR.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
}

bool knownName(const std::string& name) {
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}
}  // namespace

const DeviceConfig& DeviceConfig::current() {
    static const DeviceConfig config(filePath(::getenv), ::getenv);
    return config;
}

std::string DeviceConfig::filePath(const Environment& env) {
    if (::access("radpack.conf", F_OK) == 0) return "radpack.conf";
    const std::string config = xdgDirectory("XDG_CONFIG_HOME", ".config", env);
    return config.empty() ? config : config + "/radpack/radpack.conf";
}

DeviceConfig::DeviceConfig(const std::string& path, Environment env) : env_(std::move(env)) {
    if (path.empty()) return;
    std::string bytes;
    const FileStatus status = readRegularFile(path, kFileLimit, bytes);
    switch (status.check) {
        case FileCheck::ok:
            break;
        case FileCheck::missing:  // no configuration
            return;
        case FileCheck::failed:
            problems_.push_back(path + ": cannot be read (" + describeFileStatus(status) + ")");
            return;
        case FileCheck::notRegular:
        case FileCheck::tooBig:
            problems_.push_back(path + ": ignored, it " + describeFileStatus(status));
            return;
    }
    // Some editors begin a UTF-8 file with a byte-order mark.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    int number = 0;
    for (const std::string& line : lines(bytes)) {
        ++number;
        const std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        const auto where = path + ":" + std::to_string(number) + ": ";
        const auto eq = text.find('=');
        if (eq == std::string::npos) {
            problems_.push_back(where + "ignored, not NAME=VALUE: " + text);
            continue;
        }
        const std::string name = upper(trim(text.substr(0, eq)));
        const std::string value = trim(text.substr(eq + 1));
        if (!knownName(name))
            problems_.push_back(where + "ignored, unknown name \"" + name +
                                "\" (known: COM1, COM2, LPT1 to LPT4)");
        else if (value.empty())
            problems_.push_back(where + "ignored, no value for " + name);
        else
            values_[name] = value;
    }
}

std::string DeviceConfig::lookup(const std::string& name, const std::string& fallback) const {
    const char* fromEnv = env_(("RADPACK_" + name).c_str());
    if (fromEnv && *fromEnv) return fromEnv;
    const auto it = values_.find(name);
    return it != values_.end() ? it->second : fallback;
}

std::string DeviceConfig::comDevice(int port) const {
    if (port < 1 || port > 2) return {};
    return lookup("COM" + std::to_string(port), "/dev/ttyS" + std::to_string(port - 1));
}

SerialDevice DeviceConfig::comPort(int port) const {
    return {comDevice(port), "COM" + std::to_string(port)};
}

PrintTarget DeviceConfig::lptTarget(int port) const {
    if (port < 1 || port > 4) return {PrintTarget::Kind::device, {}};
    std::string value = lookup("LPT" + std::to_string(port), "/dev/lp" + std::to_string(port - 1));
    const bool device = value[0] == '/' && value.find_first_of(" \t") == std::string::npos;
    return {device ? PrintTarget::Kind::device : PrintTarget::Kind::command, std::move(value)};
}
