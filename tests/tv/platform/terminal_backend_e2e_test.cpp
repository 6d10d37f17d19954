// The terminal back-end end to end: a probe program on it runs inside tmux under several
// terminal types; the test types keys, resizes the window, stops and continues the probe, and
// reads the screen and the terminal's modes back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

std::string runCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

bool haveTmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

bool waitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One tmux server of our own with one 80x25 window in which a job-control shell runs the
// probe in the foreground. The shell notes the probe's pid; while the probe is stopped it
// waits for the file "cont" and then puts it in the foreground again, as `fg` does; once the
// probe has ended it notes the terminal modes left behind, then the exit status.
class ProbeSession {
  public:
    explicit ProbeSession(const std::string& term) {
        socket_ = "radpack-e2e-" + std::to_string(getpid()) + "-" + term;
        const std::string script = "set -m\ncd " + dir_ +
                                   "\nsh -c 'echo $$ >pid; exec env TERM=" + term +
                                   " " RADPACK_TERMINAL_PROBE "'\n" + R"(rc=$?
while jobs -s >jobs && [ -s jobs ]; do
  : >stopped
  while [ ! -e cont ]; do sleep 0.02; done
  rm -f cont stopped
  fg %1 >/dev/null
  rc=$?
done
stty -a >stty
echo $rc >status
sleep 600
)";
        std::ofstream(dir_ + "/run.sh") << script;
        tmux("new-session -d -x 80 -y 25 'bash --norc --noprofile " + dir_ + "/run.sh'");
    }
    ~ProbeSession() { tmux("kill-server"); }

    std::string tmux(const std::string& args) const {
        return runCommand("tmux -u -L " + socket_ + " -f /dev/null " + args + " 2>&1");
    }
    std::string screen() const { return tmux("capture-pane -p"); }
    std::string coloredScreen() const { return tmux("capture-pane -p -e"); }
    // Mouse reporting (SGR form, button tracking) and the alternate screen: "111" while the
    // probe has the terminal, "000" once it gave it back.
    std::string modes() const {
        std::string s = tmux("display -p '#{mouse_sgr_flag}#{mouse_button_flag}#{alternate_on}'");
        return s.substr(0, s.find('\n'));
    }
    bool screenShows(const std::string& text) const {
        return waitFor([&] { return screen().find(text) != std::string::npos; });
    }
    bool modesBecome(const std::string& flags) const {
        return waitFor([&] { return modes() == flags; });
    }
    int pid() const {
        int pid = 0;
        waitFor([&] { return (pid = std::atoi(fileText(dir_ + "/pid").c_str())) > 0; });
        return pid;
    }
    // The probe's exit status once it has ended, else -1.
    int waitForStatus() const {
        std::string status;
        waitFor([&] { return !(status = fileText(dir_ + "/status")).empty(); });
        return status.empty() ? -1 : std::atoi(status.c_str());
    }
    std::string sttyAfterwards() const { return fileText(dir_ + "/stty"); }
    bool stopped() const {
        return waitFor([&] { return access((dir_ + "/stopped").c_str(), F_OK) == 0; });
    }
    void continueInForeground() const { std::ofstream(dir_ + "/cont") << ""; }

  private:
    ScratchDir scratch_{"radpack-e2e"};
    std::string dir_ = scratch_.path().string();
    std::string socket_;
};

void expectTerminalGivenBack(const ProbeSession& session) {
    const std::string stty = session.sttyAfterwards();
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    EXPECT_TRUE(session.modesBecome("000")) << session.modes();
}

class TerminalBackendEndToEnd : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_P(TerminalBackendEndToEnd, DrawsDecodesKeysResizesSuspendsAndGivesTheTerminalBack) {
    ProbeSession session(GetParam());
    ASSERT_TRUE(session.screenShows("#1 start 80x25 colors")) << session.screen();

