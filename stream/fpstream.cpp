/*
 * Moves the object streams' bytes to and from files: reading through a buffer over a descriptor,
 * writing through a SafeFileWriter that lives until close() or abandon(). The stream state decides
 * in close() whether the new content is committed or dropped. fpstream holds a reader and a
 * writer, opens one of them by mode, and copies its errors into its own state.
 */
#include "stream/fpstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t kReadBuffer = 64 * 1024;
}

ifpstream::~ifpstream() {
    close();
}

void ifpstream::open(const std::string& name) {
    close();
    clear();
    // Only a regular file is read: a FIFO would block here, a device never end.
    FileStatus status;
    fd_ = openRegularFile(name, status);
    openStatus_ = status;
    identity_ = fd_ >= 0 ? file_identity(fd_, name) : file_identity(name);
    openErrno_ = 0;
    if (fd_ < 0) {
        openErrno_ = status.check == FileCheck::notRegular
                         ? (std::strcmp(status.kind, "a directory") == 0 ? EISDIR : EINVAL)
                         : status.error;
        setstate(badbit);
    }
}

void ifpstream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    pos_ = 0;
}

// Copies what the buffer still holds, then refills it: with 30 bytes left, a request for 100 takes
// those 30 and 70 from the next block. A result below n means end of file, a read error or no open
// file.
std::size_t ifpstream::get(void* data, std::size_t n) {
    auto* out = static_cast<char*>(data);
    std::size_t copied = 0;
    while (copied < n && fd_ >= 0) {
        if (pos_ == buffer_.size()) {
            buffer_.resize(kReadBuffer);
            ssize_t r;
            do {
                r = ::read(fd_, buffer_.data(), buffer_.size());
            } while (r < 0 && errno == EINTR);
            buffer_.resize(r > 0 ? static_cast<std::size_t>(r) : 0);
            pos_ = 0;
            if (r < 0) failWith(std::strerror(errno), badbit);
            if (r <= 0) break;
        }
        const std::size_t k = std::min(n - copied, buffer_.size() - pos_);
        std::memcpy(out + copied, buffer_.data() + pos_, k);
        pos_ += k;
        copied += k;
    }
    return copied;
}

ofpstream::~ofpstream() {
    abandon();
}

// A file still open is committed first unless its stream has failed, and clear() then wipes that
// outcome; call close() and test the state before reopening.
void ofpstream::open(const std::string& name) {
    close();
    clear();
    writer_ = std::make_unique<SafeFileWriter>(name);
    opened();
}

void ofpstream::open(const std::string& name, const FileIdentity& opened, Replace rule) {
    close();
    clear();
    writer_ = std::make_unique<SafeFileWriter>(name, opened, rule);
    this->opened();
}

void ofpstream::opened() {
    writeErrno_ = 0;
    conflict_ = FileChange::none;
    written_ = {};
    if (!writer_->ok()) {
        openErrno_ = writer_->error();
        keepOutcome();
        writer_->abandon();
        writer_.reset();
        setstate(badbit);
    }
}

void ofpstream::keepOutcome() {
    conflict_ = writer_->conflict();
    found_ = writer_->found();
    written_ = writer_->written();
}

void ofpstream::put(const void* data, std::size_t n) {
    if (!writer_ || !writer_->write(data, n)) setstate(failbit);
}

// The error and outcome are taken after the commit and before the writer is destroyed, since they
// live in it. A second call finds no writer and changes nothing.
void ofpstream::close() {
    if (!writer_) return;
    if (fail())
        writer_->abandon();
    else if (!writer_->commit())
        setstate(failbit);
    if (writeErrno_ == 0) writeErrno_ = writer_->error();
    keepOutcome();
    writer_.reset();
}

void ofpstream::abandon() {
    if (writer_) writer_->abandon();
    writer_.reset();
}

fpstream::~fpstream() {
    out_.abandon();
    in_.close();
}

void fpstream::open(const std::string& name, std::ios::openmode mode) {
    close();
    pstream::clear();
    // Writing wins when both modes are given: in | out opens no reader.
    if (mode & std::ios::out) {
        out_.open(name);
        if (!out_.isOpen()) setstate(badbit);
    } else {
        in_.open(name);
        if (!in_.isOpen()) setstate(badbit);
    }
}

void fpstream::close() {
    if (out_.isOpen()) {
        // out_ has a state of its own and may not know of an error set on this stream, so the
        // commit is prevented here. After abandon() the close() below finds no writer and does
        // nothing.
        if (fail()) out_.abandon();
        out_.close();
        if (out_.fail()) setstate(failbit);
    }
    in_.close();
}

std::size_t fpstream::get(void* data, std::size_t n) {
    const std::size_t got = in_.get(data, n);
    if (in_.rdstate() & badbit) setstate(badbit);
    return got;
}

void fpstream::put(const void* data, std::size_t n) {
    out_.put(data, n);
    if (out_.fail()) setstate(failbit);
}
