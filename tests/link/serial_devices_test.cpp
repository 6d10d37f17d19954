// The serial devices present and what is wrong with one: detection over a /dev tree of the
// test's own (by-id links, ttyUSB nodes on pseudo-terminals, a UART the kernel knows and one it
// does not), a device held by another program, and one this user may not open.
#include "link/serial_devices.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "link/serial.h"
#include "support/scratch_dir.h"
#include "support/unprivileged.h"
#include "tools/radiosim/radio_sim.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

struct Seen {
    std::string path, device;
    DeviceState state;
    std::string label;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.path << " | " << s.device << " | " << static_cast<int>(s.state) << " | "
               << s.label;
}

std::vector<Seen> seen(const std::vector<FoundSerialDevice>& found) {
    std::vector<Seen> out;
    for (const FoundSerialDevice& d : found)
        out.push_back({d.path, d.device, d.access.state, d.label()});
    return out;
}

// A machine of the test's own: dev/, sys/ and proc/ in a scratch folder, the serial devices
// links to pseudo-terminals.
class SerialDevicesTest : public ::testing::Test {
  protected:
    SerialDevicesTest() {
        folders.dev = dir.file("dev");
        folders.sys = dir.file("sys");
        folders.proc = dir.file("proc");
        fs::create_directories(byId());
        fs::create_directories(folders.proc);
    }

    std::string byId() const { return folders.dev + "/serial/by-id"; }
    std::string dev(const std::string& name) const { return folders.dev + "/" + name; }

    // dev/NAME leads to a new pseudo-terminal; returns its slave.
    std::string plug(const std::string& name) {
        ptys.push_back(radiosim::Line::openPty());
        fs::create_symlink(ptys.back()->path(), dev(name));
        return ptys.back()->path();
    }
    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    // The kernel's type of a ttyS port, as sysfs tells it.
    void uartType(const std::string& name, int type) {
        write(folders.sys + "/class/tty/" + name + "/type", std::to_string(type) + "\n");
    }
    // Process `pid`, named `comm`, holds `device` open.
    void holds(int pid, const std::string& comm, const std::string& device) {
        const std::string p = folders.proc + "/" + std::to_string(pid);
        write(p + "/comm", comm + "\n");
        fs::create_directories(p + "/fd");
        fs::create_symlink(device, p + "/fd/3");
    }

    ScratchDir dir{"radpack-serialdev"};
    SystemFolders folders;
    std::vector<std::unique_ptr<radiosim::Line>> ptys;
};

const std::string ftdi = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

TEST_F(SerialDevicesTest, ListsStableNamesFirstThenUsbModemAndRealUartDevicesByNumber) {
    plug("ttyUSB0");
    fs::create_symlink("../../ttyUSB0", byId() + "/" + ftdi);
    // An adapter unplugged leaves no node; a link of it left behind is not listed.
    fs::create_symlink("../../ttyUSB9", byId() + "/usb-Prolific_USB-Serial-if00-port0");
    const std::string held = plug("ttyUSB2");
    holds(4242, "minicom", held);
    plug("ttyUSB10");
    write(dev("ttyACM0"), "a file where a modem would be");
    plug("ttyS0");
    uartType("ttyS0", PORT_16550A);
    plug("ttyS1");
    uartType("ttyS1", PORT_UNKNOWN);  // reserved by the driver, no UART behind it
    plug("tty0");                     // not a serial port's name
    write(dev("ttyS2"), "");          // no type known, and no serial device to ask

    EXPECT_THAT(
        seen(findSerialDevices(folders)),
        ElementsAre(Seen{byId() + "/" + ftdi, dev("ttyUSB0"), DeviceState::usable,
                         "FTDI FT232R USB UART A50285BI (ttyUSB0)"},
                    Seen{dev("ttyUSB2"), dev("ttyUSB2"), DeviceState::busy, dev("ttyUSB2")},
                    Seen{dev("ttyUSB10"), dev("ttyUSB10"), DeviceState::usable, dev("ttyUSB10")},
                    Seen{dev("ttyACM0"), dev("ttyACM0"), DeviceState::notSerial, dev("ttyACM0")},
                    Seen{dev("ttyS0"), dev("ttyS0"), DeviceState::usable, dev("ttyS0")}));
    const FoundSerialDevice adapter = findSerialDevices(folders)[0];
    EXPECT_EQ(adapter.stableName, ftdi);
    EXPECT_EQ(adapter.maker, "FTDI");
    EXPECT_EQ(adapter.serial, "A50285BI");
    EXPECT_EQ(checkSerialDevice(dev("ttyUSB2"), folders).text(),
              dev("ttyUSB2") + " is in use by minicom (process 4242)");
    EXPECT_EQ(checkSerialDevice(dev("ttyACM0"), folders).text(),
              dev("ttyACM0") + " is not a serial device (not a terminal)");
}

