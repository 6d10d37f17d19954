/*
 * Decodes the bytes that get() delivers into little-endian numbers, strings and framed objects.
 * Every read passes through readBytes(), which copies from the read-ahead block and leaves
 * refilling to readAhead(). readObjectPointer() chooses by tag and numbers each new object before
 * its contents are read; nested objects come back through it from obj->read(). Failure is sticky:
 * later reads give zeros, so callers can read several values and test the state once.
 */
#include "stream/ipstream.h"

#include <algorithm>
#include <cstring>

std::uint8_t ipstream::readByte() {
    std::uint8_t b = 0;
    readBytes(&b, 1);
    return b;
}

std::uint16_t ipstream::readWord() {
    std::uint8_t b[2] = {};
    readBytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t ipstream::readLong() {
    std::uint8_t b[4] = {};
    readBytes(b, 4);
    // Each byte is widened before the shift, since a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int. The bytes 78 56 34 12 (hex) give 0x12345678.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void ipstream::readBytes(void* data, std::size_t n) {
    if (n == 0) return;  // also for a null block: an empty vector's data()
    auto* p = static_cast<std::uint8_t*>(data);
    // The state is tested as well, so that a failed stream gives zeros even while unread bytes
    // remain in the block.
    if (n <= aheadLen_ - aheadPos_ && good()) {
        std::memcpy(p, ahead_ + aheadPos_, n);
        aheadPos_ += n;
        return;
    }
    readAhead(p, n);
}

void ipstream::readAhead(std::uint8_t* p, std::size_t n) {
    std::size_t got = 0;
    if (good()) {
        got = aheadLen_ - aheadPos_;
        std::memcpy(p, ahead_ + aheadPos_, got);
        // The block is marked empty before any refill, so leaving the loop early cannot hand out
        // the same bytes twice.
        aheadPos_ = aheadLen_ = 0;
        while (got < n) {
            // A large block goes straight to the caller; small reads refill the read-ahead.
            if (n - got >= sizeof ahead_) {
                const std::size_t k = get(p + got, n - got);
                if (k == 0) break;
                got += k;
                continue;
            }
            aheadLen_ = get(ahead_, sizeof ahead_);
            if (aheadLen_ == 0) break;
            // The caller gets what it still lacks and the rest waits: 10 bytes wanted with 4 left
            // over takes 6 from the new block, so the next read starts at 6.
            aheadPos_ = std::min(aheadLen_, n - got);
            std::memcpy(p + got, ahead_, aheadPos_);
            got += aheadPos_;
        }
    }
    if (got < n) {
        // Bytes already copied are wiped too, so a caller cannot mistake half a value for a whole
        // one. A reason given earlier, such as a device error, is kept.
        std::memset(p, 0, n);
        failWith("the file ends too soon");
    }
}

char* ipstream::readString() {
    const std::uint8_t len = readByte();
    if (fail() || len == kAbsentString) return nullptr;
    char* s = new char[len + 1];
    readBytes(s, len);
    if (fail()) {
        delete[] s;
        return nullptr;
    }
    s[len] = '\0';
    return s;
}

char* ipstream::readString(char* buf, std::size_t size) {
    if (size == 0) {
        setstate(failbit);
        return nullptr;
    }
    buf[0] = '\0';
    const std::uint8_t len = readByte();
    if (fail() || len == kAbsentString) return nullptr;
    if (len < size) {
        readBytes(buf, len);
        buf[len] = '\0';
        return fail() ? nullptr : buf;
    }
    // Too long for the buffer: skipped whole, its start kept.
    char tmp[256];
    // Here size <= len <= 254, so the text fits tmp and the size - 1 bytes copied next lie within
    // what was read.
    readBytes(tmp, len);
    std::memcpy(buf, tmp, size - 1);
    buf[size - 1] = '\0';
    failWith("a text longer than its field");
    return nullptr;
}

const TStreamableClass* ipstream::readPrefix() {
    if (readByte() != kFrameStart) {
        setstate(failbit);
        return nullptr;
    }
    const std::uint8_t len = readByte();
    // The limit also keeps the name and its terminator inside the array below.
    if (fail() || len == kAbsentString || len > kMaxStreamableName) {
        setstate(failbit);
        return nullptr;
    }
    char name[kMaxStreamableName + 1];
    readBytes(name, len);
    name[len] = '\0';
    const TStreamableClass* cls = fail() ? nullptr : lookupType(std::string(name, len));
    if (cls == nullptr && !fail()) {
        const std::string kind(name, len);
        // The name comes from the file, so it is quoted in the message only when it is plain ASCII
        // without control characters.
        const bool printable =
            std::all_of(kind.begin(), kind.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
        failWith(printable ? "unknown kind of object \"" + kind + "\"" : "unknown kind of object");
    }
    return cls;
}

void ipstream::readSuffix() {
    if (readByte() != kFrameEnd) setstate(failbit);
}

TStreamable* ipstream::readObjectPointer(bool* built) {
    if (built) *built = false;
    const std::uint8_t tag = readByte();
    if (fail()) return nullptr;
    switch (tag) {
        case ptNull:
            return nullptr;
        case ptIndexed: {
            const std::uint16_t number = readWord();
            // Only a finished object can be referred to again: a reference to one whose frame is
            // still open would make an object part of itself.
            if (fail() || number >= read_.size() || read_[number] == nullptr ||
                !complete_[number]) {
                setstate(failbit);
                return nullptr;
            }
            return read_[number];
        }
        case ptObject: {
            // Each nested frame recurses through obj->read(), so depth is bounded before another
            // object is built.
            if (depth_ >= kMaxObjectDepth) {
                setstate(failbit);
                return nullptr;
            }
            const TStreamableClass* cls = readPrefix();
            if (cls == nullptr) return nullptr;
            TStreamable* obj = cls->build();
            if (obj == nullptr) {
                setstate(badbit);
                return nullptr;
            }
            // The number is taken before the contents are read, matching opstream::writeObject():
            // a container numbered 0 has its first new part numbered 1.
            const std::size_t number = read_.size();
            read_.push_back(obj);
            complete_.push_back(false);
            ++depth_;
            obj->read(*this);
            --depth_;
            readSuffix();
            // This catches a failure in the contents, in a nested object or in the closing byte
            // alike.
            if (fail()) {
                discard(obj);
                return nullptr;
            }
            complete_[number] = true;
            if (built) *built = true;
            return obj;
        }
        default:
            setstate(failbit);
            return nullptr;
    }
}

// The slots are set to null rather than erased, so numbers stay aligned with the writer's. If
// object 4 fails after 5 was read inside it, slots 4 and 5 become null and 0 to 3 stay usable.
void ipstream::discard(TStreamable* obj) {
    // Objects numbered after it were read inside it (reading stops at the first failure), so
    // they go with it.
    auto it = std::find(read_.begin(), read_.end(), obj);
    std::fill(it, read_.end(), nullptr);
    delete obj;
}

std::size_t imemstream::get(void* data, std::size_t n) {
    const std::size_t k = std::min(n, bytes_.size() - pos_);
    if (k == 0) return 0;  // an empty span may have no data pointer at all
    std::memcpy(data, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
}
