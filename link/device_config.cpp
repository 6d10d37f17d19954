/*
 * Resolves COM and LPT names to device paths or printer commands, and rewrites one setting when a
 * serial port is assigned. reload() parses the file into values_ and collects complaints in
 * problems_; lookup() then asks the environment first, values_ second and a built-in default last.
 * assignComDevice() edits the file's own text through withSetting(), writes it with SafeFileWriter
 * and reloads, so later lookups see the new value. Reading and editing share lines() and
 * settingOf(), so both agree on what counts as a setting.
 */
#include "link/device_config.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/xdg.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"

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
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// A line of `text` as editors write them: ended by LF, CR LF or a lone CR (or by the end of the
// text); `end` is where its line end begins, `next` where the next line begins.
struct Line {
    // Offsets into the text, not copies, so an edit can splice at them. "A=1\r\nB" gives {0, 3, 5}
    // and {5, 6, 6}; end equals next only for a last line without a line end.
    std::size_t start, end, next;
};
std::vector<Line> lines(const std::string& text) {
    std::vector<Line> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::size_t next =
            end == text.size() ? end : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        out.push_back({at, end, next});
        at = next;
    }
    return out;
}

// Some editors begin a UTF-8 file with a byte-order mark.
std::size_t bomLength(const std::string& text) {
    return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

// A line that is no comment and not blank, split at its "=": the name in capitals and the
// value, both trimmed. False for a comment or a blank line; true with `eq` false for a line
// without "=".
bool settingOf(const std::string& line, bool& eq, std::string& name, std::string& value) {
    const std::string text = trim(line);
    if (text.empty() || text[0] == '#') return false;
    // Only the first "=" splits, so a value may contain more of them. A "#" further along the line
    // stays part of the value.
    const auto at = text.find('=');
    eq = at != std::string::npos;
    if (!eq) return true;
    name = upper(trim(text.substr(0, at)));
    value = trim(text.substr(at + 1));
    return true;
}

// A new file's first line, for whoever opens it later.
constexpr const char* kNewFileHeading =
    "# radpack's devices: COM1, COM2 serial ports and LPT1 to LPT4 printers, NAME=VALUE\n";

bool knownName(const std::string& name) {
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}
}  // namespace

std::string withSetting(const std::string& text, const std::string& name,
                        const std::string& value) {
    // The mark is set aside so that it does not become part of the first name; offsets found in
    // body need bom added before they apply to text.
    const std::size_t bom = bomLength(text);
    const std::string body = text.substr(bom);
    const std::vector<Line> all = lines(body);
    const std::string setting = name + "=" + value;
    // Searched from the end because reload() lets the last of several equal names win; replacing
    // an earlier one could leave the old value in force.
    for (auto l = all.rbegin(); l != all.rend(); ++l) {
        bool eq = false;
        std::string found, old;
        if (settingOf(body.substr(l->start, l->end - l->start), eq, found, old) && eq &&
            found == name)
            return text.substr(0, bom + l->start) + setting + text.substr(bom + l->end);
    }
    // A new line, ended as the file's first line is.
    std::string eol = "\n";
    if (!all.empty() && all.front().next > all.front().end)
        eol = body.substr(all.front().end, all.front().next - all.front().end);
    std::string out = text;
    // An unterminated last line is closed first, or the setting would run on from it: "COM1=x"
    // becomes "COM1=x\n" before "COM2=y\n" is added.
    if (!all.empty() && all.back().next == all.back().end) out += eol;
    return out + setting + eol;
}

DeviceConfig DeviceConfig::load(Environment env) {
    // Taken in its own statement because env is moved from in the next one, and the order of
    // evaluating arguments is not fixed.
    const std::string path = filePath(env);
    return DeviceConfig(path, std::move(env));
}

std::string DeviceConfig::filePath(const Environment& env) {
    // A file in the working directory wins over the user's one. Only existence is tested, so an
    // unreadable file is still chosen and reload() reports it. An empty result means there is no
    // place for a file.
    if (::access("radpack.conf", F_OK) == 0) return "radpack.conf";
    const std::string config = xdgDirectory("XDG_CONFIG_HOME", ".config", env);
    return config.empty() ? config : config + "/radpack/radpack.conf";
}

DeviceConfig::DeviceConfig(const std::string& path, Environment env)
    : path_(path), env_(std::move(env)) {
    reload();
}

