#include "print/print_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "link/device_config.h"
#include "stream/safe_file.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A limit of years is none (milliseconds::max() would overflow the clock).
constexpr std::int64_t kNoDeadline = INT64_MAX;

std::string secondsText(milliseconds limit) {
    const long long ms = limit.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    return std::to_string(ms) + " ms";
}

std::int64_t deadlineAfter(PrintWaiter& waiter, milliseconds limit) {
    return limit >= std::chrono::hours(24 * 365) ? kNoDeadline : waiter.now() + limit.count();
}

int remainingMs(PrintWaiter& waiter, std::int64_t deadline) {
    if (deadline == kNoDeadline) return 1000000;
    const std::int64_t left = deadline - waiter.now();
    return left <= 0 ? 0 : left > 1000000 ? 1000000 : static_cast<int>(left);
}

PrintWaiter& waiterOf(const PrintLimits& limits) {
    return limits.waiter != nullptr ? *limits.waiter : systemPrintWaiter();
}

class SystemPrintWaiter : public PrintWaiter {
  public:
    std::int64_t now() override {
        return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count();
    }
    Result wait(pollfd* fds, int count, int ms) override {
        const std::int64_t deadline = now() + ms;
        for (;;) {
            const int r = ::poll(fds, static_cast<nfds_t>(count), ms);
            if (r > 0) return Result::ready;
            if (r == 0 || errno != EINTR) return Result::timeout;
            ms = static_cast<int>(std::max<std::int64_t>(deadline - now(), 0));
        }
    }
};

// A write to a pipe or FIFO whose reader has gone raises SIGPIPE, which would end the program:
// here it only fails with EPIPE. The signal is held back for the one write, and the one it
// raised is taken off again, so the rest of the program sees SIGPIPE as before.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t n) {
    sigset_t pipeSet, old, pending;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigemptyset(&pending);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE);
    const ssize_t written = ::write(fd, data, n);
    const int err = errno;
    if (written < 0 && err == EPIPE && !wasPending) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return written;
}

void setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// What a write loop found when it could not hand everything on.
enum class WriteEnd { done, error, stalled, stopped };

// Writes all `n` bytes to the non-blocking `fd`, waiting in `waiter` for room while the
// destination takes bytes; `stall` without progress gives up. While it waits, `messages` (a
// command's standard output and error, or -1) is watched too and `readMessages` runs when it
// has something, so that the command never blocks on them.
template <typename Read>
WriteEnd writeAll(int fd, const char*& data, std::size_t& n, milliseconds stall,
                  PrintWaiter& waiter, int& err, int messages, Read readMessages) {
    auto deadline = deadlineAfter(waiter, stall);
    bool readyButFull = false;
    while (n > 0) {
        const ssize_t w = writeWithoutSigpipe(fd, data, n);
        if (w > 0) {
            data += w;
            n -= static_cast<std::size_t>(w);
            deadline = deadlineAfter(waiter, stall);
            readyButFull = false;
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            err = errno;
            return WriteEnd::error;
        }
        const int left = remainingMs(waiter, deadline);
        if (left == 0) return WriteEnd::stalled;
        // A driver without a wait of its own (the parallel port's) reports room at once: then
        // the loop sleeps a little instead of spinning.
        if (readyButFull &&
            waiter.wait(nullptr, 0, std::min(left, 10)) == PrintWaiter::Result::stopped)
            return WriteEnd::stopped;
        pollfd p[2] = {{fd, POLLOUT, 0}, {messages, POLLIN, 0}};
        const PrintWaiter::Result r = waiter.wait(p, messages >= 0 ? 2 : 1, left);
        if (r == PrintWaiter::Result::stopped) return WriteEnd::stopped;
        if (r == PrintWaiter::Result::ready && (p[1].revents & (POLLIN | POLLHUP))) readMessages();
        readyButFull =
            r == PrintWaiter::Result::ready && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
    }
    return WriteEnd::done;
}

std::string stallText(milliseconds stall) {
    return "no data taken for " + secondsText(stall) + "; is the printer on and ready?";
}

// A report file: written to a temporary file that replaces the old one only once the report
// is complete.
class FileOutput : public PrintOutput {
  public:
    FileOutput(const std::string& path, std::unique_ptr<SafeFileWriter> writer)
        : PrintOutput(path), writer_(std::move(writer)) {}

