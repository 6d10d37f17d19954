// Every test runs in a sandbox of its own: its home, configuration, state and working folders
// lie in one fresh scratch folder, never in the user's.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? fs::path() : fs::path(value);
}

TEST(Sandbox, HomeConfigStateAndWorkingFolderAreFreshFoldersOfTheTestsOwn) {
    const fs::path work = fs::current_path();
    const fs::path root = work.parent_path();
    EXPECT_EQ(root.filename().string().rfind("radpack-test-", 0), 0u) << root;
    EXPECT_EQ(root.parent_path(), fs::canonical(fs::temp_directory_path()));
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        SCOPED_TRACE(name);
        const fs::path folder = variable(name);
        EXPECT_EQ(folder.parent_path(), root);
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder)) << "left from another test";
    }
    if (const passwd* user = getpwuid(getuid())) {
        EXPECT_NE(variable("HOME"), fs::path(user->pw_dir));
    }
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_EQ(std::getenv("RADPACK_COM1"), nullptr);
}

}  // namespace
