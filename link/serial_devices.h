// The serial devices of this machine as a user sees them: which are present (USB adapters by
// their stable /dev/serial/by-id names, ttyUSB and ttyACM devices, the ttyS ports that are real
// UARTs), whether this user may open each, and, when one cannot be used, why in words: missing,
// busy (naming the program that holds it, when /proc tells), not permitted (with the remedy),
// or removed while in use. Screen-free: the Serial Set Up dialog, the transfer and
// radpack-tool all tell the same texts.
#pragma once

#include <string>
#include <vector>

// Where the system keeps its device nodes, its device attributes and its processes. Tests give
// folders of their own, laid out the same way.
struct SystemFolders {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
};

enum class DeviceState {
    usable,
    missing,    // no such device, or nothing behind its node
    busy,       // another program holds it
    denied,     // this user may not open it
    notSerial,  // it exists but is no serial device
    failed,     // it could not be opened or set up for another reason
    removed,    // it went away while in use (an adapter unplugged)
};

// Why a device cannot be used: the reason, and what the user can do about it where that is
// known (for a permission: join the device's group).
struct DeviceProblem {
    DeviceState state = DeviceState::usable;
    std::string reason;  // "no permission to open /dev/ttyUSB0"
    std::string remedy;  // "add yourself to the dialout group: sudo usermod -aG dialout tech, ..."

    bool ok() const { return state == DeviceState::usable; }
    // The reason followed by the remedy, on one line.
    std::string text() const;
};

// A word or two for a list of devices: "usable", "missing", "in use", "no permission", ...
const char* deviceStateWord(DeviceState state);

// The problem as lines to show one under another: the reason (after "NAME: " for a port's
// `name`), then the remedy, its command on a line of its own ("Add yourself to the dialout
// group:", "sudo usermod -aG dialout tech, then log in again").
std::vector<std::string> problemLines(const DeviceProblem& problem, const std::string& name = "");

// A device that cannot be used for a reason of its own ("does not take 4800 baud").
DeviceProblem deviceFailure(const std::string& reason);
// Why opening `path` failed with the errno `err` of open(); EBUSY or EWOULDBLOCK also stand for
// a lock held by another program, which is then named when /proc tells.
DeviceProblem deviceOpenFailure(const std::string& path, int err,
                                const SystemFolders& folders = {});
// `path` went away while it was in use.
DeviceProblem deviceRemoved(const std::string& path);
// Whether this user could open `path` now, found out without opening it (opening a serial
// device raises its modem lines).
DeviceProblem checkSerialDevice(const std::string& path, const SystemFolders& folders = {});

// The other programs that hold `path` open, as "minicom (process 1234)"; only those whose open
// files this user may see (all of them for root).
std::vector<std::string> deviceHolders(const std::string& path, const SystemFolders& folders = {});

// A serial device found on this machine.
struct FoundSerialDevice {
    // What to open and to assign to a port: the stable by-id name when there is one (it stays
    // the same whichever socket the adapter is plugged into), else the kernel's device.
    std::string path;
    // The kernel's device, /dev/ttyUSB0.
    std::string device;
    // The by-id name, usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0; empty without one.
    std::string stableName;
    // The adapter's maker, model and serial number as its stable name gives them.
    std::string maker;
    std::string model;
    std::string serial;
    DeviceProblem access;

    // One line for a list: "FTDI FT232R USB UART A50285BI (ttyUSB0)", or the device's path.
    std::string label() const;
};

// The serial devices present now, by-id ones first, then by kind and number: each time it is
// asked, so that an adapter plugged in again is listed again.
std::vector<FoundSerialDevice> findSerialDevices(const SystemFolders& folders = {});

// The maker, model and serial number in a by-id name: "usb-FTDI_FT232R_USB_UART_A50285BI-if00-
// port0" gives "FTDI", "FT232R USB UART" and "A50285BI". Udev writes the name as maker, model
// and serial joined by "_", with the blanks inside each also "_", so the first word is taken
// as the maker and the last as the serial number.
void splitStableName(const std::string& name, std::string& maker, std::string& model,
                     std::string& serial);
