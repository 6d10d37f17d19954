// The radpack program: RadApp on the terminal.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/rad_app.h"
#include "tv/platform/terminal_backend.h"
#include "tv/screen.h"

namespace {
// Distinct from the start-up checks' codes, so a script can tell the causes apart.
constexpr int exitNoTerminal = 3;

void usage(std::FILE* out) {
    std::fputs(
        "Usage: radpack [DATABASE]\n"
        "Keeps the database of client radios and programs their radio packs.\n"
        "\n"
        "DATABASE is the client database file to open (*.HDB); its letter case need not\n"
        "match. A directory, or a name with * or ?, opens the New Database dialog with it.\n"
        "The settings of the last run are restored from HAL870.DSK in the current\n"
        "directory, and without DATABASE its database too.\n"
        "\n"
        "  --help     show this help and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Exit status: 0 normal end, 1 too little free disk space, 2 too little free memory,\n"
        "3 no usable terminal.\n",
        out);
}
}  // namespace

int main(int argc, char** argv) {
    // Past the file size limit (ulimit -f) a write fails with "File too large" and the save
    // keeps the old file, instead of the signal killing the program without a word.
    signal(SIGXFSZ, SIG_IGN);
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        usage(stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("radpack %s\n", RADPACK_VERSION);
        return 0;
    }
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
        RadApp app(argc, argv);
        if (app.exitCode() == 0) app.run();
        code = app.exitCode();
    }
    TScreen::setBackend(nullptr);
    return code;
}
