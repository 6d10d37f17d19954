// The bytes of a pack file for a pack, as the fuzz targets of the pack file compare them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pack/pack_file.h"
#include "pack/version_a.h"

inline std::vector<std::uint8_t> packFileBytes(version_A& pack) {
    omemstream os;
    write_e2rom_stream(os, &pack);
    if (os.fail()) std::abort();
    return os.bytes();
}
