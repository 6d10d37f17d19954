// The programs as a shell runs them, and the help of every command they have: the tests of the
// command lines and of the manual pages walk the same tree.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/scratch_dir.h"

struct ProgramRun {
    std::string out;
    std::string err;
    int code = -1;
};

// Runs `command` with /bin/sh in `dir` (its standard input empty).
inline ProgramRun runProgram(const std::string& command, const ScratchDir& dir) {
    ProgramRun run;
    const std::string errFile = dir.file(".stderr");
    const std::string line =
        "cd '" + dir.path().string() + "' && " + command + " </dev/null 2>'" + errFile + "'";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        run.out += buffer.data();
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    run.err = err.str();
    std::remove(errFile.c_str());
    return run;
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