  protected:
    bool put(const char* data, std::size_t n) override {
        if (writer_->write(data, n)) return true;
        fail(errorText(writer_->error()));
        return false;
    }
    bool finish(bool complete) override {
        if (!complete) {
            writer_->abandon();
            return false;
        }
        if (writer_->commit()) return true;
        fail(errorText(writer_->error()));
        return false;
    }

  private:
    std::unique_ptr<SafeFileWriter> writer_;
};

// A device, a FIFO or a descriptor handed over: the bytes go straight to it.
class DescriptorOutput : public PrintOutput {
  public:
    DescriptorOutput(std::string name, int fd, bool owned, PrintLimits limits,
                     std::string where = {})
        : PrintOutput(std::move(name), std::move(where)), fd_(fd), owned_(owned), limits_(limits) {}
    ~DescriptorOutput() override {
        if (owned_ && fd_ >= 0) ::close(fd_);
    }

  protected:
    bool put(const char* data, std::size_t n) override {
        int err = 0;
        switch (writeAll(fd_, data, n, limits_.stall, waiterOf(limits_), err, -1, [] {})) {
            case WriteEnd::done:
                return true;
            case WriteEnd::error:
                fail(errorText(err));
                return false;
            case WriteEnd::stalled:
                fail(stallText(limits_.stall));
                return false;
            case WriteEnd::stopped:
                fail(printStoppedReason);
                return false;
        }
        return false;
    }
    bool finish(bool) override {
        if (!owned_) return true;
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR) {
            fail(errorText(errno));
            return false;
        }
        return true;
    }

  private:
    int fd_;
    bool owned_;
    PrintLimits limits_;
};

// A print command: /bin/sh runs it with the report on its standard input. Its standard output
// and error come back through a pipe, never to the terminal (the screen), and its last line is
// kept to say why it failed.
class CommandOutput : public PrintOutput {
  public:
    CommandOutput(std::string name, std::string where, pid_t pid, int input, int messages,
                  PrintLimits limits)
        : PrintOutput(std::move(name), std::move(where)),
          pid_(pid),
          group_(pid),
          input_(input),
          messages_(messages),
          limits_(limits) {}
    ~CommandOutput() override {
        closeInput();
        if (pid_ > 0) {
            kill(-group_, SIGKILL);
            reap(true);
        }
        if (messages_ >= 0) ::close(messages_);
    }

  protected:
    bool put(const char* data, std::size_t n) override {
        int err = 0;
        switch (writeAll(input_, data, n, limits_.stall, waiterOf(limits_), err, messages_,
                         [this] { readMessages(); })) {
            case WriteEnd::done:
                return true;
            case WriteEnd::error:
                // A command that exits early closes the pipe: its exit status says more.
                brokenPipe_ = err == EPIPE;
                fail(err == EPIPE ? "the print command did not read the whole report"
                                  : errorText(err));
                return false;
            case WriteEnd::stalled:
                fail("the print command took no data for " + secondsText(limits_.stall));
                return false;
            case WriteEnd::stopped:
                fail(printStoppedReason);
                return false;
        }
        return false;
    }

    bool finish(bool complete) override {
        // A report cut short is not printed: the command is stopped before it sees the end of
        // its input and sends the job. One that stopped reading by itself has ended or will:
        // its exit status tells why.
        const bool stop = !complete && !brokenPipe_;
        if (stop) kill(-group_, SIGTERM);
        closeInput();
        PrintWaiter& waiter = waiterOf(limits_);
        const std::int64_t deadline = deadlineAfter(waiter, limits_.finish);
        while (!reap(false)) {
            const int left = remainingMs(waiter, deadline);
            // Stopped by the user or out of time: the command goes before it sends the job.
            bool stoppedByUser = false;
            if (left > 0) {
                pollfd p{messages_, POLLIN, 0};
                const PrintWaiter::Result r =
                    waiter.wait(&p, messages_ >= 0 ? 1 : 0, std::min(left, 20));
                if (r == PrintWaiter::Result::ready) readMessages();
                stoppedByUser = r == PrintWaiter::Result::stopped;
                if (!stoppedByUser) continue;
            }
            kill(-group_, SIGKILL);
            reap(true);
            if (stoppedByUser)
                fail(printStoppedReason, true);
            else
                fail("the print command did not finish within " + secondsText(limits_.finish));
            return false;
        }
        readMessages();
        if (stop) return false;
        std::string why;
        if (WIFEXITED(status_) && WEXITSTATUS(status_) != 0)
            why = "the print command exited with status " + std::to_string(WEXITSTATUS(status_));
        else if (WIFSIGNALED(status_))
            why = std::string("the print command was ended by a signal (") +
                  strsignal(WTERMSIG(status_)) + ")";
        if (!why.empty()) {
            const std::string said = lastMessageLine();
            // The exit status is the reason to show, also after the pipe broke.
            fail(said.empty() ? why : why + ": " + said, true);
            return false;
        }
        return complete;
    }

