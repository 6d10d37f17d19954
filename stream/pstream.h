// Object streams: the byte encoding of every file the system writes (desktop, database, packs).
// Values are little-endian whatever the host: bytes as 1 byte, words as 2, longs as a 4-byte
// block; strings as a length byte and the characters (0xFF for an absent string); persistent
// objects framed as 0x5B, the class name, the object's data, 0x5D, and written through pointers
// as a tag (0x00 null, 0x01 back-reference and a word, 0x02 new object and its frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class pstream {
  public:
    // Stream states, as the classic streams had them.
    static constexpr int goodbit = 0;
    static constexpr int failbit = 1;  // a read met the end, a write failed, malformed framing
    static constexpr int badbit = 2;   // the file could not be opened, or the device failed

    virtual ~pstream() = default;

    int rdstate() const { return state; }
    bool good() const { return state == goodbit; }
    bool fail() const { return state != goodbit; }
    bool operator!() const { return fail(); }
    explicit operator bool() const { return good(); }
    void setstate(int bits) { state |= bits; }
    void clear(int newState = goodbit) {
        state = newState;
        reason_.clear();
    }
    // Fails the stream and keeps `why` as the reason of the failure when the stream was still
    // good: the first cause is the one a message names.
    void failWith(const std::string& why, int bits = failbit) {
        if (state == goodbit) reason_ = why;
        state |= bits;
    }
    // Why the stream failed, for a message; empty when nothing said why.
    const std::string& failReason() const { return reason_; }

  protected:
    int state = goodbit;

  private:
    std::string reason_;
};

// The framing bytes.
constexpr std::uint8_t ptNull = 0x00;
constexpr std::uint8_t ptIndexed = 0x01;
constexpr std::uint8_t ptObject = 0x02;
constexpr std::uint8_t kFrameStart = 0x5B;  // '['
constexpr std::uint8_t kFrameEnd = 0x5D;    // ']'
constexpr std::uint8_t kAbsentString = 0xFF;
// Longest class name a reader accepts in a frame.
constexpr std::size_t kMaxStreamableName = 127;
// Deepest nesting of object frames a reader follows. The system's files nest two deep (a pack
// holding its lists); the limit keeps a hostile file from exhausting the stack.
constexpr int kMaxObjectDepth = 32;
