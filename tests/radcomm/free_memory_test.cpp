// The free-memory figure: the kernel's MemAvailable, bounded by the headroom under the memory
// limits of the process's control groups and their ancestors (unified and v1 hierarchies).
#include "radcomm/free_memory.h"
#include "radcomm/disk_free.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {
// Checks free_memory against made-up kernel files and disk_free against the real df. The fixture
// points every path of MemorySources into a scratch directory, and files() writes just those a
// test wants, so a file not written is simply absent. The table test reuses one directory for its
// cases and has to clear the control groups between them. The disk test uses no fixture and moves
// the current directory of the whole process for a moment.
class FreeMemoryTest : public ::testing::Test {
  protected:
    // Files below the scratch directory, by relative name.
    void files(const std::map<std::string, std::string>& contents) {
        for (const auto& [name, text] : contents) {
            const std::filesystem::path p = dir.path() / name;
            // Names such as fs/a/b/memory.max lie several levels deep, and writing a file does not
            // make its directories.
            std::filesystem::create_directories(p.parent_path());
            writeFile(p, text);
        }
    }

    ScratchDir dir{"radpack-mem"};
    // Must stay declared after dir: members are initialised in the order of declaration, and these
    // paths are built from it.
    MemorySources sources{.meminfo = dir.file("meminfo"),
                          .cgroupOfProcess = dir.file("cgroup"),
                          .cgroupRoot = dir.file("fs"),
                          .statm = dir.file("statm")};
};

// MemFree differs from MemAvailable, so reading the wrong line changes the result. The unit is
// 1024 bytes: 2048 kB is 2097152 bytes.
const char* meminfo =
    "MemTotal:        8000000 kB\n"
    "MemFree:          100000 kB\n"
    "MemAvailable:       2048 kB\n";
}  // namespace

TEST_F(FreeMemoryTest, TheKernelsFigureStandsWithoutLimits) {
    files(
        {{"meminfo", meminfo}, {"cgroup", "0::/user/app\n"}, {"fs/user/app/memory.max", "max\n"}});
    EXPECT_EQ(free_memory(sources), 2048UL * 1024);
}

TEST_F(FreeMemoryTest, TheSmallestHeadroomOfTheGroupsAndTheirAncestorsBounds) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        unsigned long expected;
    };
    // Each limit less its usage gives a headroom, and the smallest counts. For /a/b the group
    // itself has no limit, but its parent leaves 500000 - 100000 = 400000, which is below the
    // kernel's 2097152. With 1000 allowed and 5000 used the answer is 0, where an unsigned
    // subtraction would wrap to a huge number.
    const Case cases[] = {
        {"own limit",
         {{"cgroup", "0::/app\n"},
          {"fs/app/memory.max", "1000000\n"},
          {"fs/app/memory.current", "400000\n"}},
         600000},
        {"ancestor's limit",
         {{"cgroup", "0::/a/b\n"},
          {"fs/a/memory.max", "500000\n"},
          {"fs/a/memory.current", "100000\n"},
          {"fs/a/b/memory.max", "max\n"},
          {"fs/a/b/memory.current", "50000\n"}},
         400000},
        {"v1 memory controller",
         {{"cgroup", "5:cpu,cpuacct:/g\n4:memory:/g\n0::/\n"},
          {"fs/memory/g/memory.limit_in_bytes", "300000\n"},
          {"fs/memory/g/memory.usage_in_bytes", "100000\n"}},
         200000},
        {"used beyond the limit",
         {{"cgroup", "0::/app\n"},
          {"fs/app/memory.max", "1000\n"},
          {"fs/app/memory.current", "5000\n"}},
         0},
        {"limit above the kernel's figure",
         {{"cgroup", "0::/app\n"},
          {"fs/app/memory.max", "999999999999\n"},
          {"fs/app/memory.current", "0\n"}},
         2048UL * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // meminfo and cgroup are overwritten for each case, but limits of an earlier case's groups
        // would otherwise remain and could bound this one.
        std::filesystem::remove_all(dir.path() / "fs");
        files({{"meminfo", meminfo}});
        files(c.files);
        EXPECT_EQ(free_memory(sources), c.expected);
    }
}

TEST_F(FreeMemoryTest, NothingReadableGivesNoMemory) {
    // No file was written, so all the sources are missing.
    EXPECT_EQ(free_memory(sources), 0UL);
}

// The figure is what df tells the user of the current directory's file system (within what
// the tests running beside this one write meanwhile), and follows the current directory.
TEST(DiskFree, IsTheSpaceDfShowsForTheCurrentDirectory) {
    // -B1 asks for bytes and tail drops the heading. A failed run gives 0, which the assertion
    // below reports.
    const auto df = [] {
        unsigned long long avail = 0;
        if (FILE* p = popen("df --output=avail -B1 . 2>/dev/null | tail -n 1", "r")) {
            if (std::fscanf(p, "%llu", &avail) != 1) avail = 0;
            pclose(p);
        }
        return avail;
    };
    const auto near = [](unsigned long long a, unsigned long long b) {
        // The smaller is taken from the larger because an unsigned difference cannot go below
        // zero. Up to 64 MiB of drift is let through.
        return (a > b ? a - b : b - a) < (64ULL << 20);
    };
    const unsigned long long shown = df();
    ASSERT_GT(shown, 0ULL) << "df told nothing";
    EXPECT_TRUE(near(disk_free(), shown)) << disk_free() << " against df's " << shown;

    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path("/proc");  // a file system without free space
    // Both figures are taken before the directory is restored, as the df child inherits it.
    const unsigned long long procFree = disk_free(), procShown = df();
    std::filesystem::current_path(here);
    EXPECT_EQ(procFree, procShown);
    EXPECT_EQ(procFree, 0ULL);
}