  private:
    void closeInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }

    // True once the command has ended (status_ then holds how).
    bool reap(bool block) {
        if (pid_ <= 0) return true;
        for (;;) {
            const pid_t r = waitpid(pid_, &status_, block ? 0 : WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return true;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {  // not our child any more: nothing to wait for
                pid_ = -1;
                status_ = 0;
                return true;
            }
            return false;
        }
    }

    void readMessages() {
        if (messages_ < 0) return;
        char buffer[4096];
        for (;;) {
            const ssize_t r = ::read(messages_, buffer, sizeof buffer);
            if (r > 0) {
                said_.append(buffer, static_cast<std::size_t>(r));
                if (said_.size() > 8192) said_.erase(0, said_.size() - 4096);
                continue;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) {  // the command and everything it started closed it
                ::close(messages_);
                messages_ = -1;
            }
            return;
        }
    }

    // The command's last non-empty line, printable and short.
    std::string lastMessageLine() const {
        std::size_t end = said_.find_last_not_of(" \t\r\n");
        if (end == std::string::npos) return {};
        const std::size_t start = said_.find_last_of("\r\n", end);
        std::string line = said_.substr(start == std::string::npos ? 0 : start + 1,
                                        end + 1 - (start == std::string::npos ? 0 : start + 1));
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        if (line.size() > 70) line = line.substr(0, 67) + "...";
        return line;
    }

    pid_t pid_;
    pid_t group_;
    int input_;
    int messages_;
    PrintLimits limits_;
    int status_ = 0;
    bool brokenPipe_ = false;
    std::string said_;
};

}  // namespace

const char* const printStoppedReason = "Printing stopped";

PrintWaiter& systemPrintWaiter() {
    static SystemPrintWaiter waiter;
    return waiter;
}

PrintOutput::~PrintOutput() = default;

bool PrintOutput::write(const void* data, std::size_t n) {
    if (failed_ || closed_) return false;
    if (n == 0) return true;
    const auto* bytes = static_cast<const char*>(data);
    if (!put(bytes, n)) return false;
    pages_ += static_cast<int>(std::count(bytes, bytes + n, '\f'));
    return true;
}

bool PrintOutput::close(bool complete) {
    if (closed_) return !failed_;
    closed_ = true;
    if (!finish(complete && !failed_)) {
        if (!failed_) fail("the report was not written whole");
        return false;
    }
    return !failed_;
}

void PrintOutput::fail(std::string reason, bool replacing) {
    if (!failed_ || replacing) reason_ = std::move(reason);
    failed_ = true;
}

namespace {

PrintOpenResult opened(std::unique_ptr<PrintOutput> output) {
    PrintOpenResult result;
    result.name = output->name();
    result.output = std::move(output);
    return result;
}

PrintOpenResult refused(std::string name, std::string reason) {
    PrintOpenResult result;
    result.name = std::move(name);
    result.reason = std::move(reason);
    return result;
}

// A device or FIFO opened for writing without blocking: a FIFO nobody reads yet is waited for
// as long as a stalled printer, unless the user stops the wait (err is then ECANCELED).
int openDirect(const std::string& path, bool fifo, const PrintLimits& limits, int& err) {
    PrintWaiter& waiter = waiterOf(limits);
    const std::int64_t deadline = deadlineAfter(waiter, limits.stall);
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
        err = errno;
        if (err == EINTR) continue;
        const int left = remainingMs(waiter, deadline);
        if (!fifo || err != ENXIO || left == 0) return -1;
        if (waiter.wait(nullptr, 0, std::min(left, 50)) == PrintWaiter::Result::stopped) {
            err = ECANCELED;
            return -1;
        }
    }
}

