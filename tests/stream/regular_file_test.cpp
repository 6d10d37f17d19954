// Files a user names are read only when they are regular files, and never past a limit: a FIFO,
// a directory or a device is refused at once with its kind named.
#include "stream/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "stream/fpstream.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives each test one regular file of five bytes, a FIFO with nobody at its other end, and a
// folder, all in a scratch folder removed afterwards.
class RegularFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The temporary stream is closed at the end of this statement, so the five bytes are in
        // the file before a test reads it.
        std::ofstream(dir / "small") << "12345";
        mkfifo((dir / "fifo").c_str(), 0600);
        fs::create_directory(dir / "folder");
    }
    std::string at(const char* name) const { return (dir / name).string(); }

    // Must stay declared before dir: members are initialised in declaration order, and dir takes
    // its path from this one.
    ScratchDir scratch{"radpack-regular-file"};
    const fs::path dir = scratch.path();
};

TEST_F(RegularFileTest, ReadsRegularFilesAndNamesWhatElseItFound) {
    struct Case {
        std::string path;
        std::size_t limit;
        FileCheck check;
        std::string reason;
    };
    // The limit is inclusive: the five bytes of "small" pass with limit 5 and are tooBig with
    // limit 4. A path below a regular file counts as missing, though its reason differs from that
    // of an absent name.
    const Case cases[] = {
        {at("small"), 5, FileCheck::ok, ""},
        {at("small"), 4, FileCheck::tooBig, "is bigger than 4 bytes"},
        {at("missing"), 10, FileCheck::missing, "No such file or directory"},
        {at("small") + "/below", 10, FileCheck::missing, "Not a directory"},
        {at("folder"), 10, FileCheck::notRegular, "is a directory"},
        {at("fifo"), 10, FileCheck::notRegular, "is a FIFO, not a regular file"},
        {"/dev/zero", 10, FileCheck::notRegular, "is a device, not a regular file"},
        {"/dev/null", 10, FileCheck::notRegular, "is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        // Starts with content, so that the last check also proves that a refused read empties the
        // string instead of leaving the old bytes in it.
        std::string bytes = "old";
        const FileStatus status = readRegularFile(c.path, c.limit, bytes);
        EXPECT_EQ(status.check, c.check) << c.path;
        EXPECT_EQ(describeFileStatus(status), c.reason) << c.path;
        EXPECT_EQ(bytes, c.check == FileCheck::ok ? "12345" : "") << c.path;
    }
}

TEST_F(RegularFileTest, AStreamOnAFifoFailsAtOnceInsteadOfWaitingForAWriter) {
    // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test here.
    ifpstream in(at("fifo"));
    EXPECT_FALSE(in.isOpen());
    EXPECT_EQ(in.openStatus().check, FileCheck::notRegular);
    ifpstream file(at("small"));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(file.openStatus().ok());
}

TEST_F(RegularFileTest, OnlyAMissingOrRegularFileMayBeReplaced) {
    EXPECT_TRUE(checkReplaceable(at("small")).ok());
    EXPECT_TRUE(checkReplaceable(at("new")).ok());
    EXPECT_EQ(checkReplaceable(at("fifo")).check, FileCheck::notRegular);
    EXPECT_EQ(checkReplaceable(at("folder")).check, FileCheck::notRegular);
    // The link leads to a regular file and is accepted, so the check judges the target and not the
    // link itself.
    fs::create_symlink(at("small"), dir / "link");
    EXPECT_TRUE(checkReplaceable(at("link")).ok());
}

}  // namespace
