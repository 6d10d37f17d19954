// Renaming and copying that never replace a file: the target in the way is left as it was, and
// a copy appears whole or not at all.
#include "stream/file_moves.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include "stream/safe_file.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class FileMoves : public ::testing::Test {
  protected:
    std::string path(const char* name) const { return dir.file(name); }
    // Counts every entry directly in the folder, dot files included, so a temporary file left
    // behind raises the number.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
    }

    ScratchDir dir{"radpack-moves"};
};

TEST_F(FileMoves, RenameMovesAFileToAFreeName) {
    writeFile(path("V100012.E2M"), "pack 12");
    EXPECT_EQ(rename_no_replace(path("V100012.E2M"), path("V100013.E2M")), 0);
    EXPECT_FALSE(fs::exists(path("V100012.E2M")));
    EXPECT_EQ(fileText(path("V100013.E2M")), "pack 12");
}

// The result is 0 or an errno value. V100014.E2M is a link to a name that does not exist: a test
// that follows links would call it free, yet the name is taken and must be refused.
TEST_F(FileMoves, RenameRefusesATargetInTheWayAndChangesNeither) {
    writeFile(path("V100012.E2M"), "pack 12");
    writeFile(path("V100013.E2M"), "another client's pack");
    fs::create_symlink(path("nowhere"), path("V100014.E2M"));
    EXPECT_EQ(rename_no_replace(path("V100012.E2M"), path("V100013.E2M")), EEXIST);
    EXPECT_EQ(rename_no_replace(path("V100012.E2M"), path("V100014.E2M")), EEXIST);
    EXPECT_EQ(fileText(path("V100012.E2M")), "pack 12");
    EXPECT_EQ(fileText(path("V100013.E2M")), "another client's pack");
    EXPECT_TRUE(fs::is_symlink(path("V100014.E2M")));
    EXPECT_EQ(rename_no_replace(path("absent"), path("V100015.E2M")), ENOENT);
}

TEST_F(FileMoves, CopyMakesANewFileWithTheSameBytes) {
    std::string bytes;
    // The factor 7 is odd, so the pattern runs through all 256 byte values, zero included, before
    // it repeats. A copy that stopped at a zero byte would come out short.
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 7);
    writeFile(path("from"), bytes);
    const FileCopyResult r = copy_file_no_replace(path("from"), path("to"));
    EXPECT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(fileText(path("to")), bytes);
    EXPECT_EQ(entries(), 2u);  // no temporary file left
}

// The two entries are the source and the old target, so the refused copy has left no temporary
// file either.
TEST_F(FileMoves, CopyLeavesAnExistingTargetAlone) {
    writeFile(path("from"), "new");
    writeFile(path("to"), "old");
    const FileCopyResult r = copy_file_no_replace(path("from"), path("to"));
    EXPECT_EQ(r.status, FileCopy::failed);
    EXPECT_EQ(r.reason, "File exists");
    EXPECT_EQ(fileText(path("to")), "old");
    EXPECT_EQ(entries(), 2u);
}

// A missing source is explained with the system's error text, a folder with words of the module's
// own. Neither case creates the target.
TEST_F(FileMoves, CopyOfASourceThatCannotBeReadSaysWhy) {
    fs::create_directory(path("folder"));
    const FileCopyResult missing = copy_file_no_replace(path("absent"), path("to"));
    EXPECT_EQ(missing.status, FileCopy::cannotRead);
    EXPECT_EQ(missing.reason, "No such file or directory");
    const FileCopyResult folder = copy_file_no_replace(path("folder"), path("to"));
    EXPECT_EQ(folder.status, FileCopy::cannotRead);
    EXPECT_EQ(folder.reason, "is a directory");
    EXPECT_FALSE(fs::exists(path("to")));
}

// The source is written before the limit drops, since its 100000 bytes would not fit under 4096.
// The signal is ignored because by default it ends the process; ignored, it lets the write return
// an error instead.
TEST_F(FileMoves, ACopyThatFailsPartWayLeavesNoTarget) {
    writeFile(path("from"), std::string(100000, 'x'));
    // A file size limit makes the writes fail the way a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const FileCopyResult r = copy_file_no_replace(path("from"), path("to"));
    // Restored before the checks, so that the limit cannot touch anything the test program writes
    // itself.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(r.status, FileCopy::failed);
    EXPECT_EQ(r.reason, "File too large");
    EXPECT_FALSE(fs::exists(path("to")));
    EXPECT_EQ(entries(), 1u);
}

// The name is still free when the writer starts and is taken before the commit, so the refusal
// must come from commitNew itself. The single entry left is the other program's file: the writer's
// temporary file is gone although the writer still exists.
TEST_F(FileMoves, ANewFileCommitsOnlyIfNothingTookItsNameMeanwhile) {
    SafeFileWriter writer(path("pack.E2M"));
    writer.write("mine", 4);
    writeFile(path("pack.E2M"), "theirs");  // another program was quicker
    EXPECT_FALSE(writer.commitNew());
    EXPECT_EQ(writer.error(), EEXIST);
    EXPECT_EQ(fileText(path("pack.E2M")), "theirs");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
