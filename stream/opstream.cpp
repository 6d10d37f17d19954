/*
 * Encodes numbers, strings and object graphs into bytes and passes them to put(), which a derived
 * class supplies. An object met for the first time through a pointer is written as a numbered
 * frame, and a later pointer to it as that number. Once the stream has failed, writeBytes() drops
 * further output.
 */
#include "stream/opstream.h"

#include <cstring>

void opstream::writeWord(std::uint16_t w) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)};
    writeBytes(b, 2);
}

void opstream::writeLong(std::uint32_t l) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(l >> 8),
                               static_cast<std::uint8_t>(l >> 16),
                               static_cast<std::uint8_t>(l >> 24)};
    writeBytes(b, 4);
}

void opstream::writeBytes(const void* data, std::size_t n) {
    if (fail() || n == 0) return;
    put(data, n);
}

void opstream::writeString(const char* s) {
    if (s == nullptr) {
        writeByte(kAbsentString);
        return;
    }
    const std::size_t len = std::strlen(s);
    // A length byte of 255 would read back as an absent string, so 254 is the longest that fits.
    if (len >= kAbsentString) {
        setstate(failbit);
        return;
    }
    writeByte(static_cast<std::uint8_t>(len));
    writeBytes(s, len);
}

void opstream::writePrefix(const TStreamable& obj) {
    writeByte(kFrameStart);
    writeString(obj.streamableName());
}

void opstream::writeObject(TStreamable& obj) {
    // The object is numbered when its frame begins, so a container numbers before its parts.
    written_[&obj] = nextNumber_++;
    writePrefix(obj);
    obj.write(*this);
    writeSuffix(obj);
}

void opstream::writeObjectPointer(TStreamable* obj) {
    if (obj == nullptr) {
        writeByte(ptNull);
        return;
    }
    // Objects are recognised by address, so they must stay alive while the stream is in use: a new
    // object at a reused address would be written as a reference to the old one.
    auto it = written_.find(obj);
    if (it != written_.end()) {
        // A number beyond one word cannot be referred to.
        if (it->second > 0xFFFF) {
            setstate(failbit);
            return;
        }
        writeByte(ptIndexed);
        writeWord(static_cast<std::uint16_t>(it->second));
        return;
    }
    writeByte(ptObject);
    writeObject(*obj);
}

void omemstream::put(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}
