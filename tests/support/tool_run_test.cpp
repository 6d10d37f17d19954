// The runner of radpack-tool: words split as a shell splits them, and what the tool said, its
// status, its working directory, environment and time limit.
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "support/scratch_dir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Words = std::vector<std::string>;

TEST(ShellWords, SplitLikeAShellWithoutExpanding) {
    const std::pair<const char*, Words> cases[] = {
        {"", {}},
        {"  pack   export\tA.E2M ", {"pack", "export", "A.E2M"}},
        {"'/tmp/a b/V1.E2M' --csv", {"/tmp/a b/V1.E2M", "--csv"}},
        {"a'b c'd", {"ab cd"}},
        {"\"M\\\"uller $HOME\" ''", {"M\"uller $HOME", ""}},
        {"a\\ b \\'", {"a b", "'"}},
    };
    for (const auto& [line, words] : cases)
        EXPECT_EQ(shellWords(line), words) << line;
    EXPECT_THROW(shellWords("'open"), std::invalid_argument);
}

TEST(ToolRunner, KeepsWhatTheToolSaysAndItsStatus) {
    ToolRun r = runTool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, ::testing::StartsWith("radpack-tool "));
    r = runToolLine("pack export 'no such.E2M'");
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.err, HasSubstr("no such.E2M"));
    EXPECT_EQ(r.out, "");
}

TEST(ToolRunner, RunsWhereAndWithWhatItIsTold) {
    ScratchDir dir("radpack-tool-run");
    // pack export names the file as it was given: a relative name is found in the folder.
    ToolRun r = runTool({"pack", "export", "V100001.E2M"}, {.cwd = dir.path().string()});
    EXPECT_THAT(r.err, HasSubstr("V100001.E2M"));
    r = runTool({"pack", "export", "x"}, {.env = {"PATH=/nowhere"}});
    EXPECT_NE(r.status, 127) << "the tool is run by its path, not looked up";

    ToolProcess slow({"receive", dir.file("A.E2M"), "--device", "/dev/zero"},
                     {.timeoutSeconds = 1});
    slow.signal(SIGKILL);
    EXPECT_EQ(slow.finish().status, 128 + SIGKILL);
}

}  // namespace
