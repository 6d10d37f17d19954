// The command lines of the four programs as a shell sees them: every program and every command
// answers --help and -h on standard output with exit code 0, in 80 columns, and --version with
// its name and version; an option that no command has is a usage error, told on standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "install/program_help.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {
struct Program {
    const char* name;
    const char* binary;  // the build tree's
    int usageCode;
};
const Program programs[] = {
    {"radpack", RADPACK_PROGRAM, 4},
    {"radpack-tool", RADPACK_TOOL_PROGRAM, 2},
    {"radiosim", RADIOSIM_PROGRAM, 2},
    {"helpc", HELPC_PROGRAM, 2},
};

std::size_t widestLine(const std::string& text) {
    std::istringstream lines(text);
    std::size_t widest = 0;
    for (std::string line; std::getline(lines, line);)
        widest = std::max(widest, line.size());
    return widest;
}
}  // namespace

TEST(CommandLinesTest, EveryCommandAnswersHelpAndVersion) {
    ScratchDir dir("radpack-cli");
    for (const Program& p : programs) {
        for (const auto& [words, help] : helpTree(p.binary, dir)) {
            const std::string named = std::string(p.name) + (words.empty() ? "" : " " + words);
            SCOPED_TRACE(named);
            EXPECT_EQ(help.code, 0);
            EXPECT_THAT(help.out, StartsWith("usage: " + named + " "));
            EXPECT_THAT(help.err, IsEmpty());
            EXPECT_LE(widestLine(help.out), 80u);

            const std::string command = std::string(p.binary) + " " + words;
            const ProgramRun shortHelp = runProgram(command + " -h", dir);
            EXPECT_EQ(shortHelp.code, 0);
            EXPECT_EQ(shortHelp.out, help.out);

            const ProgramRun version = runProgram(command + " --version", dir);
            EXPECT_EQ(version.code, 0);
            EXPECT_EQ(version.out, std::string(p.name) + " " RADPACK_VERSION "\n");
            EXPECT_THAT(version.err, IsEmpty());
        }
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << p.name << " left files behind";
    }
}

TEST(CommandLinesTest, AnOptionNoCommandHasIsAUsageError) {
    ScratchDir dir("radpack-cli");
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        // Before the program's words and after them: never taken for a file's name.
        for (const char* words : {" --no-such-option", " -q x y"}) {
            const ProgramRun run = runProgram(p.binary + std::string(words), dir);
            EXPECT_EQ(run.code, p.usageCode);
            EXPECT_THAT(run.out, IsEmpty());
            EXPECT_THAT(run.err, StartsWith(std::string(p.name) + ": unknown option '-"));
            EXPECT_THAT(run.err, HasSubstr("\nusage: " + std::string(p.name)));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CommandLinesTest, RadpackHelpOpensNoDatabase) {
    ScratchDir dir("radpack-cli");
    for (const char* words : {" -h", " --help", " -h clients.HDB", " --version"}) {
        SCOPED_TRACE(words);
        const ProgramRun run = runProgram(RADPACK_PROGRAM + std::string(words), dir);
        EXPECT_EQ(run.code, 0);
        EXPECT_FALSE(run.out.empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}
