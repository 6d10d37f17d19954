/*
 * Finds the serial devices of a machine and puts into words why one cannot be used. The search
 * takes the by-id links first and the kernel's own nodes second, with a set of canonical paths so
 * that a device reached both ways is listed once, and runs a check on each entry. That check and
 * the translation of a failed open's errno share the same helpers for refusals and for naming the
 * processes that hold a device. The device, sysfs and proc folders come in as a parameter, while
 * users and groups are looked up in the system's own database.
 */
#include "link/serial_devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// The names of a folder, sorted; none when it cannot be read.
std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") out.push_back(name);
    }
    ::closedir(d);
    // readdir gives no fixed order; sorting keeps the device list the same from one run to the
    // next and decides which of two links to one device comes first.
    std::sort(out.begin(), out.end());
    return out;
}

bool allDigits(const std::string& s) {
    // The test for an empty string is needed because all_of is true of an empty range.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The number after `prefix` in a kernel device name (ttyUSB12 gives 12), or -1.
long numberAfter(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix)) return -1;
    const std::string digits = name.substr(prefix.size());
    // A bare "ttyS" leaves no digits and "ttyS0a" leaves a letter, so both give -1. The limit of
    // eight digits keeps atol within the range of a long.
    return allDigits(digits) && digits.size() < 9 ? std::atol(digits.c_str()) : -1;
}

// The first line of a small text file, without its line end; empty when it cannot be read.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string loginName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr) return pw->pw_name;
    const char* user = std::getenv("USER");
    // The literal $USER is the last resort: the shell fills it in when the user runs the suggested
    // usermod command.
    return user != nullptr && *user ? user : "$USER";
}

std::string groupName(gid_t gid) {
    const group* g = ::getgrgid(gid);
    // A file may belong to an id without an entry in the database; its number is shown then.
    return g != nullptr ? g->gr_name : std::to_string(gid);
}

std::string userName(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw != nullptr ? pw->pw_name : std::to_string(uid);
}

// Whether this process has the group `gid` now.
bool inGroupNow(gid_t gid) {
    // Asked separately because getgroups need not include the effective group.
    if (::getegid() == gid) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    // The second getgroups can fail with -1; max turns that into an empty range, and the answer is
    // no.
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), gid) !=
           groups.begin() + std::max(got, 0);
}

// Whether the user database makes this user a member of `gid` (its next login will have it).
bool memberOf(gid_t gid) {
    const passwd* pw = ::getpwuid(::geteuid());
    if (pw == nullptr) return false;
    // The primary group stands in the passwd entry, and the group's own member list usually leaves
    // the user out, so both places are looked at.
    if (pw->pw_gid == gid) return true;
    const std::string user = pw->pw_name;
    const group* g = ::getgrgid(gid);
    if (g == nullptr) return false;
    for (char** m = g->gr_mem; m != nullptr && *m != nullptr; ++m)
        if (user == *m) return true;
    return false;
}

// Permission denied for `path`; `st` is its status when known. The remedy is to join the
// group that may open it, which on Debian is dialout for serial devices.
DeviceProblem denied(const std::string& path, const struct stat* st) {
    DeviceProblem p{DeviceState::denied, "no permission to open " + path, ""};
    // The port is opened for reading and writing, so the group needs both bits: mode 0660 leads to
    // the advice about groups, 0640 or 0600 to the one about the owner. An unknown status counts
    // as open to the group, which also means that st is not null inside the branch below.
    const bool groupMayUse = st == nullptr || (st->st_mode & (S_IRGRP | S_IWGRP)) ==
                                                  static_cast<mode_t>(S_IRGRP | S_IWGRP);
    if (!groupMayUse) {
        p.remedy = "only its owner, " + userName(st->st_uid) + ", may open it";
        return p;
    }
    const std::string group = st != nullptr ? groupName(st->st_gid) : "dialout";
    // A session keeps the groups it was given at login. Someone already added in the database but
    // not yet in this process only has to log in again, and running usermod once more would change
    // nothing.
    if (st != nullptr && memberOf(st->st_gid) && !inGroupNow(st->st_gid))
        p.remedy = "you are in the " + group + " group, but this session is not yet: log in again";
    else
        p.remedy = "add yourself to the " + group + " group: sudo usermod -aG " + group + " " +
                   loginName() + ", then log in again";
    return p;
}

