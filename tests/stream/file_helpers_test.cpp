// The file tests every subsystem uses: a normal file matching a name or a wildcard, and the
// free space where the program works.
#include "stream/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {
struct FileHelpersTest : ::testing::Test {
    FileHelpersTest() {
        writeFile(dir.path() / "clients.hdb", "x");
        std::filesystem::create_directory(dir.path() / "packs.hdb");
        std::filesystem::create_directories(dir.path() / "only" / "sub.e2m");
        // Brackets are part of a name, not a set of characters to match.
        std::filesystem::create_directory(dir.path() / "shop [2024]");
        writeFile(dir.path() / "shop [2024]" / "clients.hdb", "x");
        std::filesystem::create_directory(dir.path() / "shop 2");
        writeFile(dir.path() / "shop 2" / "other.hdb", "x");
    }
    ScratchDir dir{"radpack-files"};
};
}  // namespace

TEST_F(FileHelpersTest, OnlyNormalFilesCount) {
    const std::pair<std::string, int> cases[] = {
        {"/clients.hdb", 1},
        {"/packs.hdb", 0},
        {"/missing.hdb", 0},
        {"/*.hdb", 1},
        {"/client?.hdb", 1},
        {"/only/*.e2m", 0},
        {"/only", 0},
        {"/*.xyz", 0},
        {"/shop [2024]/clients.hdb", 1},
        {"/shop [2024]/*.hdb", 1},
        {"/shop [2]/other.hdb", 0},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(fileExists((dir.path().string() + name).c_str()), expected) << name;
}