std::string openErrorText(int err, bool device) {
    std::string text = errorText(err);
    if (device && err == EACCES) text += " (is the user in the lp group?)";
    return text;
}

}  // namespace

PrintOpenResult open_print_port(int port, const DeviceConfig& config, PrintLimits limits) {
    const std::string name = "LPT" + std::to_string(port);
    const PrintTarget target = config.lptTarget(port);
    if (target.value.empty()) return refused(name, "no such printer port");
    if (target.kind == PrintTarget::Kind::command)
        return open_print_command(name, target.value, limits);
    int err = 0;
    struct stat st;
    const bool fifo = ::stat(target.value.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    const int fd = openDirect(target.value, fifo, limits, err);
    if (fd < 0) {
        if (err == ECANCELED) return refused(name, printStoppedReason);
        if (fifo && err == ENXIO) return refused(name, target.value + ": nobody reads this FIFO");
        return refused(name, target.value + ": " + openErrorText(err, true));
    }
    return opened(std::make_unique<DescriptorOutput>(name, fd, true, limits, target.value));
}

PrintOpenResult open_print_file(const std::string& path, PrintLimits limits) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return refused(path, errorText(EISDIR));
        if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))
            return refused(path, S_ISSOCK(st.st_mode) ? "is a socket" : "is a block device");
        int err = 0;
        const int fd = openDirect(path, S_ISFIFO(st.st_mode), limits, err);
        if (fd < 0)
            return refused(path, err == ECANCELED ? printStoppedReason
                                 : S_ISFIFO(st.st_mode) && err == ENXIO
                                     ? "nobody reads this FIFO"
                                     : openErrorText(err, S_ISCHR(st.st_mode)));
        return opened(std::make_unique<DescriptorOutput>(path, fd, true, limits));
    }
    auto writer = std::make_unique<SafeFileWriter>(path);
    if (!writer->ok()) return refused(path, errorText(writer->error()));
    return opened(std::make_unique<FileOutput>(path, std::move(writer)));
}

PrintOpenResult open_print_command(const std::string& name, const std::string& command,
                                   PrintLimits limits) {
    int input[2], messages[2];
    if (pipe2(input, O_CLOEXEC) != 0) return refused(name, errorText(errno));
    if (pipe2(messages, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(input[0]);
        ::close(input[1]);
        return refused(name, errorText(err));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, messages[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);
    // The command starts with the signals as a shell expects them, whatever this program holds
    // back or ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own, so that stopping it reaches whatever the shell started (an "lp"
    // that would otherwise send half a report).
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    char sh[] = "sh", dashC[] = "-c";
    std::string text = command;
    char* argv[] = {sh, dashC, text.data(), nullptr};
    pid_t pid = -1;
    const int err = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(input[0]);
    ::close(messages[1]);
    if (err != 0) {
        ::close(input[1]);
        ::close(messages[0]);
        return refused(name, "the print command cannot be run: " + errorText(err));
    }
    setNonBlocking(input[1]);
    setNonBlocking(messages[0]);
    return opened(std::make_unique<CommandOutput>(name, "through the command " + command, pid,
                                                  input[1], messages[0], limits));
}

std::unique_ptr<PrintOutput> print_to_descriptor(int fd, const std::string& name) {
    // The descriptor is shared (with the shell, for standard output): its blocking mode stays
    // as it is, and a blocking write simply waits, as any program's output does.
    PrintLimits unlimited;
    unlimited.stall = milliseconds::max();
    return std::make_unique<DescriptorOutput>(name, fd, false, unlimited);
}

int print_destination(int printer) {
    return printer >= 1 && printer <= 4 ? printer : 0;
}

std::string print_failure_message(const std::string& name, const std::string& reason) {
    return "\x03Unable to access printer \n\x03" + name + "\n\x03" + reason;
}

std::string print_done_message(const PrintOutput& out) {
    const int n = out.pages();
    const std::string pages = std::to_string(n) + (n == 1 ? " page" : " pages");
    if (out.where().empty()) return "\x03Report written to " + out.name() + " (" + pages + ")";
    return "\x03Report sent to " + out.name() + " (" + pages + ")\n\x03" + out.where();
}

std::string print_stopped_message(const std::string& name) {
    return "\x03" + std::string(printStoppedReason) + "\n\x03" + name;
}
