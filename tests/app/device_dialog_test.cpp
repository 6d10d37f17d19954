// Serial Set Up's Device...: the devices present listed with whether each can be used, one
// chosen (or a path typed) written into radpack.conf and shown at once, and a port that the
// environment sets left alone.
#include "app/device_dialog.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/setup_dialogs.h"
#include "radcomm/exec_dialog.h"
#include "support/message_script.h"
#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/dialog.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A name in the style of Linux's /dev/serial/by-id links. The list is expected to show it
// readably, as "FTDI FT232R USB UART A50285BI (ttyUSB0)": the "usb-" in front and the interface
// and port at the end dropped, underscores turned into blanks, and the link's target added.
const std::string ftdi = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// The slave of a new pseudo-terminal: a serial device that can be opened.
class Pty {
  public:
    // The slave can be opened only after grantpt and unlockpt have succeeded on the master. If a
    // step fails, slave_ stays empty. O_NOCTTY keeps the terminal from becoming the test's
    // controlling one.
    Pty() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            slave_ = ::ptsname(master_);
    }
    // The master stays open as long as the object lives, because the slave is no working terminal
    // without it.
    ~Pty() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& slave() const { return slave_; }

  private:
    int master_;
    std::string slave_;
};

// Gives the dialog a small device tree of its own in the scratch directory, so the list does not
// depend on the machine's hardware.
class DeviceDialogTest : public ::testing::Test {
  protected:
    DeviceDialogTest() {
        folders.dev = dir.file("dev");
        folders.sys = dir.file("sys");
        folders.proc = dir.file("proc");
        fs::create_directories(folders.dev + "/serial/by-id");
        // ttyUSB0 leads to a real terminal and so counts as usable, while ttyACM0 below is a plain
        // file and stands for a device that is not serial. The by-id link is relative to its own
        // folder: two levels up from serial/by-id is dev.
        fs::create_symlink(pty.slave(), folders.dev + "/ttyUSB0");
        fs::create_symlink("../../ttyUSB0", byId());
        std::ofstream(folders.dev + "/ttyACM0") << "no modem";
        std::ofstream(conf) << "# the bench's radio\nLPT1=lp -d office -o raw\nCOM1=/dev/ttyS0\n";
    }