TEST_F(SerialDevicesTest, AnAdapterPluggedInAgainIsListedAgain) {
    const auto listed = [this] {
        std::vector<std::string> paths;
        for (const FoundSerialDevice& d : findSerialDevices(folders))
            paths.push_back(d.path);
        return paths;
    };
    plug("ttyUSB0");
    fs::create_symlink("../../ttyUSB0", byId() + "/" + ftdi);
    ASSERT_THAT(listed(), ElementsAre(byId() + "/" + ftdi));
    // Unplugged: udev takes the node and its link away; the stable name is missing now.
    fs::remove(byId() + "/" + ftdi);
    fs::remove(dev("ttyUSB0"));
    EXPECT_THAT(listed(), ElementsAre());
    EXPECT_EQ(checkSerialDevice(byId() + "/" + ftdi, folders).state, DeviceState::missing);
    // Plugged into another socket: another kernel name, the same stable one.
    plug("ttyUSB1");
    fs::create_symlink("../../ttyUSB1", byId() + "/" + ftdi);
    const std::vector<FoundSerialDevice> again = findSerialDevices(folders);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].path, byId() + "/" + ftdi);
    EXPECT_EQ(again[0].device, dev("ttyUSB1"));
    EXPECT_TRUE(again[0].access.ok());
}

TEST(SerialDeviceNames, TheMakerModelAndSerialOfAStableName) {
    const struct {
        const char* name;
        const char* maker;
        const char* model;
        const char* serial;
    } cases[] = {
        {"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI", "FT232R USB UART", "A50285BI"},
        {"usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0", "Silicon",
         "Labs CP2102 USB to UART Bridge Controller", "0001"},
        {"usb-Arduino__www.arduino.cc__0043_7523733353635-if00", "Arduino", "www.arduino.cc 0043",
         "7523733353635"},
        // Without a serial number udev writes maker and model alone.
        {"usb-1a86_USB2.0-Serial-if00-port0", "1a86", "USB2.0-Serial", ""},
        {"usb-Prolific-if00-port0", "Prolific", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string maker, model, serial;
        splitStableName(c.name, maker, model, serial);
        EXPECT_EQ(maker, c.maker);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(serial, c.serial);
    }
}

TEST(SerialDeviceProblems, ABusyPortNamesTheProgramThatHoldsIt) {
    const auto line = radiosim::Line::openPty();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(line->path().c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    std::string comm;
    std::getline(std::ifstream("/proc/" + std::to_string(holder) + "/comm"), comm);
    {
        serial port({line->path(), "COM1"}, 4800, 0, 8, 1);
        EXPECT_EQ(port.status(), -1);
        EXPECT_EQ(port.deviceProblem().state, DeviceState::busy);
        EXPECT_EQ(port.problem(), "COM1: " + line->path() + " is in use by " + comm + " (process " +
                                      std::to_string(holder) + ")");
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(SerialDeviceProblems, ADeviceTheUserMayNotOpenIsToldWithTheRemedy) {
    const auto line = radiosim::Line::openPty();
    const std::string pty = line->path();
    // What an unprivileged user meets: the check before opening, and the open itself.
    const auto asUser = [&] {
        return asUnprivileged([&] {
            serial port({pty, "COM1"}, 4800, 0, 8, 1);
            return checkSerialDevice(pty).text() + "\n" + port.problem();
        });
    };
    if (!runsAsNobody()) {
        // Without root no device can be given to another group: one closed to its owner.
        ASSERT_EQ(::chmod(pty.c_str(), 0), 0);
        const std::optional<std::string> told = asUser();
        ASSERT_TRUE(told.has_value());
        EXPECT_THAT(*told, ::testing::StartsWith("no permission to open " + pty + "; "));
        return;
    }
    struct Case {
        const char* what;
        gid_t group;
        mode_t mode;
        std::string remedy;
    };
    const Case cases[] = {
        {"a serial device of the dialout group", 20, 0660,
         "add yourself to the dialout group: sudo usermod -aG dialout nobody, then log in again"},
        {"a device its owner alone may open", 0, 0600, "only its owner, root, may open it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chown(pty.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(pty.c_str(), c.mode), 0);
        const std::string text = "no permission to open " + pty + "; " + c.remedy;
        EXPECT_EQ(asUser(), text + "\nCOM1: " + text);
    }
}

TEST(SerialDeviceProblems, ProblemLinesPutTheRemedysCommandOnALineOfItsOwn) {
    const DeviceProblem denied{DeviceState::denied, "no permission to open /dev/ttyUSB0",
                               "add yourself to the dialout group: sudo usermod -aG dialout tech, "
                               "then log in again"};
    EXPECT_THAT(problemLines(denied, "COM1"),
                ElementsAre("COM1: no permission to open /dev/ttyUSB0",
                            "Add yourself to the dialout group:",
                            "sudo usermod -aG dialout tech, then log in again"));
    EXPECT_THAT(problemLines(deviceRemoved("/dev/ttyUSB0")),
                ElementsAre("the serial device was removed (/dev/ttyUSB0)"));
}

}  // namespace
