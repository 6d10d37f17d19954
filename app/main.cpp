// The radpack program: the framework's application on the terminal.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tv/application.h"
#include "tv/menu_bar.h"
#include "tv/platform/terminal_backend.h"
#include "tv/screen.h"
#include "tv/status_line.h"

namespace {
// Until the application frame takes over: the system menu with Exit, and the status line.
class RadpackApp : public TApplication {
  public:
    RadpackApp() : TProgInit(&initStatusLine, &initMenuBar, &initDeskTop) {}

    static TMenuBar* initMenuBar(TRect r) {
        r.b.y = r.a.y + 1;
        return new TMenuBar(r, *new TSubMenu("~\xF0~", kbAltSpace) +
                                   *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X"));
    }
    static TStatusLine* initStatusLine(TRect r) {
        r.a.y = r.b.y - 1;
        return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) +
                                      *new TStatusItem("~F1~ Help", kbF1, cmHelp) +
                                      *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                      *new TStatusItem("", kbF10, cmMenu));
    }
};

void usage(std::FILE* out) {
    std::fputs(
        "Usage: radpack [DATABASE]\n"
        "Keeps the database of client radios and their radio packs.\n"
        "\n"
        "  --help     show this help and exit\n"
        "  --version  show the version and exit\n",
        out);
}
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("radpack %s\n", RADPACK_VERSION);
            return 0;
        }
    }
    std::string error;
    std::unique_ptr<TerminalBackend> terminal =
        TerminalBackend::create(STDIN_FILENO, STDOUT_FILENO, error);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TScreen::setBackend(terminal.get());
    {
        RadpackApp app;
        app.run();
    }
    TScreen::setBackend(nullptr);
    return 0;
}
