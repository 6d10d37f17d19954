// The radpack program from the shell: --help and --version answer without a terminal, and
// without a terminal the program says so and ends with its own exit code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {
struct Outcome {
    std::string output;  // standard output and standard error
    int exitCode;
};

Outcome radpack(const std::string& args) {
    const char* binaryDir = std::getenv("RADPACK_BINARY_DIR");
    EXPECT_NE(binaryDir, nullptr);
    const std::string command =
        std::string(binaryDir) + "/app/radpack " + args + " </dev/null 2>&1";
    Outcome run{{}, -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        run.output += buffer.data();
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
}  // namespace

TEST(ProgramTest, HelpAndVersionAnswerAndEndNormally) {
    const Outcome help = radpack("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, StartsWith("usage: radpack [DATABASE]\n"));
    EXPECT_THAT(help.output, HasSubstr("HAL870.DSK"));
    const Outcome version = radpack("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "radpack " RADPACK_VERSION "\n");
}

TEST(ProgramTest, WithoutATerminalTheProgramEndsWithItsOwnCode) {
    const Outcome run = radpack("clients.hdb");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.output, HasSubstr("terminal"));
}
