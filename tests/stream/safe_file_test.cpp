// Writing a file replaces it only when the whole content was written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include "stream/fpstream.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class SafeFile : public ::testing::Test {
  protected:
    std::string path(const char* name) const { return dir.file(name); }
    // Dot files are counted too, which matters because the temporary files have names that start
    // with a dot.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
    }

    ScratchDir dir{"radpack-safe"};
};

// The word 0x1234 is stored low byte first, hence "\x34\x12". The mode 0640 is set by hand so that
// the new file must take it over from the old one.
TEST_F(SafeFile, CloseReplacesTheFileAndKeepsItsMode) {
    const std::string p = path("clients.hdb");
    writeFile(p, "old content");
    chmod(p.c_str(), 0640);
    ofpstream os(p);
    os.writeWord(0x1234);
    EXPECT_EQ(fileText(p), "old content");  // nothing visible before close
    os.close();
    EXPECT_TRUE(os.good());
    EXPECT_EQ(fileText(p), "\x34\x12");
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // The mask leaves the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

// A string may have at most 254 characters, so 300 put the stream in the failed state. The later
// word and the close do not clear it, and the old file stays.
TEST_F(SafeFile, AFailedStreamLeavesTheOldFile) {
    const std::string p = path("pack.e2m");
    writeFile(p, "old");
    ofpstream os(p);
    os.writeString(std::string(300, 'x'));  // cannot be encoded: the stream fails
    os.writeWord(1);
    os.close();
    EXPECT_TRUE(os.fail());
    EXPECT_EQ(fileText(p), "old");
    EXPECT_EQ(entries(), 1u);
}

// Only close() puts the new content in place; a destructor drops it. Leaving a function early
// therefore cannot replace a good file with half of one, and this holds for both stream classes.
TEST_F(SafeFile, AStreamDestroyedWithoutCloseLeavesTheOldFile) {
    const std::string p = path("clients.hdb");
    writeFile(p, "old");
    {
        ofpstream os(p);
        os.writeWord(0x1234);  // cut short: no close()
    }
    {
        fpstream out(p, std::ios::out);
        out.writeWord(0x1234);
    }
    EXPECT_EQ(fileText(p), "old");
    EXPECT_EQ(entries(), 1u);
}

// The 200 blocks make 200000 bytes, far over the limit of 4096. The signal has to be ignored
// first, since by default it ends the process before the write can report an error.
TEST_F(SafeFile, AFullDiskLeavesTheOldFile) {
    const std::string p = path("big.hdb");
    writeFile(p, "old");
    // A file size limit makes the writes fail the way a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    ofpstream os(p);
    const std::string block(1000, 'x');
    for (int i = 0; i < 200; ++i)
        os.writeBytes(block.data(), block.size());
    os.close();
    // The limit stays until after close(), so whatever the stream writes only then meets it too.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(os.fail());
    EXPECT_EQ(fileText(p), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFile, ADirectoryOrAMissingFolderCannotBeOpened) {
    ofpstream onDir(dir.path().string());
    EXPECT_TRUE(onDir.fail());
    ofpstream missing(path("no/such/dir/file"));
    EXPECT_TRUE(missing.fail());
    ifpstream absent(path("absent"));
    EXPECT_TRUE(absent.fail());
    ifpstream readDir(dir.path().string());
    // Opening a folder for reading is refused as well, and the error number says why.
    EXPECT_FALSE(readDir.isOpen());
    EXPECT_EQ(readDir.openError(), EISDIR);
}

// Replacing the link's own name would turn the link into a regular file and leave real.dsk with
// its old content. The last two checks rule out both.
TEST_F(SafeFile, WritingThroughALinkReplacesTheLinkedFile) {
    const std::string target = path("real.dsk");
    const std::string link = path("link.dsk");
    writeFile(target, "old");
    fs::create_symlink(target, link);
    ofpstream os(link);
    os.writeByte('N');
    os.close();
    EXPECT_TRUE(os.good());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileText(target), "N");
}

// The writer is closed in its own scope before the file is opened for reading. The reader is still
// good after the last byte; only a read beyond it fails.
TEST_F(SafeFile, FileStreamReadsWhatItWrote) {
    const std::string p = path("HAL870.DSK");
    {
        fpstream out(p, std::ios::out | std::ios::binary);
        out.writeWord(3);
        out.writeString("C:\\RADIO\\CLIENTS.HDB");
        out.close();
        EXPECT_TRUE(out.good());
    }
    fpstream in(p, std::ios::in | std::ios::binary);
    EXPECT_EQ(in.readWord(), 3);
    char name[80];
    EXPECT_STREQ(in.readString(name, sizeof name), "C:\\RADIO\\CLIENTS.HDB");
    EXPECT_TRUE(in.good());
    in.readByte();
    EXPECT_TRUE(in.fail());  // reading past the end
}

}  // namespace

namespace {

// The process id in a temporary file's name tells whether its writer still runs. The next save
// removes the files of dead writers and keeps the rest.
TEST_F(SafeFile, TemporaryFilesOfKilledWritersGoAtTheNextSaveAndNoOthers) {
    const pid_t dead = fork();
    // The child leaves through _exit so that it does not run the exit handlers or flush the output
    // buffers it inherited from the test program.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an ended child still holds its process id and could pass for a
    // running one.
    waitpid(dead, nullptr, 0);
    const std::string orphan = ".pack.E2M.radpack-" + std::to_string(dead) + ".a1B2c3";
    // Three files that must stay: one of this running process, one of process 1, which always
    // runs, and one whose name has no process id at all.
    const std::string live = ".other.E2M.radpack-" + std::to_string(getpid()) + ".zzzzzz";
    const std::string init = ".clients.hdb.radpack-1.qwerty";
    const std::string foreign = ".notes.txt.a1B2c3";
    for (const std::string& name : {orphan, live, init, foreign})
        writeFile(path(name.c_str()), "part");

    // The removal belongs to this save: the leftover file bears the name of the file being
    // written, pack.E2M.
    ofpstream os(path("pack.E2M"));
    // While it writes, its own temporary file is there, named after this process.
    bool ownSeen = false;
    for (const auto& e : fs::directory_iterator(dir.path()))
        ownSeen |= e.path().filename().string().rfind(
                       ".pack.E2M.radpack-" + std::to_string(getpid()) + ".", 0) == 0;
    EXPECT_TRUE(ownSeen);
    os.writeWord(1);
    os.close();
    ASSERT_TRUE(os.good());

    EXPECT_FALSE(fs::exists(path(orphan.c_str())));
    for (const std::string& name : {live, init, foreign})
        EXPECT_TRUE(fs::exists(path(name.c_str()))) << name;
}

}  // namespace
