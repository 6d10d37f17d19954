// Another radpack holding a database: a child process that locks it and keeps the lock until it
// is killed. Record locks are per process, so only a second process can show a lock held.
//
//     LockHolder other(dir.file("clients.hdb"));
//     ASSERT_EQ(other.status(), DataBaseLockStatus::locked);
//     ... lock_database(...) is inUse, naming other.pid() ...
//     other.kill();  // the lock of a process that died
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "database/db_lock.h"

class LockHolder {
  public:
    // Returns once the child has tried to lock the database.
    explicit LockHolder(const std::string& dataBase) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            DataBaseLockResult held = lock_database(dataBase);
            const char status = static_cast<char>(held.status);
            if (write(ready[1], &status, 1) != 1) _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char status = 0;
        if (pid_ > 0 && read(ready[0], &status, 1) == 1)
            status_ = static_cast<DataBaseLockStatus>(status);
        close(ready[0]);
    }
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    pid_t pid() const { return pid_; }
    // What the child's lock_database answered; notLocked when it could not even start.
    DataBaseLockStatus status() const { return status_; }

    // Ends the child as a crash would, and waits until it is gone.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    DataBaseLockStatus status_ = DataBaseLockStatus::notLocked;
};
