// Root without the privileges that let it past file permissions, for the tests of a file or
// folder that cannot be read or written: CI runs as root, and root reads and writes anything.
// Without its capabilities root is held to the permission bits like the owner it is, so the
// same test runs for every user and skips for none.
//
//     WithoutPrivileges unprivileged;  // this thread, until the end of the scope
//     EXPECT_EQ(check_backup_folder(pack).status, BackupStatus::noFolder);
//
// For another user, who has no such privileges, both are no-ops.
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/securebits.h>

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
