// radpack-tool ports on this machine, and a device the user may not open refused by send with
// the program's words and the remedy, the tool run as a user without privileges.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/unprivileged.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class PortsTool : public ::testing::Test {
  protected:
    // Runs radpack-tool with `args` (after `prefix`, a command it runs under); the exit code.
    int tool(const std::string& args, const std::string& prefix = "") {
        const std::string command = prefix + std::string(RADPACK_TOOL) + " " + args + " >" +
                                    dir.file("out.txt") + " 2>" + dir.file("err.txt");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return fileText(dir.file("out.txt")); }
    std::string err() const { return fileText(dir.file("err.txt")); }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    ScratchDir dir{"radpack-ports"};
};

TEST_F(PortsTool, ListsTheSerialDevicesOfThisMachineAsTextAndAsJson) {
    ASSERT_EQ(tool("ports"), 0) << err();
    const std::vector<std::string> text = lines(out());
    if (text.empty()) {
        EXPECT_EQ(err(), "radpack-tool: no serial devices found\n");
    }
    // The device, its stable name or "-", then usable or why not.
    for (const std::string& line : text)
        EXPECT_THAT(line, ::testing::MatchesRegex("/dev/[^ ]+  (-|/dev/serial/by-id/.+)  .+"));

    ASSERT_EQ(tool("ports --json"), 0) << err();
    const nlohmann::json json = nlohmann::json::parse(out());
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), text.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        SCOPED_TRACE(text[i]);
        const nlohmann::json& d = json[i];
        EXPECT_THAT(text[i], StartsWith(d.at("device").get<std::string>() + "  "));
        EXPECT_EQ(d.at("usable").get<bool>(), d.at("state") == "usable");
        EXPECT_EQ(d.at("usable").get<bool>(), d.at("problem") == "");
        if (d.at("usable").get<bool>())
            EXPECT_THAT(text[i], HasSubstr("  usable"));
        else
            EXPECT_THAT(text[i], HasSubstr(d.at("problem").get<std::string>()));
    }
    EXPECT_EQ(tool("ports COM1"), 2);
    EXPECT_THAT(err(), HasSubstr("unexpected argument 'COM1'"));
}

TEST_F(PortsTool, SendRefusesADeviceTheUserMayNotOpenWithTheRemedy) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string pty = ::ptsname(master);
    // Images the user may read: only the device is refused.
    writeFile(dir.file("first.img"), std::string(32, '\x01'));
    writeFile(dir.file("second.img"), std::string(32, '\x02'));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    std::string prefix, remedy;
    if (runsAsNobody()) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "setpriv (util-linux) is needed to run the tool as another user";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // A serial device as Debian makes them: root's, for the dialout group.
        ASSERT_EQ(::chown(pty.c_str(), 0, 20), 0);
        ASSERT_EQ(::chmod(pty.c_str(), 0660), 0);
        remedy =
            "; add yourself to the dialout group: sudo usermod -aG dialout nobody, then log "
            "in again\n";
    } else {
        ASSERT_EQ(::chmod(pty.c_str(), 0), 0);  // closed even to its owner
    }
    const int code = tool("send --image-dir " + dir.path().string() + " --device " + pty, prefix);
    if (code == 126 || code == 127)
        GTEST_SKIP() << "the user nobody cannot run the tool from the build tree: " << err();
    EXPECT_EQ(code, 1);
    EXPECT_THAT(err(), StartsWith("radpack-tool: cannot use the device: no permission to open " +
                                  pty + (remedy.empty() ? "; " : remedy)));
    ::close(master);
}

}  // namespace
