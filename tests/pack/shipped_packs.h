// The three default packs as the build made them (the build tree's data folder, else where the
// program looks for its data).
#pragma once

#include <cstdlib>
#include <string>

#include "core/decider.h"
#include "pack/pack_file.h"
#include "stream/file_helpers.h"

inline constexpr const char* kShippedPacks[] = {"P01.D1", "P02.D1", "P03.D1"};

// The default pack `name` loaded; the result says why it did not load.
inline PackLoadResult loadShippedPack(const char* name) {
    const char* build = std::getenv("RADPACK_BINARY_DIR");
    const std::string path = findDataFile(name, build ? std::string(build) + "/data" : "");
    return load_e2rom_file(path.c_str());
}
