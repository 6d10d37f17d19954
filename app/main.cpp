// The radpack program: RadApp on the terminal.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/rad_app.h"
#include "core/command_line.h"
#include "tv/platform/terminal_backend.h"
#include "tv/screen.h"

namespace {
// Distinct from the start-up checks' codes, so a script can tell the causes apart.
constexpr int exitNoTerminal = 3;
constexpr int exitUsage = 4;
}  // namespace

int main(int argc, char** argv) {
    // Past the file size limit (ulimit -f) a write fails with "File too large" and the save
    // keeps the old file, instead of the signal killing the program without a word.
    signal(SIGXFSZ, SIG_IGN);
    CommandLine line("radpack",
                     "Keeps the database of client radios and programs their radio packs.",
                     exitUsage);
    line.synopsis(line.app(), {"[DATABASE]"});
    line.app().footer(
        "DATABASE is the client database file to open (*.HDB); its letter case need not match. "
        "A directory, or a name with * or ?, opens the New Database dialog with it. The settings "
        "of the last run are restored from HAL870.DSK in the current directory, and without "
        "DATABASE its database too.\n\n"
        "Exit status: 0 normal end, 1 too little free disk space, 2 too little free memory, 3 no "
        "usable terminal, 4 a usage error.");
    std::string database;
    line.app().add_option("database", database)->group("");
    if (const std::optional<int> done = line.parse(argc, argv, std::cout, std::cerr)) return *done;

    std::string error;
    std::unique_ptr<TerminalBackend> terminal =
        TerminalBackend::create(STDIN_FILENO, STDOUT_FILENO, error);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exitNoTerminal;
    }
    TScreen::setBackend(terminal.get());
    int code;
    {
        // The program's name and the database, as the application reads them.
        std::vector<char*> words{argv[0]};
        if (line.app().count("database") > 0) words.push_back(database.data());
        RadApp app(static_cast<int>(words.size()), words.data());
        if (app.exitCode() == 0) app.run();
        code = app.exitCode();
    }
    TScreen::setBackend(nullptr);
    return code;
}
