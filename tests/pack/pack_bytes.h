// Byte helpers for the pack tests: hex literals, and stored forms built by hand.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/hex_bytes.h"

using Bytes = std::vector<std::uint8_t>;

// A string as the streams store it: length byte and characters.
inline Bytes str(const std::string& s) {
    // Made from one string: GCC 12 at -O3 warns falsely (-Warray-bounds, -Wstringop-overflow)
    // on copying into a vector that starts with one byte.
    const std::string stored = static_cast<char>(s.size()) + s;
    return Bytes(stored.begin(), stored.end());
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
