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
    // Sized first: GCC 12 warns falsely (-Warray-bounds) on an insert into a one-byte vector.
    Bytes out(s.size() + 1);
    out[0] = static_cast<std::uint8_t>(s.size());
    std::copy(s.begin(), s.end(), out.begin() + 1);
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
