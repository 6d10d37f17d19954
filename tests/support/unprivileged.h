// Running a check as a user without privileges, so that it meets the permissions a technician's
// account meets: a test run as root (as in the build sandbox) would open every device.
//
//     const std::string seen = asUnprivileged([&] { return checkSerialDevice(pty).text(); });
//
// The function runs in a child process (as the user nobody, 65534, in no group of its own, when
// the test runs as root; as the test's own user otherwise) and what it returns comes back as
// text. Only plain code belongs in it: no test assertions.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

constexpr uid_t kUnprivilegedId = 65534;

// Whether asUnprivileged runs as nobody (the test runs as root) rather than as the test's user.
inline bool runsAsNobody() {
    return ::geteuid() == 0;
}

// What `check` returned in the child; nullopt when the child could not be run or failed.
inline std::optional<std::string> asUnprivileged(const std::function<std::string()>& check) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        if (runsAsNobody() &&
            (::setgroups(0, nullptr) != 0 ||
             ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
             ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0))
            ::_exit(2);
        const std::string out = check();
        const char* p = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0) ::_exit(3);
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}