// `path` held by `holders` (the programs deviceHolders found; none when it could not tell).
DeviceProblem busy(const std::string& path, const std::vector<std::string>& holders) {
    std::string who;
    for (const std::string& h : holders)
        who += (who.empty() ? "" : ", ") + h;
    return {DeviceState::busy, path + " is in use by " + (who.empty() ? "another program" : who),
            ""};
}

// A ttyS port is a real UART when the kernel knows its type; an unknown type is a port the
// driver reserves without hardware behind it.
bool realUart(const std::string& node, const std::string& name, const SystemFolders& folders) {
    const std::string type = firstLine(folders.sys + "/class/tty/" + name + "/type");
    // A number in sysfs settles the matter without opening the port. Only when there is none is
    // the node opened and its driver asked, and a node that cannot be opened then counts as no
    // UART.
    if (allDigits(type)) return std::atoi(type.c_str()) != PORT_UNKNOWN;
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(node.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    serial_struct info{};
    const bool known = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return known;
}

// The order of the kernel's devices: USB adapters, then modems, then UARTs, each by number.
int kindOrder(const std::string& name) {
    // ttyUSB3 gives 0, ttyACM0 gives 1 and ttyS1 gives 2. Names such as tty1 or ttyS get 3, which
    // findSerialDevices takes as "not a serial device" and leaves out.
    for (int i = 0; const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        if (numberAfter(name, prefix) >= 0) return i;
        ++i;
    }
    return 3;
}

bool kernelOrder(const std::string& a, const std::string& b) {
    const int ka = kindOrder(a), kb = kindOrder(b);
    if (ka != kb) return ka < kb;
    if (ka == 3) return a < b;
    const char* prefix = ka == 0 ? "ttyUSB" : ka == 1 ? "ttyACM" : "ttyS";
    // Compared as numbers, ttyUSB2 comes before ttyUSB10; as strings they would be the other way
    // round.
    return numberAfter(a, prefix) < numberAfter(b, prefix);
}

std::string canonical(const std::string& path) {
    std::error_code ec;
    // Resolves every link on the way and needs the path to exist, so a dangling link gives an
    // empty string.
    const fs::path p = fs::canonical(path, ec);
    return ec ? std::string() : p.string();
}

// Where the link `link` leads, one step: a by-id link's kernel device as the folder names it.
std::string linkTarget(const std::string& link) {
    std::error_code ec;
    const fs::path to = fs::read_symlink(link, ec);
    if (ec) return link;
    // A relative target counts from the link's own folder: ../../ttyUSB0 in /dev/serial/by-id
    // becomes /dev/ttyUSB0.
    return (to.is_absolute() ? to : fs::path(link).parent_path() / to).lexically_normal().string();
}

}  // namespace

std::string DeviceProblem::text() const {
    return remedy.empty() ? reason : reason + "; " + remedy;
}

const char* deviceStateWord(DeviceState state) {
    switch (state) {
        case DeviceState::usable:
            return "usable";
        case DeviceState::missing:
            return "missing";
        case DeviceState::busy:
            return "in use";
        case DeviceState::denied:
            return "no permission";
        case DeviceState::notSerial:
            return "not serial";
        case DeviceState::failed:
            return "failed";
        case DeviceState::removed:
            return "removed";
    }
    return "";
}

