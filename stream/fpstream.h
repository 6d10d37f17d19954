// Object streams on named files. Writing replaces the file safely (see safe_file.h): the
// content becomes the file only at close(), and only when every write succeeded; callers close
// and then test the state, which covers the whole file including the final rename.
#pragma once

#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "stream/file_identity.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"

// Reads a named regular file. badbit when it cannot be opened or is not a regular file
// (a directory, a FIFO, a device).
class ifpstream : public ipstream {
  public:
    ifpstream() = default;
    explicit ifpstream(const std::string& name) { open(name); }
    ~ifpstream() override;
    void open(const std::string& name);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // errno of a failed open, else 0 (EISDIR for a directory, EINVAL for another special file).
    int openError() const { return openErrno_; }
    // Why the open failed, for a message (describeFileStatus).
    const FileStatus& openStatus() const { return openStatus_; }
    // The file opened, for a later save to compare with (file_identity.h); for a file that could
    // not be opened, what the name was then.
    const FileIdentity& identity() const { return identity_; }

  protected:
    std::size_t get(void* data, std::size_t n) override;

  private:
    int fd_ = -1;
    int openErrno_ = 0;
    FileStatus openStatus_;
    FileIdentity identity_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
};

// Writes a named file, replacing it at close(). badbit when it cannot be written.
class ofpstream : public opstream {
  public:
    ofpstream() = default;
    explicit ofpstream(const std::string& name) { open(name); }
    // Replaces the file that was read as `opened` (SafeFileWriter's rules).
    ofpstream(const std::string& name, const FileIdentity& opened,
              Replace rule = Replace::ifUnchanged) {
        open(name, opened, rule);
    }
    // A stream destroyed without close() was cut short (an early return, an exception): what it
    // wrote is dropped and the old file stays.
    ~ofpstream() override;
    void open(const std::string& name);
    void open(const std::string& name, const FileIdentity& opened,
              Replace rule = Replace::ifUnchanged);
    // Commits the file; the stream fails when that did not work. Idempotent.
    void close();
    // Drops everything written; the old file stays.
    void abandon();
    bool isOpen() const { return writer_ != nullptr; }
    int openError() const { return openErrno_; }
    // errno of the first failed write, sync or rename, once close() has run; else 0.
    int writeError() const { return writeErrno_; }
    // When the file was refused because it is no longer the one read: what happened to it,
    // and what was found in its place (SafeFileWriter::conflict, found).
    FileChange conflict() const { return conflict_; }
    const FileIdentity& found() const { return found_; }
    // After a successful close: the file written, for the next save to compare with.
    const FileIdentity& written() const { return written_; }
    // Hands the buffered bytes to the kernel without committing (benchmarks).
    bool flushBuffer() { return writer_ && writer_->flushBuffer(); }

  protected:
    void put(const void* data, std::size_t n) override;

  private:
    void opened();
    void keepOutcome();

    std::unique_ptr<SafeFileWriter> writer_;
    int openErrno_ = 0;
    int writeErrno_ = 0;
    FileChange conflict_ = FileChange::none;
    FileIdentity found_;
    FileIdentity written_;
};

// A file stream for reading or for writing, by open mode (std::ios::in or std::ios::out).
class fpstream : public ipstream, public opstream {
  public:
    fpstream() = default;
    fpstream(const std::string& name, std::ios::openmode mode) { open(name, mode); }
    ~fpstream() override;
    void open(const std::string& name, std::ios::openmode mode);
    void close();
    bool isOpen() const { return in_.isOpen() || out_.isOpen(); }

  protected:
    std::size_t get(void* data, std::size_t n) override;
    void put(const void* data, std::size_t n) override;

  private:
    class Reader : public ifpstream {
      public:
        using ifpstream::get;
    };
    class Writer : public ofpstream {
      public:
        using ofpstream::put;
    };
    Reader in_;
    Writer out_;
};