    // Box drawing through the code page table, the title in yellow on blue.
    const std::string screen = session.screen();
    EXPECT_NE(screen.find("  ╔═════════════════ Probe ══════════════════╗\n"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("  ║ #1 start 80x25 colors                    ║\n"), std::string::npos);
    EXPECT_NE(screen.find("  ╚══════════════════════════════════════════╝\n"), std::string::npos);
    const std::string colored = session.coloredScreen();
    const std::string title = colored.substr(0, colored.find(" Probe "));
    // A terminal with 256 colours gets the screen adapter's own blue (19) and yellow (227).
    const bool palette = title.find("48;5;19") != std::string::npos;
    EXPECT_TRUE(palette || title.find("44m") != std::string::npos) << "blue background";
    const auto endsWith = [&](const std::string& end) {
        return title.size() >= end.size() && title.rfind(end) + end.size() == title.size();
    };
    EXPECT_TRUE(palette ? title.find("38;5;227") != std::string::npos
                        : endsWith("93m") || endsWith("33m"))
        << "yellow title";
    EXPECT_EQ(session.modes(), "111");

    // tmux types each key as a terminal of its kind sends it.
    const struct {
        const char* keys;
        const char* line;
    } keys[] = {
        {"F1", "key 3B00 0000"},
        {"F5", "key 3F00 0000"},
        {"F10", "key 4400 0000"},
        {"F12", "key 8600 0000"},
        {"Up", "key 4800 0000"},
        {"Down", "key 5000 0000"},
        {"Left", "key 4B00 0000"},
        {"Right", "key 4D00 0000"},
        {"Home", "key 4700 0000"},
        {"End", "key 4F00 0000"},
        {"PPage", "key 4900 0000"},
        {"NPage", "key 5100 0000"},
        {"IC", "key 5200 0000"},
        {"DC", "key 5300 0000"},
        {"BTab", "key 0F00 0002"},
        {"C-Right", "key 7400 0004"},
        {"C-PPage", "key 8400 0004"},
        {"S-F3", "key 5600 0002"},
        {"M-F1", "key 6800 0008"},
        {"M-a", "key 1E00 0008"},
        {"M-1", "key 7800 0008"},
        {"C-a", "key 1E01 0004"},
        {"Enter", "key 1C0D 0000"},
        {"Tab", "key 0F09 0000"},
        {"BSpace", "key 0E08 0000"},
        {"Escape", "key 011B 0000"},
        {"-l x", "key 2D78 0000"},
        {"-l é", "key 0082 0000"},
        // A left click at column 5, row 3 (SGR report bytes).
        {"-H 1b 5b 3c 30 3b 35 3b 33 4d", "mouse down 4,2 1 0"},
    };
    int line = 1;
    for (const auto& k : keys) {
        session.tmux(std::string("send-keys ") + k.keys);
        const std::string expected = "#" + std::to_string(++line) + " " + k.line;
        EXPECT_TRUE(session.screenShows(expected)) << k.keys << "\n" << session.screen();
    }

    session.tmux("send-keys C-c");
    EXPECT_TRUE(session.screenShows("#" + std::to_string(++line) + " break")) << session.screen();

    session.tmux("resize-window -x 100 -y 30");
    EXPECT_TRUE(session.screenShows("#" + std::to_string(++line) + " size 100x30"))
        << session.screen();

    // Stopped, the probe hands the terminal back; continued, it takes it and repaints.
    const int pid = session.pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTSTP);
    EXPECT_TRUE(session.stopped());
    EXPECT_TRUE(session.modesBecome("000")) << session.modes();
    EXPECT_TRUE(waitFor([&] { return session.screen().find("Probe") == std::string::npos; }));
    session.continueInForeground();
    EXPECT_TRUE(session.modesBecome("111")) << session.modes();
    EXPECT_TRUE(session.screenShows("═ Probe ═")) << session.screen();

    session.tmux("send-keys M-x");
    EXPECT_EQ(session.waitForStatus(), 0);
    expectTerminalGivenBack(session);
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalBackendEndToEnd,
                         ::testing::Values("tmux-256color", "xterm-256color", "screen"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(TerminalBackendExit, ExitWithTheBackEndAliveStillGivesTheTerminalBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    ProbeSession session("xterm-256color");
    ASSERT_TRUE(session.screenShows("#1 start")) << session.screen();
    session.tmux("send-keys M-e");
    EXPECT_EQ(session.waitForStatus(), 3);
    expectTerminalGivenBack(session);
}

class TerminalBackendSignals : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_P(TerminalBackendSignals, FatalSignalGivesTheTerminalBackAndEndsTheProgram) {
    ProbeSession session("xterm-256color");
    ASSERT_TRUE(session.screenShows("#1 start")) << session.screen();
    ASSERT_EQ(session.modes(), "111");
    kill(session.pid(), GetParam());
    EXPECT_NE(session.waitForStatus(), 0);
    expectTerminalGivenBack(session);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalBackendSignals,
                         ::testing::Values(SIGTERM, SIGHUP, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
