// radpack-tool's bash completion: it knows every command and option that the tool's --help
// and its commands' --help list, and no other; and in bash it offers them as they are typed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/program_help.h"
#include "support/scratch_dir.h"
#include "support/tool_run.h"

namespace {

using Options = std::map<std::string, std::set<std::string>>;  // command words -> options

// Runs `script` in bash with the completion loaded.
ToolRun inBash(const std::string& script, const ScratchDir& dir) {
    // RADPACK_TOOL_COMPLETION is a string literal joined to its neighbours at compile time; the
    // single quotes around it let the path hold spaces. With `dir` as the working directory,
    // relative file names complete against the scratch files.
    return runTool({"-c", "source '" RADPACK_TOOL_COMPLETION "' && " + script},
                   {.program = "/bin/bash", .cwd = dir.path().string()});
}

// Splits at white space into a set, so order and repeats do not count when options are compared;
// blank text gives an empty set.
std::set<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> found;
    for (std::string w; in >> w;)
        found.insert(w);
    return found;
}

TEST(Completion, KnowsTheCommandsAndOptionsThatHelpLists) {
    ScratchDir dir("radpack-completion");
    Options fromHelp;
    std::set<std::string> toolOptions;
    for (const auto& [command, help] : helpTree(radpackToolPath(), dir)) {
        ASSERT_EQ(help.code, 0) << command;
        // The empty command is the tool itself. A group such as "pack" gets no entry, so the
        // completion's table must have no row for it either, only for "pack export" and its like.
        if (command.empty())
            toolOptions = listedOptions(help.out);
        else if (listedCommands(help.out).empty())  // a group's commands are listed apart
            fromHelp[command] = listedOptions(help.out);
    }
    // Without this, help that yielded no commands could equal an equally empty table and the
    // comparison would prove nothing.
    ASSERT_THAT(fromHelp, ::testing::Contains(::testing::Key("pack export")));

    // Rows have the form command|options. The tool's own options are printed with nothing before
    // the bar, so they split into an empty command, the same key the help uses.
    const ToolRun table = inBash(
        "printf '%s\\n' \"${_radpack_tool_commands[@]}\"; "
        "echo \"|$_radpack_tool_options\"",
        dir);
    ASSERT_EQ(table.status, 0) << table.err;
    Options known;
    std::set<std::string> knownToolOptions;
    std::istringstream lines(table.out);
    for (std::string line; std::getline(lines, line);) {
        const std::string command = line.substr(0, line.find('|'));
        const std::set<std::string> options = words(line.substr(line.find('|') + 1));
        if (command.empty())
            knownToolOptions = options;
        else
            known[command] = options;
    }
    EXPECT_EQ(known, fromHelp);
    toolOptions.insert({"-h", "--help"});
    EXPECT_EQ(knownToolOptions, toolOptions);
}

TEST(Completion, OffersWhatFitsWhereTheCursorIs) {
    ScratchDir dir("radpack-completion");
    writeFile(dir.file("V100001.E2M"), std::string_view("pack"));
    writeFile(dir.file("clients.HDB"), std::string_view("database"));
    std::filesystem::create_directory(dir.path() / "images");
    // The last word of each line is the one being completed; '' is a cursor after a space, with
    // nothing typed yet. Offers are compared as one string, so their order counts here.
    const std::pair<std::string, std::string> cases[] = {
        {"radpack-tool pa", "pack"},
        {"radpack-tool ''", "db help pack ports receive restore send trace"},
        {"radpack-tool --v", "--version"},
        {"radpack-tool pack ''", "check diff export import print"},
        {"radpack-tool pack ex", "export"},
        {"radpack-tool pack export V1", "V100001.E2M"},
        {"radpack-tool pack export V100001.E2M --", "--json --csv --help"},
        {"radpack-tool pack print V100001.E2M --db c", "clients.HDB"},
        {"radpack-tool send V100001.E2M --device COM", "COM1 COM2"},
        {"radpack-tool send V100001.E2M --selcall ''", ""},
        {"radpack-tool receive V100001.E2M --image-dir i", "images"},
        {"radpack-tool trace ''", "show"},
        {"radpack-tool help pa", "pack"},
    };
    // One bash runs every case and echoes one line for each, blank when nothing is offered, so
    // answers pair with cases by position. For "radpack-tool pack ''" there are three words and
    // COMP_CWORD is 2. COMPREPLY lives on between cases: the empty answer for --selcall, right
    // after "COM1 COM2", also shows that the function clears it.
    std::string script;
    for (const auto& [line, offered] : cases)
        script += "COMP_WORDS=(" + line + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " +
                  "_radpack_tool; echo \"${COMPREPLY[*]}\"; ";
    const ToolRun run = inBash(script, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream answers(run.out);
    for (const auto& [line, offered] : cases) {
        std::string answer;
        std::getline(answers, answer);
        EXPECT_EQ(answer, offered) << line;
    }
    // Loaded as bash-completion loads it, the function is radpack-tool's.
    EXPECT_EQ(inBash("complete -p radpack-tool", dir).out,
              "complete -F _radpack_tool radpack-tool\n");
}

}  // namespace
