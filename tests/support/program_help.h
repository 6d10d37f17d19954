// The programs as a shell runs them, and the help of every command they have: the tests of the
// command lines and of the manual pages walk the same tree.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tool_run.h"

struct ProgramRun {
    std::string out;
    std::string err;
    int code = -1;
};

// Runs `command` (the program, then its words as a shell splits them) in `dir`, its standard
// input empty, through the tests' one runner of the built programs.
inline ProgramRun runProgram(const std::string& command, const ScratchDir& dir) {
    std::vector<std::string> words = shellWords(command);
    const std::string program = words.front();
    words.erase(words.begin());
    const ToolRun run = runTool(words, {.program = program, .cwd = dir.path().string()});
    return {run.out, run.err, run.status};
}

// The commands that a help lists under "commands:".
inline std::vector<std::string> listedCommands(const std::string& help) {
    std::vector<std::string> names;
    std::istringstream lines(help);
    std::string line;
    bool inList = false;
    while (std::getline(lines, line)) {
        if (line == "commands:") {
            inList = true;
        } else if (inList && line.starts_with("  ") && line[2] != ' ') {
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else if (inList && !line.starts_with("  ")) {
            inList = false;
        }
    }
    return names;
}

// The options a help lists under "options:", -h and --help left out (every command has them).
inline std::set<std::string> listedOptions(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "options:") {
            inList = true;
        } else if (inList && line.starts_with("  -")) {
            // "  -h, --help   show ...", "  --base PACK.E2M  the pack ..."
            std::istringstream names(line.substr(2, line.find("  ", 2) - 2));
            for (std::string name; std::getline(names, name, ',');) {
                name = name.substr(name.find_first_not_of(' '));
                name = name.substr(0, name.find(' '));
                if (name != "-h" && name != "--help") options.insert(name);
            }
        } else if (inList && !line.starts_with("  ")) {
            inList = false;
        }
    }
    return options;
}

// The --help of `binary` and of each of its commands, by the words that name the command after
// the binary ("" for the program, "db export", ...).
inline std::map<std::string, ProgramRun> helpTree(const std::string& binary,
                                                  const ScratchDir& dir) {
    std::map<std::string, ProgramRun> tree;
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        const std::string words = pending.back();
        pending.pop_back();
        const ProgramRun help =
            runProgram(binary + (words.empty() ? "" : " " + words) + " --help", dir);
        tree[words] = help;
        for (const std::string& name : listedCommands(help.out))
            pending.push_back(words.empty() ? name : words + " " + name);
    }
    return tree;
}
