// A save replaces the file that was read and no other: whatever another program does to the
// file between the read and the save (rewriting it, putting another file or a link in its
// place, removing it) stops the save, before the writer starts or just before its rename, and
// leaves the other program's file and any file a planted link names byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "stream/file_identity.h"
#include "stream/fpstream.h"
#include "stream/safe_file.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class FileIdentityTest : public ::testing::Test {
  protected:
    // The identity a reader remembers: the file opened and read.
    static FileIdentity readIdentity(const std::string& path) {
        ifpstream in(path);
        return in.identity();
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(shared.path()), {}));
    }

    ScratchDir shared{"radpack-shared"};
    ScratchDir home{"radpack-home"};
    const std::string pack = shared.file("V100001.E2M");
    const std::string secret = home.file("notes");
};

// What another program does to the file between the read and the save.
struct Meddling {
    const char* name;
    std::function<void(const std::string& file, const std::string& secret)> act;
    FileChange change;
};

const Meddling meddlings[] = {
    {"RewritesItInPlace",
     [](const std::string& f, const std::string&) { writeFile(f, "another program's"); },
     FileChange::modified},
    {"PutsAnotherFileInItsPlace",
     [](const std::string& f, const std::string&) {
         writeFile(f + ".new", "another program's");
         fs::rename(f + ".new", f);
     },
     FileChange::replaced},
    {"RemovesIt", [](const std::string& f, const std::string&) { fs::remove(f); },
     FileChange::removed},
    {"PutsALinkInItsPlace",
     [](const std::string& f, const std::string& secret) {
         fs::remove(f);
         fs::create_symlink(secret, f);
     },
     FileChange::relinked},
};

// When: before the save starts, or while it writes (between the writer's start and its rename).
class MeddledSave : public FileIdentityTest,
                    public ::testing::WithParamInterface<std::tuple<Meddling, bool>> {};

TEST_P(MeddledSave, IsRefusedAndLeavesEveryFileAsItWas) {
    const auto& [meddling, whileWriting] = GetParam();
    writeFile(pack, "the pack read");
    writeFile(secret, "private");
    chmod(secret.c_str(), 0600);
    const FileIdentity read = readIdentity(pack);

    if (!whileWriting) meddling.act(pack, secret);
    std::vector<std::uint8_t> left;
    {
        SafeFileWriter out(pack, read);
        if (whileWriting) {
            meddling.act(pack, secret);
            ASSERT_TRUE(out.ok());
        }
        left = fileBytes(pack);
        out.write("the pack edited", 15);
        EXPECT_FALSE(out.commit());
        EXPECT_EQ(out.conflict(), meddling.change);
        EXPECT_EQ(out.error(), ESTALE);
    }
    EXPECT_EQ(fileText(secret), "private");
    if (meddling.change == FileChange::relinked) {
        EXPECT_TRUE(fs::is_symlink(pack));
    } else {
        EXPECT_EQ(fileBytes(pack), left);
    }
    // No temporary file is left in the folder, nor beside the file a link names.
    EXPECT_LE(entries(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Meddlings, MeddledSave,
                         ::testing::Combine(::testing::ValuesIn(meddlings), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WhileWriting" : "BeforeTheSave");
                         });

TEST_F(FileIdentityTest, AnUntouchedFileIsReplacedAndTheNextSaveComparesWithTheNewOne) {
    writeFile(pack, "first");
    FileIdentity read = readIdentity(pack);
    for (const char* content : {"second", "third, longer"}) {
        SafeFileWriter out(pack, read);
        out.write(content, std::strlen(content));
        ASSERT_TRUE(out.commit()) << content;
        EXPECT_EQ(compare_identity(out.written(), file_identity(pack)), FileChange::none);
        read = out.written();
    }
    EXPECT_EQ(fileText(pack), "third, longer");
}

TEST_F(FileIdentityTest, ALinkThatWasThereWhenReadIsWrittenThroughOnlyWhileItLeadsThere) {
    writeFile(secret, "kept elsewhere");
    fs::create_symlink(secret, pack);
    const FileIdentity read = readIdentity(pack);
    EXPECT_TRUE(read.link);
    {
        SafeFileWriter out(pack, read);
        out.write("edited", 6);
        ASSERT_TRUE(out.commit());
    }
    EXPECT_TRUE(fs::is_symlink(pack));
    EXPECT_EQ(fileText(secret), "edited");

    // Turned to lead elsewhere: refused, neither file touched.
    const FileIdentity again = readIdentity(pack);
    const std::string other = home.file("other");
    writeFile(other, "other");
    fs::remove(pack);
    fs::create_symlink(other, pack);
    SafeFileWriter out(pack, again);
    out.write("x", 1);
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.conflict(), FileChange::relinked);
    EXPECT_EQ(fileText(secret), "edited");
    EXPECT_EQ(fileText(other), "other");
}

TEST_F(FileIdentityTest, OverwritingAChangedFileAnywayNeverFollowsANewLink) {
    writeFile(pack, "the database read");
    writeFile(secret, "private");
    chmod(pack.c_str(), 0640);
    const FileIdentity withMode = readIdentity(pack);
    fs::remove(pack);
    fs::create_symlink(secret, pack);
    {
        ofpstream out(pack, withMode, Replace::evenIfChanged);
        out.writeWord(0x1234);
        out.close();
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(fileText(secret), "private");
    EXPECT_FALSE(fs::is_symlink(pack));
    EXPECT_EQ(fileText(pack), "\x34\x12");
    struct stat st;
    ASSERT_EQ(stat(pack.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the mode of the file read
}

TEST_F(FileIdentityTest, TheChangeIsToldAfterTheFileName) {
    FileIdentity link;
    link.link = true;
    link.linkTarget = "/home/x/notes";
    EXPECT_EQ(describe_change(FileChange::modified, {}), "was changed by another program");
    EXPECT_EQ(describe_change(FileChange::relinked, link),
              "is now a link to /home/x/notes, which it was not when read");
    EXPECT_EQ(describe_change(FileChange::none, {}), "");
}

}  // namespace