void DeviceConfig::reload() {
    // Cleared before reading, so after a failed read the defaults apply rather than settings from
    // an earlier load.
    values_.clear();
    problems_.clear();
    if (path_.empty()) return;
    std::string bytes;
    const FileStatus status = readRegularFile(path_, kFileLimit, bytes);
    switch (status.check) {
        case FileCheck::ok:
            break;
        case FileCheck::missing:  // no configuration
            return;
        case FileCheck::failed:
            problems_.push_back(path_ + ": cannot be read (" + describeFileStatus(status) + ")");
            return;
        case FileCheck::notRegular:
        case FileCheck::tooBig:
            problems_.push_back(path_ + ": ignored, it " + describeFileStatus(status));
            return;
    }
    bytes.erase(0, bomLength(bytes));
    int number = 0;
    for (const Line& l : lines(bytes)) {
        // Comments and blank lines count too, so the number in a message matches what an editor
        // shows.
        ++number;
        const std::string line = bytes.substr(l.start, l.end - l.start);
        bool eq = false;
        std::string name, value;
        if (!settingOf(line, eq, name, value)) continue;
        const auto where = path_ + ":" + std::to_string(number) + ": ";
        if (!eq) {
            problems_.push_back(where + "ignored, not NAME=VALUE: " + trim(line));
            continue;
        }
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
    // COM1 is looked up as RADPACK_COM1; a variable that is set but empty counts as unset.
    const char* fromEnv = env_(("RADPACK_" + name).c_str());
    if (fromEnv && *fromEnv) return fromEnv;
    const auto it = values_.find(name);
    return it != values_.end() ? it->second : fallback;
}

std::string DeviceConfig::comDevice(int port) const {
    if (port < 1 || port > 2) return {};
    // Port 1 is COM1 and falls back to /dev/ttyS0: the names count from 1, the devices from 0.
    return lookup("COM" + std::to_string(port), "/dev/ttyS" + std::to_string(port - 1));
}

SerialDevice DeviceConfig::comPort(int port) const {
    return {comDevice(port), "COM" + std::to_string(port)};
}

std::string DeviceConfig::comOverride(int port) const {
    if (port < 1 || port > 2) return {};
    const std::string name = "RADPACK_COM" + std::to_string(port);
    const char* value = env_(name.c_str());
    // The same non-empty test as in lookup(), so a variable is named here exactly when it decides
    // the device.
    return value && *value ? name : std::string();
}

// Returns an empty string on success, otherwise the message to show. The checks on port, override
// and path all come before the file is touched.
std::string DeviceConfig::assignComDevice(int port, const std::string& device) {
    if (port < 1 || port > 2) return "there is no such port (1 or 2)";
    const std::string name = "COM" + std::to_string(port);
    if (const std::string var = comOverride(port); !var.empty())
        return name + " is set by " + var + " in the environment, which the file cannot change";
    const std::string value = trim(device);
    if (value.empty() || value[0] != '/')
        return "the device must be given by its full path, beginning with /";
    // trim() strips only the ends; a line break left inside the value would split the setting into
    // two lines of the file.
    if (std::any_of(value.begin(), value.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return "the device path holds a control character";
    if (path_.empty()) return "there is no place for radpack.conf (no home directory is known)";

    std::string bytes;
    // The file is read afresh instead of being rebuilt from values_, which holds neither comments
    // nor ignored lines.
    const FileStatus status = readRegularFile(path_, kFileLimit, bytes);
    if (status.check == FileCheck::missing)
        bytes = kNewFileHeading;
    else if (!status.ok())
        return path_ + ": cannot be changed, it " + describeFileStatus(status);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // A bare "radpack.conf" has no parent folder to create. A failure here is not returned at
    // once; ec supplies the reason only if the write then fails without an error of its own.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    SafeFileWriter out(path_);
    const std::string text = withSetting(bytes, name, value);
    if (!out.write(text.data(), text.size()) || !out.commit()) {
        const int err = out.error() ? out.error() : ec.value();
        return "cannot write " + path_ + (err ? std::string(" (") + std::strerror(err) + ")" : "");
    }
    reload();
    return {};
}

PrintTarget DeviceConfig::lptTarget(int port) const {
    if (port < 1 || port > 4) return {PrintTarget::Kind::device, {}};
    std::string value = lookup("LPT" + std::to_string(port), "/dev/lp" + std::to_string(port - 1));
    // A value that starts with "/" and has no blank is a device; anything else is a command.
    // "/dev/lp0" is a device, while "lpr" and "/usr/bin/lpr -P x" are commands.
    const bool device = value[0] == '/' && value.find_first_of(" \t") == std::string::npos;
    return {device ? PrintTarget::Kind::device : PrintTarget::Kind::command, std::move(value)};
}
