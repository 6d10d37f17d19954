// The reading side of the object streams. A reader never over-reads and never keeps a partly
// read object: any short or malformed input puts the stream into the failed state, after which
// every read yields zeros, and object reads yield null.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "stream/pstream.h"
#include "stream/streamable.h"

class ipstream : public virtual pstream {
  public:
    std::uint8_t readByte();
    std::uint16_t readWord();
    std::uint32_t readLong();
    // Reads exactly n bytes; on a short read the stream fails and `data` is all zeros.
    void readBytes(void* data, std::size_t n);
    // A newly allocated, zero-terminated copy (free with delete[]), or null for an absent string
    // and after a failed read.
    char* readString();
    // Reads into `buf` (of `size` bytes), accepting at most size - 1 characters. An absent string
    // leaves buf empty and returns null. A longer stored string is skipped whole: buf receives
    // its first size - 1 characters and the stream fails.
    char* readString(char* buf, std::size_t size);

    // A persistent object through a pointer: null for the null tag; a new object built from the
    // registry for a frame; the object read earlier under that number for a back-reference
    // (which must be a finished object, not one whose frame is still being read).
    // Failures (unknown tag or name, bad frame, short data, dangling number, frames nested
    // deeper than kMaxObjectDepth) give null and fail the stream; an object built here is destroyed
    // again when anything in it failed. `built` (optional) tells whether the object was created by
    // this call, so that a caller rejecting it knows whether it is its own to destroy.
    TStreamable* readObjectPointer(bool* built = nullptr);
    // Destroys an object this stream built and forgets its number, so that a later
    // back-reference to it fails instead of reaching a destroyed object.
    void discard(TStreamable* obj);

    // Frame parts, for classes that frame themselves: the registered class named by the frame,
    // or null (stream failed).
    const TStreamableClass* readPrefix();
    void readSuffix();

  protected:
    // Copies up to n bytes from the source; returns how many it copied (fewer at the end).
    virtual std::size_t get(void* data, std::size_t n) = 0;

  private:
    void readAhead(std::uint8_t* data, std::size_t n);

    // Bytes taken from the source ahead of the reads, so that reading a small value costs no
    // call into the source.
    std::uint8_t ahead_[4096];
    std::size_t aheadPos_ = 0;
    std::size_t aheadLen_ = 0;
    // Objects by number; an object discarded after a failed read leaves a null slot.
    std::vector<TStreamable*> read_;
    std::vector<bool> complete_;  // whose frames have been read to their end
    int depth_ = 0;               // frames open at the moment
};

inline ipstream& operator>>(ipstream& is, std::int8_t& v) {
    v = static_cast<std::int8_t>(is.readByte());
    return is;
}
inline ipstream& operator>>(ipstream& is, std::uint8_t& v) {
    v = is.readByte();
    return is;
}
inline ipstream& operator>>(ipstream& is, char& v) {
    v = static_cast<char>(is.readByte());
    return is;
}
inline ipstream& operator>>(ipstream& is, std::int16_t& v) {
    v = static_cast<std::int16_t>(is.readWord());
    return is;
}
inline ipstream& operator>>(ipstream& is, std::uint16_t& v) {
    v = is.readWord();
    return is;
}
inline ipstream& operator>>(ipstream& is, std::int32_t& v) {
    v = static_cast<std::int32_t>(is.readLong());
    return is;
}
inline ipstream& operator>>(ipstream& is, std::uint32_t& v) {
    v = is.readLong();
    return is;
}
inline ipstream& operator>>(ipstream& is, bool& v) {
    v = is.readWord() != 0;
    return is;
}

// Reads a pointer to an object of class T. An object of another class is a failed read; an
// object built here for it is destroyed. With `owned`, the caller takes the object over, so a
// back-reference (an object that something read earlier already holds) is a failed read too:
// one object with two owners would be destroyed twice.
template <class T>
T* readPointer(ipstream& is, bool owned) {
    bool built = false;
    TStreamable* p = is.readObjectPointer(&built);
    T* obj = dynamic_cast<T*>(p);
    if (p != nullptr && (obj == nullptr || (owned && !built))) {
        is.failWith(obj == nullptr ? "an object of another kind where a list or pack belongs"
                                   : "one object stored in two places");
        if (built) is.discard(p);
        return nullptr;
    }
    return obj;
}

template <class T>
ipstream& operator>>(ipstream& is, T*& obj) {
    obj = readPointer<T>(is, false);
    return is;
}

// An input stream over bytes in memory (tests, fuzzers).
class imemstream : public ipstream {
  public:
    explicit imemstream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  protected:
    std::size_t get(void* data, std::size_t n) override;

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};
