// One writer per database. While radpack has a database open it holds an advisory write lock
// (a record lock, fcntl) on a side file next to it, "NAME.lock": the database itself is
// replaced at every save, so a lock on it would go with the old file. The side file names the
// holder (process id and host), so that a second radpack can say who has the database.
//
// The kernel drops the lock when its process ends however it ends, so a lock left by a dead
// process never blocks; its side file stays, and its stale content is simply overwritten by the
// next holder. Record locks hold between machines on a network folder too, where several
// benches share one database. A holder that lets go removes the side file while it still holds
// the lock; whoever locks a side file checks afterwards that the name still leads to the file it
// locked, and starts again when not, so a removed side file never gives two holders.
#pragma once

#include <memory>
#include <string>
#include <utility>

// Who holds a database: what the holder wrote into the side file.
struct DataBaseHolder {
    long pid = 0;      // 0 when the side file did not say
    std::string host;  // empty when the side file did not say
};

// A lock held on the side file `path`; released when destroyed, the side file removed.
class DataBaseLock {
  public:
    DataBaseLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~DataBaseLock();
    DataBaseLock(const DataBaseLock&) = delete;
    DataBaseLock& operator=(const DataBaseLock&) = delete;

  private:
    int fd_;
    std::string path_;
};

enum class DataBaseLockStatus {
    locked,     // this process holds the database
    inUse,      // another process holds it
    notLocked,  // no lock could be taken (see error); no other holder was found
};

struct DataBaseLockResult {
    DataBaseLockStatus status = DataBaseLockStatus::notLocked;
    std::unique_ptr<DataBaseLock> lock;  // set only when status is locked
    DataBaseHolder holder;               // for inUse
    int error = 0;                       // errno, for notLocked
    // For notLocked: why the side file itself was refused, when it was ("it has other names").
    std::string refused;
    // For notLocked: this user could not save the database either, so no second writer comes
    // from here.
    bool readOnly = false;
};

// The side file of the database `fileName`; a symbolic link to a database leads to the side
// file of the database it names, so both names share one lock.
std::string database_lock_file(const std::string& fileName);
// Locks the database `fileName` (which need not exist yet) for this process and writes this
// process's id and host into the side file. Never waits. A side file that is not a plain file
// of its own is neither locked nor written (notLocked): one with other names (hard links),
// whose content belongs to another file, or one of another user in a folder with the sticky
// bit, where anyone may put a file.
DataBaseLockResult lock_database(const std::string& fileName);
// The message of a database that is in use, or that could not be locked; empty when nothing
// needs saying: locked, or not locked for a user who cannot save the database anyway. In use
// is an error box, not locked a warning box.
std::string database_lock_message(const DataBaseLockResult& result, const std::string& fileName);
