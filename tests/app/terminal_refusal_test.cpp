// radpack on a terminal it cannot draw on: it says why on standard error and ends with its own
// exit code before anything reaches the terminal, which keeps its modes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
struct Outcome {
    int exitCode = -1;
    std::string stderrText;
    std::string terminalOutput;  // what the program sent to the terminal
};

// Whatever `fd` holds now, without waiting for more.
std::string drain(int fd) {
    std::string text;
    char buffer[512];
    pollfd p = {fd, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Runs radpack with TERM set to `term` (unset for nullptr) on a pseudo-terminal of its own,
// its standard error a pipe.
Outcome runOnPty(const char* term, termios& before, termios& after) {
    Outcome outcome;
    int master = -1, slave = -1;
    winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return outcome;
    tcgetattr(slave, &before);
    int err[2];
    if (pipe(err) != 0) return outcome;
    const std::string program = std::string(std::getenv("RADPACK_BINARY_DIR")) + "/app/radpack";
    const pid_t child = fork();
    if (child == 0) {
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(err[1], 2);
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
        if (term != nullptr) env.push_back(std::string("TERM=") + term);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    close(err[1]);
    // A program that took the terminal after all waits for keys: give it five seconds.
    int status = 0;
    for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i)
        usleep(10000);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.stderrText = drain(err[0]);
    outcome.terminalOutput = drain(master);
    tcgetattr(slave, &after);
    for (int fd : {master, slave, err[0]})
        close(fd);
    return outcome;
}
}  // namespace

TEST(TerminalRefusalTest, ATerminalThatCannotBeUsedEndsTheProgramWithCode3) {
    struct Case {
        const char* term;
        const char* says;
    };
    const Case cases[] = {
        {"dumb", "radpack cannot use the terminal type \"dumb\": it cannot move the cursor"},
        {"no-such-terminal-type", "unknown terminal type \"no-such-terminal-type\""},
        {"", "TERM is not set"},
        {nullptr, "TERM is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
        termios before = {}, after = {};
        const Outcome run = runOnPty(c.term, before, after);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_THAT(run.stderrText, HasSubstr(c.says));
        EXPECT_THAT(run.stderrText, ::testing::EndsWith("\n"));
        // The screen was never taken: not a byte went to the terminal, its modes are the same.
        EXPECT_EQ(run.terminalOutput, "");
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
    }
}
