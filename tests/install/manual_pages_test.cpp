// The manual pages against the programs: each renders with man without a warning, and the
// options that the --help of a program and of its commands list are the options its page
// describes, so that neither is left
// behind when the other changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "install/program_help.h"

namespace {
std::string run(const std::string& command, int* exitCode = nullptr) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    const int status = pclose(pipe);
    if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::string pagePath(const std::string& page) {
    return std::string(RADPACK_MAN_DIR) + "/" + page + ".1";
}

// The page's text with roff's escaped hyphens and font changes taken out.
std::string pageText(const std::string& page) {
    std::ifstream in(pagePath(page));
    std::stringstream text;
    text << in.rdbuf();
    std::string s = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
    return std::regex_replace(s, std::regex(R"(\\f[BIRP])"), " ");
}

// Every long option named in `text`.
std::set<std::string> longOptions(const std::string& text) {
    std::set<std::string> options;
    const std::regex option(R"((^|[^\w-])(--[a-z][a-z-]*[a-z]))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[2]);
    return options;
}

struct Program {
    const char* page;
    const char* binary;  // the build tree's
};
const Program programs[] = {
    {"radpack", RADPACK_PROGRAM},
    {"radpack-tool", RADPACK_TOOL_PROGRAM},
    {"radiosim", RADIOSIM_PROGRAM},
};
}  // namespace

TEST(ManualPagesTest, TheOptionsOfHelpAreTheOptionsOfThePage) {
    ScratchDir dir("radpack-man");
    for (const Program& p : programs) {
        SCOPED_TRACE(p.page);
        // The options of the program and of every command it has.
        std::set<std::string> fromHelp;
        for (const auto& [words, help] : helpTree(p.binary, dir)) {
            EXPECT_EQ(help.code, 0) << words;
            fromHelp.merge(longOptions(help.out));
        }
        EXPECT_THAT(fromHelp, ::testing::Contains("--help"));
        EXPECT_EQ(fromHelp, longOptions(pageText(p.page)));
    }
}

TEST(ManualPagesTest, ManRendersEachPageWithoutAWarning) {
    if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
    for (const Program& p : programs) {
        SCOPED_TRACE(p.page);
        for (const char* width : {"60", "80", "132"}) {
            SCOPED_TRACE(width);
            int code = -1;
            // Standard output is the page, standard error what man and groff complain of.
            const std::string complaints =
                run(std::string("MANWIDTH=") + width + " man --warnings -l " + pagePath(p.page) +
                        " 2>&1 >/dev/null",
                    &code);
            EXPECT_EQ(code, 0);
            EXPECT_EQ(complaints, "");
        }
        const std::string shown = run("MANWIDTH=80 man -l " + pagePath(p.page) + " 2>/dev/null");
        EXPECT_THAT(shown, ::testing::HasSubstr("NAME"));
        EXPECT_THAT(shown, ::testing::ContainsRegex(std::string("NAME\n +") + p.page + " +- "));
    }
}