// Splits the remedy at its first ": " so that a command stands on a line of its own, ready to
// copy: "add yourself to the dialout group: sudo ..." becomes "Add yourself to the dialout group:"
// and "sudo ...". Any new remedy text that contains ": " is split the same way. The early return
// for an empty remedy must stay ahead of the access to its first character.
std::vector<std::string> problemLines(const DeviceProblem& problem, const std::string& name) {
    std::vector<std::string> lines{name.empty() ? problem.reason : name + ": " + problem.reason};
    if (problem.remedy.empty()) return lines;
    std::string remedy = problem.remedy;
    remedy[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(remedy[0])));
    const std::size_t colon = remedy.find(": ");
    if (colon == std::string::npos) {
        lines.push_back(remedy);
    } else {
        lines.push_back(remedy.substr(0, colon + 1));
        lines.push_back(remedy.substr(colon + 2));
    }
    return lines;
}

DeviceProblem deviceFailure(const std::string& reason) {
    return {DeviceState::failed, reason, ""};
}

DeviceProblem deviceOpenFailure(const std::string& path, int err, const SystemFolders& folders) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return {DeviceState::missing, path + " is not installed (no such file)", ""};
        case ENODEV:
        case ENXIO:
        case EIO:
            return {DeviceState::missing, path + " is not installed (no device behind it)", ""};
        case EACCES:
        case EPERM: {
            struct stat st;
            // Without a status, denied() cannot tell the owner or group and falls back to advising
            // dialout.
            return denied(path, ::stat(path.c_str(), &st) == 0 ? &st : nullptr);
        }
        case EBUSY:
        // Besides open's own errors, serial::SetPort and probeLowLatency pass this code when the
        // open succeeded but the lock was already taken.
        case EWOULDBLOCK:
            return busy(path, deviceHolders(path, folders));
        default:
            return deviceFailure("cannot open " + path + " (" + std::strerror(err) + ")");
    }
}

DeviceProblem deviceRemoved(const std::string& path) {
    return {DeviceState::removed, "the serial device was removed (" + path + ")", ""};
}

// Judges the device from outside, without opening it, so a port in use is not disturbed. The steps
// go from missing through wrong type and permission to holders, and the first that fails is the
// one reported.
DeviceProblem checkSerialDevice(const std::string& path, const SystemFolders& folders) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return deviceOpenFailure(path, errno, folders);
    if (!S_ISCHR(st.st_mode))
        return {DeviceState::notSerial, path + " is not a serial device (not a terminal)", ""};
    // AT_EACCESS asks for the effective user and group, the ones a real open is judged by; the
    // default would take the real ids.
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
        const int err = errno;
        return err == EACCES || err == EPERM ? denied(path, &st)
                                             : deviceOpenFailure(path, err, folders);
    }
    if (const std::vector<std::string> holders = deviceHolders(path, folders); !holders.empty())
        return busy(path, holders);
    return {};
}

// Looks through the open descriptors of every other process listed in proc. The descriptor folder
// of another user's process often cannot be read and then yields no names, so an empty result does
// not prove that the device is free.
std::vector<std::string> deviceHolders(const std::string& path, const SystemFolders& folders) {
    std::vector<std::string> holders;
    struct stat device;
    if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return holders;
    const std::string self = std::to_string(::getpid());
    std::vector<std::pair<long, std::string>> found;
    for (const std::string& pid : names(folders.proc)) {
        if (!allDigits(pid) || pid == self) continue;
        const std::string fdDir = folders.proc + "/" + pid + "/fd";
        for (const std::string& fd : names(fdDir)) {
            struct stat st;
            // stat follows the descriptor's link to the file behind it. Comparing device numbers
            // rather than paths finds a holder that opened the device through a by-id link or
            // another node.
            if (::stat((fdDir + "/" + fd).c_str(), &st) != 0 || !S_ISCHR(st.st_mode) ||
                st.st_rdev != device.st_rdev)
                continue;
            std::string comm = firstLine(folders.proc + "/" + pid + "/comm");
            if (comm.empty()) comm = "a program";
            found.emplace_back(std::atol(pid.c_str()), comm + " (process " + pid + ")");
            // One match is enough: a process with several descriptors on the device is named once.
            break;
        }
    }
    // The folder names came in string order, where 1000 precedes 200; sorting on the number puts
    // the processes in numeric order.
    std::sort(found.begin(), found.end());
    for (auto& f : found)
        holders.push_back(std::move(f.second));
    return holders;
}

