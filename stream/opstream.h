// The writing side of the object streams.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "stream/pstream.h"
#include "stream/streamable.h"

class opstream : public virtual pstream {
  public:
    void writeByte(std::uint8_t b) { writeBytes(&b, 1); }
    void writeWord(std::uint16_t w);
    void writeLong(std::uint32_t l);  // a 4-byte block, lowest byte first
    void writeBytes(const void* data, std::size_t n);
    // A null string is the byte 0xFF; otherwise a length byte and the characters. A string of
    // more than 254 characters cannot be encoded: the stream fails and nothing is written.
    void writeString(const char* s);
    void writeString(const std::string& s) { writeString(s.c_str()); }

    // A persistent object through a pointer: tag, then a back-reference or a new frame.
    void writeObjectPointer(TStreamable* obj);
    // A persistent object's frame, without a tag.
    void writeObject(TStreamable& obj);

    // Frame parts, for classes that frame themselves.
    void writePrefix(const TStreamable& obj);
    void writeSuffix(const TStreamable&) { writeByte(kFrameEnd); }

  protected:
    // Delivers encoded bytes to the destination; sets failbit when they cannot be taken.
    virtual void put(const void* data, std::size_t n) = 0;

  private:
    // Every frame gets the next number, as the reader counts them; the map keeps the latest
    // number of each object for back-references.
    std::map<const TStreamable*, std::uint32_t> written_;
    std::uint32_t nextNumber_ = 0;
};

inline opstream& operator<<(opstream& os, std::int8_t v) {
    os.writeByte(static_cast<std::uint8_t>(v));
    return os;
}
inline opstream& operator<<(opstream& os, std::uint8_t v) {
    os.writeByte(v);
    return os;
}
inline opstream& operator<<(opstream& os, char v) {
    os.writeByte(static_cast<std::uint8_t>(v));
    return os;
}
inline opstream& operator<<(opstream& os, std::int16_t v) {
    os.writeWord(static_cast<std::uint16_t>(v));
    return os;
}
inline opstream& operator<<(opstream& os, std::uint16_t v) {
    os.writeWord(v);
    return os;
}
inline opstream& operator<<(opstream& os, std::int32_t v) {
    os.writeLong(static_cast<std::uint32_t>(v));
    return os;
}
inline opstream& operator<<(opstream& os, std::uint32_t v) {
    os.writeLong(v);
    return os;
}
inline opstream& operator<<(opstream& os, bool v) {
    os.writeWord(v ? 1 : 0);
    return os;
}
inline opstream& operator<<(opstream& os, const char* s) {
    os.writeString(s);
    return os;
}
inline opstream& operator<<(opstream& os, TStreamable* obj) {
    os.writeObjectPointer(obj);
    return os;
}
inline opstream& operator<<(opstream& os, TStreamable& obj) {
    os.writeObject(obj);
    return os;
}

// An output stream into memory (tests, fuzzers, in-memory copies).
class omemstream : public opstream {
  public:
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  protected:
    void put(const void* data, std::size_t n) override;

  private:
    std::vector<std::uint8_t> bytes_;
};
