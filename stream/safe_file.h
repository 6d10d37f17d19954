// Replacing a file safely: the new content goes to a temporary file in the same directory, is
// flushed to disk and then renamed over the old file, so a crash, a full disk or a kill never
// leaves a torn or empty file. On any failure the old file stays as it was. The temporary file
// is named ".NAME.radpack-PID.XXXXXX" after the writer's process; one left by a writer that was
// killed is removed at the next save into that directory, once its process no longer runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "stream/file_identity.h"

// How a save treats a file that is no longer the one read (file_identity.h).
enum class Replace {
    ifUnchanged,    // refuse: the writer fails with conflict() saying what happened
    evenIfChanged,  // replace it, the user having said so; still never through a new link
};

class SafeFileWriter {
  public:
    // Prepares to replace `path` (created if missing). ok() is false when it cannot be written:
    // the directory is not writable, the path is a directory, or the existing file is read-only.
    // A symbolic link at `path` is written through to the file it names.
    explicit SafeFileWriter(const std::string& path);
    // The same for a file that was read as `opened`: the file is replaced only while it is
    // still that file, checked now and again just before the rename; a link is written through
    // only when it was there, leading to the same place, when the file was read. With
    // Replace::evenIfChanged a changed file is replaced all the same, and a link that was not
    // there is replaced itself, leaving the file it names alone.
    SafeFileWriter(const std::string& path, const FileIdentity& opened,
                   Replace rule = Replace::ifUnchanged);
    ~SafeFileWriter();  // abandons what was not committed
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool ok() const { return ok_; }
    // The errno of the first failure (0 while ok).
    int error() const { return errno_; }
    // Buffers the bytes; returns false (and stays failed) once anything went wrong.
    bool write(const void* data, std::size_t n);
    // Writes out the buffer and hands it to the kernel, without syncing (benchmarks split the
    // cost of the encoding from the cost of the disk).
    bool flushBuffer();
    // Flushes, syncs, renames over the target and syncs the directory. After a failure the
    // temporary file is removed and the target left alone. Returns ok().
    bool commit();
    // The same for a file that must be new: fails with EEXIST, and replaces nothing, when the
    // target exists by then (see rename_no_replace).
    bool commitNew();
    // Gives up: removes the temporary file, leaves the target alone.
    void abandon();
    // The permission bits the file will have, in place of those of the file it replaces (or
    // of a new file).
    void setMode(mode_t mode);

    // What happened to the file read, when the writer refused it (ok() is then false, and
    // error() ESTALE); FileChange::none otherwise.
    FileChange conflict() const { return conflict_; }
    // The file found in its place then.
    const FileIdentity& found() const { return found_; }
    // After a commit: the file now under the name, to compare the next save with.
    const FileIdentity& written() const { return written_; }

  private:
    void prepare(bool followLink);
    // False, with conflict() set, when the name no longer leads to the file read.
    bool unchanged();
    bool finish(bool replace);
    void fail(int err);
    // Hands all n bytes to the kernel, however many calls that takes.
    bool writeOut(const char* p, std::size_t n);

    std::string path_;
    std::string target_;
    std::string temp_;
    bool guarded_ = false;
    FileIdentity opened_;
    FileChange conflict_ = FileChange::none;
    FileIdentity found_;
    FileIdentity written_;
    int fd_ = -1;
    bool ok_ = false;
    bool done_ = false;
    int errno_ = 0;
    std::vector<char> buffer_;
};

// Creates an empty file beside `path` named as the writer names its temporary files, with the
// mode a new file gets, so that one left behind by a killed process is removed in the same
// way. Returns its name and an open descriptor in `fd`, or "" with the errno in `error`.
std::string createTemporaryBeside(const std::string& path, int& fd, int& error);

// The text of an errno value for a message about a file or device (a writer's error()):
// strerror's, or "write error" for 0, a failure that left no errno.
std::string errorText(int err);