std::string FoundSerialDevice::label() const {
    if (stableName.empty()) return path;
    std::string text = maker;
    for (const std::string* part : {&model, &serial})
        if (!part->empty()) text += (text.empty() ? "" : " ") + *part;
    if (text.empty()) text = stableName;
    return text + " (" + fs::path(device).filename().string() + ")";
}

// Takes apart a udev name: "usb-Acme_USB_Serial_X12-if00-port0" gives maker "Acme", model "USB
// Serial" and serial "X12". The split goes by position alone, so the first word is the maker and,
// from three words up, the last is the serial number.
void splitStableName(const std::string& name, std::string& maker, std::string& model,
                     std::string& serial) {
    maker.clear();
    model.clear();
    serial.clear();
    std::string id = name;
    if (id.starts_with("usb-")) id.erase(0, 4);
    // The interface and port numbers at the end tell apart the ports of one adapter.
    for (const char* suffix : {"-port", "-if"}) {
        const std::size_t at = id.rfind(suffix);
        if (at != std::string::npos && allDigits(id.substr(at + std::strlen(suffix)))) id.erase(at);
    }
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= id.size()) {
        const std::size_t end = std::min(id.find('_', start), id.size());
        // Empty pieces are skipped, so doubled underscores add no empty words.
        if (end > start) words.push_back(id.substr(start, end - start));
        start = end + 1;
    }
    if (words.empty()) return;
    maker = words.front();
    if (words.size() == 1) return;
    // Without a serial number udev writes maker and model alone.
    const std::size_t modelEnd = words.size() >= 3 ? words.size() - 1 : words.size();
    if (words.size() >= 3) serial = words.back();
    for (std::size_t i = 1; i < modelEnd; ++i)
        model += (model.empty() ? "" : " ") + words[i];
}

std::vector<FoundSerialDevice> findSerialDevices(const SystemFolders& folders) {
    std::vector<FoundSerialDevice> out;
    // The stable names first; each stands for the kernel's device it leads to.
    std::set<std::string> listed;  // canonical path of each device listed
    const std::string byId = folders.dev + "/serial/by-id";
    for (const std::string& name : names(byId)) {
        const std::string link = byId + "/" + name;
        const std::string target = canonical(link);
        // Of two links to one device, the first in name order is kept.
        if (target.empty() || listed.count(target)) continue;  // a link left behind
        listed.insert(target);
        FoundSerialDevice d;
        d.path = link;
        d.device = linkTarget(link);
        d.stableName = name;
        splitStableName(name, d.maker, d.model, d.serial);
        d.access = checkSerialDevice(link, folders);
        out.push_back(std::move(d));
    }
    std::vector<std::string> kernel;
    for (const std::string& name : names(folders.dev))
        if (kindOrder(name) < 3) kernel.push_back(name);
    std::sort(kernel.begin(), kernel.end(), kernelOrder);
    for (const std::string& name : kernel) {
        const std::string node = folders.dev + "/" + name;
        const std::string target = canonical(node);
        // Already listed under its stable name, which stays the same when the adapter gets another
        // number.
        if (!target.empty() && listed.count(target)) continue;
        // Only ttyS nodes need this test, since the kernel makes them for reserved ports too; USB
        // nodes appear when a device is plugged in.
        if (name.starts_with("ttyS") && !realUart(node, name, folders)) continue;
        if (!target.empty()) listed.insert(target);
        FoundSerialDevice d;
        d.path = node;
        d.device = node;
        d.access = checkSerialDevice(node, folders);
        out.push_back(std::move(d));
    }
    return out;
}