    // The link's name and "/serial/by-id/" alone make 58 characters, so with the scratch path in
    // front the tests can take the last 60 without running below zero.
    std::string byId() const { return folders.dev + "/serial/by-id/" + ftdi; }
    std::string confText() const {
        std::ifstream in(conf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Serial Set Up on COM`port`, Device... pressed.
    void openDevices(ushort port) {
        // The port counts from 1, the dialog's data from 0: COM2 is 1. The dialog is still open
        // when openDevices returns, so port is captured by value.
        ui.start([this, port] {
            ushort data = port - 1;
            execDialog(
                makeSerialDialog(devices,
                                 [this](int p) { return assignSerialDevice(devices, p, folders); }),
                data);
        });
        ui.key(kbAltD);
    }

    ScratchDir dir{"radpack-devdialog"};
    Pty pty;
    SystemFolders folders;
    // The order of these members matters: conf is built from dir, and devices from conf, with a
    // lookup that reads env instead of the process's environment.
    std::string conf = dir.file("radpack.conf");
    std::map<std::string, std::string> env;
    DeviceConfig devices{conf, [this](const char* name) -> const char* {
                             const auto it = env.find(name);
                             return it == env.end() ? nullptr : it->second.c_str();
                         }};
    UiHarness ui;
    TApplication app;
};

TEST_F(DeviceDialogTest, ListsTheDevicesAndAssignsTheOneChosenAtOnce) {
    openDevices(1);
    // COM1's device, /dev/ttyS0, is not among them: Other... is focused.
    EXPECT_THAT(ui.screenText(), HasSubstr("A device by its path"));
    // From Other... at the end up to the first line, the FTDI adapter.
    ui.key(kbHome);
    const std::string screen = ui.screenText();
    EXPECT_THAT(screen, HasSubstr("Device for COM 1"));
    EXPECT_THAT(screen, HasSubstr("FTDI FT232R USB UART A50285BI (ttyUSB0)"));
    EXPECT_THAT(screen, HasSubstr("usable"));
    EXPECT_THAT(screen, HasSubstr("not serial"));
    EXPECT_THAT(screen, HasSubstr("Other..."));
    // Below the list, the focused device's path; for one that cannot be used, why.
    EXPECT_THAT(screen, HasSubstr(byId().substr(byId().size() - 60)));
    ui.key(kbDown);
    EXPECT_THAT(ui.screenText(), HasSubstr("/dev/ttyACM0 is not a serial device (not a"));
    ui.key(kbUp);
    ui.key(kbEnter);  // Use
    EXPECT_THAT(ui.screenText(), Not(HasSubstr("Device for COM 1")));
    // Only the COM1 line is replaced; the comment and the LPT1 line stay as they were. The by-id
    // path is what gets stored, not ttyUSB0, whose number can change when adapters are plugged in
    // again.
    EXPECT_EQ(confText(), "# the bench's radio\nLPT1=lp -d office -o raw\nCOM1=" + byId() + "\n");
    EXPECT_EQ(devices.comDevice(1), byId());
    // Serial Set Up shows the new device, the dialog wider for it.
    EXPECT_THAT(ui.screenText(), HasSubstr("COM 1 ..." + byId().substr(byId().size() - 53)));
    ui.key(kbEsc);
    ui.finish();
}

TEST_F(DeviceDialogTest, OtherTakesAPathTypedByHand) {
    openDevices(2);
    ui.key(kbEnd);  // Other..., the last line
    EXPECT_THAT(ui.screenText(), HasSubstr("radiosim --link"));
    ui.key(kbEnter);
    EXPECT_THAT(ui.screenText(), HasSubstr("Path of the serial device"));
    ui.text(pty.slave());  // replaces the device shown
    ui.key(kbEnter);
    // COM2 had no line in the file, so one is added at the end and COM1 keeps its own.
    EXPECT_EQ(confText(), "# the bench's radio\nLPT1=lp -d office -o raw\nCOM1=/dev/ttyS0\nCOM2=" +
                              pty.slave() + "\n");
    EXPECT_EQ(devices.comDevice(2), pty.slave());
    EXPECT_THAT(ui.screenText(), HasSubstr("COM 2 " + pty.slave()));
    ui.key(kbEsc);
    ui.finish();
}

TEST_F(DeviceDialogTest, ADeviceThatCannotBeUsedYetIsAssignedAndTheUserToldWhy) {
    // Answers the one message box expected with OK and keeps its text and options. It has to be in
    // place before the device is chosen.
    MessageScript boxes({cmOK});
    openDevices(1);
    ui.key(kbHome);
    ui.key(kbDown);  // ttyACM0
    ui.key(kbEnter);
    // Guards the indexing below, and shows that the user is told once.
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_THAT(boxes.texts()[0], HasSubstr("COM1 is now " + folders.dev + "/ttyACM0,"));
    EXPECT_THAT(boxes.texts()[0], HasSubstr("is not a serial device"));
    EXPECT_EQ(boxes.shown[0].options, mfWarning | mfOKButton);
    // The warning does not hold up the assignment: the device may be plugged in or put right
    // later.
    EXPECT_EQ(devices.comDevice(1), folders.dev + "/ttyACM0");
    ui.key(kbEsc);
    ui.finish();
}

TEST_F(DeviceDialogTest, NothingIsWrittenWhenCancelledOrWhenTheEnvironmentSetsThePort) {
    const std::string before = confText();
    openDevices(1);
    ui.key(kbEsc);  // the device list
    EXPECT_THAT(ui.screenText(), HasSubstr("Serial Set Up"));
    ui.key(kbEsc);
    ui.finish();
    EXPECT_EQ(confText(), before);

    // Set after devices was built, and still in force, since the lookup goes to env when it is
    // called.
    env["RADPACK_COM1"] = "/tmp/radpack-radio";
    MessageScript boxes({cmOK});
    // This time Device... brings up the message in place of the list, and Serial Set Up names the
    // variable beside the path it sets.
    openDevices(1);
    EXPECT_THAT(boxes.texts(),
                ::testing::ElementsAre("COM1 is set by RADPACK_COM1 in the environment:\n"
                                       "/tmp/radpack-radio\n"
                                       "unset RADPACK_COM1 to choose its device here"));
    EXPECT_THAT(ui.screenText(), Not(HasSubstr("Device for")));
    EXPECT_THAT(ui.screenText(), HasSubstr("COM 1 /tmp/radpack-radio (RADPACK_COM1)"));
    ui.key(kbEsc);
    ui.finish();
    EXPECT_EQ(confText(), before);
}

}  // namespace
