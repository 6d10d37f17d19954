/*
 * Runs a program as a child process and hands back its exit status and everything it wrote. The
 * ToolProcess constructor prepares arguments, environment and output files, forks, and applies the
 * limits in the child before exec; finish() waits, kills the child at the deadline, and reads the
 * outputs. pid_ ties these together: it is positive only while there is a child to signal or reap.
 * runTool() does both steps in one call, and runToolLine() first splits a line as a shell would.
 */
#include "support/tool_run.h"

#include "support/unprivileged.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

// An anonymous file for one of the tool's outputs: no scratch file to clean up, and no pipe
// that a chatty tool could fill while the test waits for it.
int outputFile(const char* name) {
    // Close-on-exec applies to this descriptor only: the copies that dup2 makes on 1 and 2 stay
    // open, so the tool gets its outputs and no stray descriptors.
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
    return fd;
}

std::string contentOf(int fd) {
    std::string text;
    char buffer[65536];
    // The child's copies share this file offset, which stands at the end after the tool has
    // written; without the rewind nothing would be read.
    lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

// The test's environment with `settings` put over it.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    // Inherited entries whose name is also set are dropped, so no name is there twice: with
    // "HOME=/x" in the settings, the old HOME goes and the new one is appended.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& s : settings)
            replaced = replaced || s.substr(0, s.find('=')) == name;
        if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

// The pointers lead into the strings of `words`, which must outlive them unchanged. The closing
// null is what exec takes as the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> p;
    for (std::string& w : words)
        p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

// Follows the shell's convention: a tool ended by SIGKILL (9) gives 137, which is also what a run
// past its deadline gives.
int statusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

const std::string& radpackToolPath() {
    static const std::string path = RADPACK_TOOL_PROGRAM;
    return path;
}

// Handles quotes and backslashes but expands nothing: a 'b c'"d" gives the two words a and b cd. A
// quote left open throws.
std::vector<std::string> shellWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty(), so that a quoted empty string still counts as a word.
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before the next word.
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string_view::npos) throw std::invalid_argument("unbalanced '");
            word.append(line.substr(i + 1, end - i - 1));
            // Stops on the closing quote; the loop's own increment steps past it.
            i = end;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // Between double quotes a backslash escapes only the quote, itself, $ and the
                // backquote; before any other character it stays in the word.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::strchr("\"\\$`", line[i + 1]) != nullptr)
                    ++i;
                word += line[i];
            }
            if (i >= line.size()) throw std::invalid_argument("unbalanced \"");
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            // A backslash that ends the line also comes here and is kept as it is.
            word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

// The deadline counts from construction, not from finish(). A timeout of zero or less gives the
// largest time point, which finish() takes as no deadline.
ToolProcess::ToolProcess(const std::vector<std::string>& words, const ToolOptions& options)
    : out_(outputFile("tool-out")),
      err_(outputFile("tool-err")),
      deadline_(options.timeoutSeconds > 0 ? std::chrono::steady_clock::now() +
                                                 std::chrono::seconds(options.timeoutSeconds)
                                           : std::chrono::steady_clock::time_point::max()) {
    std::vector<std::string> argv{options.program.empty() ? radpackToolPath() : options.program};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<std::string> env = environmentWith(options.env);
    // Taken only once both lists are complete, since a later insertion could move the strings.
    std::vector<char*> argp = pointers(argv), envp = pointers(env);
    const std::string input = options.input.empty() ? "/dev/null" : options.input;
    std::size_t memory = options.memoryLimitBytes;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves a huge range of addresses at start, which a limit on address space
    // would refuse.
    memory = 0;
#endif
    // Everything the child needs is made before the fork: after it, in a test with threads,
    // only calls that are safe there run.
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0 || dup2(in, 0) < 0 || dup2(out_, 1) < 0 || dup2(err_, 2) < 0) _exit(126);
        // Comes after the input was opened, so a relative input path counts from the test's
        // folder, but a relative program path from cwd.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        if (options.withoutPrivileges) dropPrivilegesForExec();
        if (memory != 0) {
            // Sets the soft and the hard limit alike, so an unprivileged tool cannot raise it
            // again.
            const rlimit limit{memory, memory};
            setrlimit(RLIMIT_AS, &limit);
        }
        // An ignored signal stays ignored across exec, so SIGXFSZ gets its default action back,
        // whatever the test had set.
        if (options.fileSizeLimitBytes != 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = options.fileSizeLimitBytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The lookup uses the test's own PATH, not one given in options.env.
        execvpe(argp[0], argp.data(), envp.data());  // a program named without a path is looked up
        // Written with a plain system call, as stdio may hold a lock after the fork. The text ends
        // up in the run's err, with status 127.
        static const char failed[] = "tool_run: cannot run the program\n";
        [[maybe_unused]] const ssize_t said = write(2, failed, sizeof failed - 1);
        _exit(127);
    }
}

ToolProcess::~ToolProcess() {
    // True only when finish() was not called; the child is then killed and reaped, so none
    // outlives the test.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(out_);
    close(err_);
}

void ToolProcess::signal(int signal) const {
    // After finish() pid_ is -1, which kill would take as every process it may signal.
    if (pid_ > 0) kill(pid_, signal);
}

ToolRun ToolProcess::finish() {
    ToolRun run;
    // A second call finds no child and returns an empty result.
    if (pid_ <= 0) return run;
    if (deadline_ != std::chrono::steady_clock::time_point::max()) {
        // Waits on the process's descriptor, which becomes readable when it ends.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        for (pollfd p{pidfd, POLLIN, 0}; pidfd >= 0;) {
            // Rounded up, so that a remaining 0.4 ms waits 1 ms instead of counting as expired.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline_ - std::chrono::steady_clock::now());
            // A negative timeout would make poll wait for ever, so a deadline already past becomes
            // 0.
            const int ready = poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) kill(pid_, SIGKILL);
            break;
        }
        if (pidfd >= 0) close(pidfd);
    }
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // The process is reaped and its number may be reused, so from here on signal() and the
    // destructor must leave it alone.
    pid_ = -1;
    run.status = statusOf(raw);
    run.out = contentOf(out_);
    run.err = contentOf(err_);
    return run;
}

ToolRun runTool(const std::vector<std::string>& words, const ToolOptions& options) {
    return ToolProcess(words, options).finish();
}

ToolRun runToolLine(std::string_view line, const ToolOptions& options) {
    return runTool(shellWords(line), options);
}
