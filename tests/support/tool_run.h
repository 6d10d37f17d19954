// The built radpack-tool, run as a script runs it: the words given, standard output and error
// kept, its exit status. Every test of the command line goes through this one runner.
//
//     ToolRun r = runTool({"pack", "export", dir.file("V100001.E2M"), "--csv"});
//     EXPECT_EQ(r.status, 0) << r.err;
//
// runToolLine takes the words as a shell would split them ('...' and "..." quote, a backslash
// escapes), for the tests that write a command line as a user types it; no shell runs.
// ToolProcess starts the tool and leaves it running, for a test that acts while it works (a
// radio that answers, a Ctrl-C). The other programs of the build (radpack, radiosim) are run
// the same way, named in the options.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status; 128 + N when signal N ended it, as a shell says
    std::string out, err;
};

struct ToolOptions {
    std::string program{};           // the program run (empty: radpack-tool)
    std::string cwd{};               // the working directory (empty: the test's)
    std::vector<std::string> env{};  // NAME=VALUE settings added to the test's environment
    int timeoutSeconds = 0;          // killed (status 128 + SIGKILL) after this long; 0: never
    // A limit of its address space, for inputs that could make it allocate without end; none
    // under AddressSanitizer, which reserves more address space than any such limit.
    std::size_t memoryLimitBytes = 0;
    // The most it may write into a file, as `ulimit -f` sets it (0: no limit); SIGXFSZ keeps
    // its default action, so that a program that does not see to it is ended by it.
    std::size_t fileSizeLimitBytes = 0;
    std::string input{};  // the file read as standard input (empty: /dev/null)
    // Run as the user but without root's privileges, so that file permissions hold for root
    // too (support/privileges.h).
    bool withoutPrivileges = false;
};

// Where the built radpack-tool is.
const std::string& radpackToolPath();

// The words of a command line as a shell splits them (no expansions).
std::vector<std::string> shellWords(std::string_view line);

ToolRun runTool(const std::vector<std::string>& words, const ToolOptions& options = {});
ToolRun runToolLine(std::string_view line, const ToolOptions& options = {});

class ToolProcess {
  public:
    explicit ToolProcess(const std::vector<std::string>& words, const ToolOptions& options = {});
    // A tool still running is killed.
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Sends `signal` to the tool while it runs.
    void signal(int signal) const;
    // Waits for the end (killing the tool at the time-out) and gives what it said.
    ToolRun finish();

  private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::chrono::steady_clock::time_point deadline_;
};
