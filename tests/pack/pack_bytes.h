// Byte helpers for the pack tests: hex literals, and stored forms built by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/hex_bytes.h"

using Bytes = std::vector<std::uint8_t>;

// A string as the streams store it: length byte and characters.
inline Bytes str(const std::string& s) {
    Bytes out{static_cast<std::uint8_t>(s.size())};
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
