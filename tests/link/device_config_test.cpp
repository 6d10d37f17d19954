// The device configuration file: where COM and LPT ports lead, what wins, what is refused.
#include "link/device_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks how DeviceConfig turns a configuration file and an environment into port devices, and how
// it writes an assignment back. A test puts a file in a scratch folder with write(), fills vars as
// its environment, builds a DeviceConfig from the path and env(), then compares devices and
// problem texts word for word. env() answers from vars and not from the variables of the machine
// running the tests, so vars has to be filled before the DeviceConfig that should see it is built.
class DeviceConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // tests within one process follow one another and reuse the name after TearDown has
        // removed it.
        dir = fs::temp_directory_path() / ("radpack-config-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The name is fixed, so a second call replaces the first file. The stream is a temporary that
    // closes at the end of its statement, which writes the text out before the path is returned.
    std::string write(const std::string& text) {
        const auto path = (dir / "radpack.conf").string();
        std::ofstream(path) << text;
        return path;
    }

    // An absent name gives null, as getenv does, while a variable set to nothing gives an empty
    // string, so tests can tell the two apart. The lambda reads vars at each call, and the pointer
    // it returns lasts only until that entry is changed or erased.
    DeviceConfig::Environment env() const {
        return [this](const char* name) -> const char* {
            const auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    }

    fs::path dir;
    std::map<std::string, std::string> vars;
};

TEST_F(DeviceConfigTest, WithoutAFileThePortsAreTheClassicDevices) {
    const DeviceConfig config("", env());
    EXPECT_EQ(config.comDevice(1), "/dev/ttyS0");
    EXPECT_EQ(config.comDevice(2), "/dev/ttyS1");
    EXPECT_EQ(config.comDevice(3), "");
    EXPECT_EQ(config.lptTarget(1).value, "/dev/lp0");
    EXPECT_EQ(config.lptTarget(4).value, "/dev/lp3");
    EXPECT_EQ(config.lptTarget(4).kind, PrintTarget::Kind::device);
    EXPECT_TRUE(config.problems().empty());
    EXPECT_TRUE(DeviceConfig((dir / "missing.conf").string(), env()).problems().empty());
}

TEST_F(DeviceConfigTest, ReadsNameValueLinesAndReportsEachBadLineOnce) {
    const auto path = write(
        "# radio on the USB adapter\n"
        "\n"
        "  COM1 = /dev/serial/by-id/usb-FTDI_FT232R-if00-port0  \n"
        "com2=/dev/ttyUSB1\n"
        "LPT1=lp -d office -o raw\n"
        "just some words\n"
        "COM3=/dev/ttyS2\n"
        "LPT2=\n");
    const DeviceConfig config(path, env());
    EXPECT_EQ(config.comDevice(1), "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    EXPECT_EQ(config.comDevice(2), "/dev/ttyUSB1");
    EXPECT_EQ(config.lptTarget(1).value, "lp -d office -o raw");
    // A line refused for its empty value leaves the default, and the defaults count from lp0,
    // hence lp1 for LPT2.
    EXPECT_EQ(config.lptTarget(2).value, "/dev/lp1");
    // Comment and blank lines are counted too, which makes the first bad line number 6. Comparing
    // the whole list also pins the order and that the good lines add nothing.
    EXPECT_EQ(config.problems(),
              (std::vector<std::string>{
                  path + ":6: ignored, not NAME=VALUE: just some words",
                  path + ":7: ignored, unknown name \"COM3\" (known: COM1, COM2, LPT1 to LPT4)",
                  path + ":8: ignored, no value for LPT2"}));
}

// The mark is a string literal of its own because a hex escape runs on over hex digits, and the C
// of COM1 would be read into \xBF.
TEST_F(DeviceConfigTest, TakesTheFileAsEditorsWriteIt) {
    // A byte-order mark, then CR LF, a lone CR and a last line without an end.
    const auto path = write(
        "\xEF\xBB\xBF"
        "COM1=/dev/ttyUSB0\r\n# comment\rCOM2=/dev/ttyUSB1\rwords\r\nLPT1=/dev/usb/lp0");
    const DeviceConfig config(path, env());
    EXPECT_EQ(config.comDevice(1), "/dev/ttyUSB0");
    EXPECT_EQ(config.comDevice(2), "/dev/ttyUSB1");
    EXPECT_EQ(config.lptTarget(1).value, "/dev/usb/lp0");
    EXPECT_EQ(config.problems(),
              std::vector<std::string>{path + ":4: ignored, not NAME=VALUE: words"});
}

TEST_F(DeviceConfigTest, AFileThatIsNoTextFileIsIgnoredWithoutWaitingOrGrowing) {
    // Should a case hang (a FIFO opened for reading blocks), the test ends instead.
    alarm(10);
    const auto path = (dir / "radpack.conf").string();
    const struct {
        const char* what;
        std::function<void()> make;
        std::string problem;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", path); },
         "is a device, not a regular file"},
        {"a directory", [&] { fs::create_directory(path); }, "is a directory"},
        {"too big",
         [&] { std::ofstream(path) << "COM1=/dev/ttyUSB0\n"
                                   << std::string(70000, '#'); },
         "is bigger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A FIFO or a link cannot be made under a name already taken. For a symbolic link
        // remove_all deletes the link and not the /dev/zero it leads to.
        fs::remove_all(path);
        c.make();
        const DeviceConfig config(path, env());
        EXPECT_EQ(config.problems(), std::vector<std::string>{path + ": ignored, it " + c.problem});
        // The too big file opens with a good COM1 line, 18 bytes before 70000 more, yet the
        // default stands: a refused file gives no setting, not even from its beginning.
        EXPECT_EQ(config.comDevice(1), "/dev/ttyS0");
    }
    // Cancels the alarm, whose signal would otherwise end the process during a later test.
    alarm(0);
    if (::geteuid() != 0) {  // root reads it anyway
        fs::remove_all(path);
        write("COM1=/dev/ttyUSB0\n");
        fs::permissions(path, fs::perms::none);
        EXPECT_EQ(DeviceConfig(path, env()).problems(),
                  std::vector<std::string>{path + ": cannot be read (Permission denied)"});
    }
}

TEST_F(DeviceConfigTest, TheEnvironmentWinsOverTheFileUnlessEmpty) {
    const auto path = write("COM1=/dev/ttyUSB0\nLPT3=/dev/usb/lp0\n");
    vars = {{"RADPACK_COM1", "/tmp/radio"}, {"RADPACK_LPT3", ""}, {"RADPACK_COM2", "/dev/ttyACM0"}};
    const DeviceConfig config(path, env());
    EXPECT_EQ(config.comDevice(1), "/tmp/radio");
    EXPECT_EQ(config.comDevice(2), "/dev/ttyACM0");
    // The empty variable does not clear the port; the file's line still counts.
    EXPECT_EQ(config.lptTarget(3).value, "/dev/usb/lp0");
}

TEST_F(DeviceConfigTest, APrinterValueIsADeviceOnlyWhenItIsAnAbsolutePathWithoutBlanks) {
    const std::pair<const char*, PrintTarget::Kind> cases[] = {
        {"/dev/usb/lp0", PrintTarget::Kind::device},
        {"lp -d office -o raw", PrintTarget::Kind::command},
        {"/usr/bin/lp -d office", PrintTarget::Kind::command},
        {"lpr", PrintTarget::Kind::command},
        {"dev/lp0", PrintTarget::Kind::command},
    };
    // "/usr/bin/lp -d office" begins with a slash but holds blanks, and "dev/lp0" has no blank but
    // is relative; failing either condition is enough to make a command.
    for (const auto& [value, kind] : cases) {
        vars = {{"RADPACK_LPT1", value}};
        EXPECT_EQ(DeviceConfig("", env()).lptTarget(1).kind, kind) << value;
    }
}

TEST_F(DeviceConfigTest, TheFileIsLookedForHereThenInTheUsersConfigDirectory) {
    const auto here = fs::current_path();
    // The first place looked in is the working directory, so the test moves to the still empty
    // scratch folder; a radpack.conf where the tests were started would otherwise be found.
    fs::current_path(dir);
    vars = {{"HOME", "/home/tech"}};
    EXPECT_EQ(DeviceConfig::filePath(env()), "/home/tech/.config/radpack/radpack.conf");
    vars["XDG_CONFIG_HOME"] = "/etc/xdg-tech";
    EXPECT_EQ(DeviceConfig::filePath(env()), "/etc/xdg-tech/radpack/radpack.conf");
    write("COM1=/dev/ttyUSB0\n");
    EXPECT_EQ(DeviceConfig::filePath(env()), "radpack.conf");
    // The working directory belongs to the whole process, and TearDown is about to delete this
    // one.
    fs::current_path(here);
}

TEST_F(DeviceConfigTest, AnAssignmentReplacesTheLineThatCountsAndKeepsEveryOtherByteForByte) {
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"comments, blank and unknown lines stay; the COM1 line is replaced in place",
         "# bench 2: the radio on the grey adapter\n"
         "\n"
         "LPT1=lp -d office -o raw\n"
         "  com1 = /dev/ttyUSB0   \n"
         "FOO=bar\n"
         "just some words\n",
         "# bench 2: the radio on the grey adapter\n"
         "\n"
         "LPT1=lp -d office -o raw\n"
         "COM1=/dev/serial/by-id/usb-FTDI-if00-port0\n"
         "FOO=bar\n"
         "just some words\n"},
        {"of two COM1 lines the last counts; a commented one is a comment",
         "COM1=/dev/ttyS0\r\n#COM1=/dev/ttyUSB3\r\nCOM1=/dev/ttyUSB1\r\nCOM2=/dev/ttyS1\r\n",
         "COM1=/dev/ttyS0\r\n#COM1=/dev/ttyUSB3\r\nCOM1=/dev/serial/by-id/usb-FTDI-if00-port0\r\n"
         "COM2=/dev/ttyS1\r\n"},
        {"without one, a line is added, ended as the file's lines are",
         "# printers\r\nLPT2=/dev/usb/lp0",
         "# printers\r\nLPT2=/dev/usb/lp0\r\n"
         "COM1=/dev/serial/by-id/usb-FTDI-if00-port0\r\n"},
        {"a byte-order mark stays before a first line that is replaced",
         "\xEF\xBB\xBF"
         "COM1=/dev/ttyS0\n",
         "\xEF\xBB\xBF"
         "COM1=/dev/serial/by-id/usb-FTDI-if00-port0\n"},
        {"an empty file", "", "COM1=/dev/serial/by-id/usb-FTDI-if00-port0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withSetting(c.before, "COM1", "/dev/serial/by-id/usb-FTDI-if00-port0"), c.after);
        // Through the file as the program writes it, and read back at once.
        DeviceConfig config(write(c.before), env());
        // An empty string means the assignment was made; otherwise the string is the reason it was
        // not.
        ASSERT_EQ(config.assignComDevice(1, "/dev/serial/by-id/usb-FTDI-if00-port0"), "");
        std::ifstream in(config.path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.after);
        EXPECT_EQ(config.comDevice(1), "/dev/serial/by-id/usb-FTDI-if00-port0");
    }
}

TEST_F(DeviceConfigTest, AnAssignmentMakesTheUsersFileAndItsFolderWhenThereIsNone) {
    vars = {{"XDG_CONFIG_HOME", (dir / "config").string()}};
    const std::string path = (dir / "config/radpack/radpack.conf").string();
    // SetUp made only dir, so both config and radpack below it have to be created by the
    // assignment.
    DeviceConfig config(path, env());
    ASSERT_EQ(config.assignComDevice(2, "/tmp/radpack-radio"), "");
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // A file made from nothing starts with a comment, unlike an existing empty file, which gets
    // the setting line alone. Only the start and end are compared, leaving the comment's wording
    // free.
    EXPECT_TRUE(text.starts_with("# ")) << text;
    EXPECT_TRUE(text.ends_with("\nCOM2=/tmp/radpack-radio\n")) << text;
    EXPECT_EQ(DeviceConfig(path, env()).comDevice(2), "/tmp/radpack-radio");
    EXPECT_TRUE(DeviceConfig(path, env()).problems().empty());
}

TEST_F(DeviceConfigTest, AnAssignmentThatCannotBeMadeWritesNothing) {
    const std::string before = "# mine\nCOM1=/dev/ttyUSB0\n";
    const auto path = write(before);
    const struct {
        const char* what;
        int port;
        std::string device;
        std::map<std::string, std::string> vars;
        std::string why;
    } cases[] = {
        {"the environment sets the port",
         1,
         "/dev/ttyUSB1",
         {{"RADPACK_COM1", "/tmp/radio"}},
         "COM1 is set by RADPACK_COM1 in the environment, which the file cannot change"},
        {"a path that is not absolute",
         1,
         "ttyUSB1",
         {},
         "the device must be given by its full path, beginning with /"},
        {"a line break would make another line",
         2,
         "/dev/ttyUSB1\nLPT1=rm -rf ~",
         {},
         "the device path holds a control character"},
        {"no such port", 3, "/dev/ttyUSB1", {}, "there is no such port (1 or 2)"},
    };
    // The line break case shows what is at stake: written as given, it would add an LPT1 line
    // whose value has blanks and so counts as a command.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vars = c.vars;
        DeviceConfig config(path, env());
        EXPECT_EQ(config.assignComDevice(c.port, c.device), c.why);
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    }
    // A file the reader refuses is not replaced by a rewrite of what it could not read.
    vars.clear();
    fs::remove(path);
    fs::create_directory(path);
    DeviceConfig config(path, env());
    EXPECT_EQ(config.assignComDevice(1, "/dev/ttyUSB1"),
              path + ": cannot be changed, it is a directory");
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(DeviceConfigTest, ThePortsSetByTheEnvironmentAreNamed) {
    vars = {{"RADPACK_COM2", "/tmp/radio"}, {"RADPACK_COM1", ""}};
    const DeviceConfig config("", env());
    // A variable set to nothing overrides nothing, so it is not named either.
    EXPECT_EQ(config.comOverride(1), "");
    EXPECT_EQ(config.comOverride(2), "RADPACK_COM2");
}

}  // namespace
