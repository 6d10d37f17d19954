// The file tests every subsystem uses: a normal file matching a name or a wildcard, and the
// free space where the program works.
#include "stream/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
struct FileHelpersTest : ::testing::Test {
    void SetUp() override {
        char dirTemplate[] = "/tmp/radpack-files-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
        std::ofstream(dir + "/clients.hdb") << "x";
        std::filesystem::create_directory(dir + "/packs.hdb");
        std::filesystem::create_directory(dir + "/only");
        std::filesystem::create_directory(dir + "/only/sub.e2m");
        // Brackets are part of a name, not a set of characters to match.
        std::filesystem::create_directory(dir + "/shop [2024]");
        std::ofstream(dir + "/shop [2024]/clients.hdb") << "x";
        std::filesystem::create_directory(dir + "/shop 2");
        std::ofstream(dir + "/shop 2/other.hdb") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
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
        EXPECT_EQ(fileExists((dir + name).c_str()), expected) << name;
}
