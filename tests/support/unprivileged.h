// Running a check as a user without privileges, so that it meets the permissions a technician's
// account meets: a test run as root (as in the build sandbox, and in CI) would open every device
// and read and write any file. Two ways, for two kinds of check:
//
// As the user nobody, for a permission that a group grants (a serial device of dialout):
//     const std::string seen = asUnprivileged([&] { return checkSerialDevice(pty).text(); });
//
// The function runs in a child process (as the user nobody, 65534, in no group of its own, when
// the test runs as root; as the test's own user otherwise) and what it returns comes back as
// text. Only plain code belongs in it: no test assertions.
//
// As root without its privileges, for a file or folder whose permission bits refuse its owner
// (a folder that cannot be written, a file that cannot be read): without its capabilities root
// is held to the bits like the owner it is, so the test runs for every user and skips for none.
//
//     WithoutPrivileges unprivileged;  // this thread, until the end of the scope
//     EXPECT_EQ(check_backup_folder(pack).status, BackupStatus::noFolder);
//
// dropPrivilegesForExec does the same for a program a test runs (ToolOptions). For another user,
// who has no such privileges, both are no-ops.
#pragma once

#include <grp.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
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

// Takes the effective capabilities of the calling thread away until the end of the scope.
class WithoutPrivileges {
  public:
    WithoutPrivileges() {
        held_ = syscall(SYS_capget, &header_, saved_) == 0;
        if (!held_) return;
        __user_cap_data_struct none[2] = {saved_[0], saved_[1]};
        none[0].effective = none[1].effective = 0;
        syscall(SYS_capset, &header_, none);
    }
    ~WithoutPrivileges() {
        if (held_) syscall(SYS_capset, &header_, saved_);
    }
    WithoutPrivileges(const WithoutPrivileges&) = delete;
    WithoutPrivileges& operator=(const WithoutPrivileges&) = delete;

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool held_ = false;
};

// In a child between fork and exec: the program it runs gets no capabilities, even as root
// (execve would otherwise give root all of them back). Only system calls, so it is safe there.
inline void dropPrivilegesForExec() {
    prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2]{};
    syscall(SYS_capset, &header, none);
}
