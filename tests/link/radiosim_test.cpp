// The radiosim program as a user runs it: it prints the line's path and what it waits for, plays
// the radio through a whole send, saves the images it received and sums the transfer up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "link/clone_session.h"
#include "link/poll_waiter.h"
#include "link_fixture.h"

// Starts the radiosim program as a child process, sends it a small pack through a CloneSession and
// checks the files and words it leaves behind. The child's standard output comes through a pipe
// and its first line names the device the session opens, so that line has to be read before the
// session is made. The child is then waited for, and only after its end are the two image files
// and its standard error compared.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<uchar> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RadiosimProgram, PrintsItsLineAndSavesTheImagesRadpackSent) {
    const fs::path dir = fs::temp_directory_path() / ("radiosim-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string program = RADIOSIM_PROGRAM;
    const std::string first = (dir / "first.bin").string(), second = (dir / "second.bin").string();
    const char* argv[] = {program.c_str(), "--give-up",    "20",   "receive",
                          first.c_str(),   second.c_str(), nullptr};

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string err = (dir / "err.txt").string();
    // Standard error goes to a file, so the child can write it without anyone reading at the same
    // time.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    ASSERT_EQ(
        posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ),
        0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // With the parent's own write end closed, a child that ends without a line gives end of file
    // here instead of an endless wait.
    FILE* lines = ::fdopen(out[0], "r");
    char path[256] = {};
    ASSERT_NE(std::fgets(path, sizeof path, lines), nullptr);
    std::fclose(lines);
    std::string device(path);
    device.pop_back();  // the newline

    std::vector<uchar> firstImage(kFirstImageSize, 0x11), secondImage(kSecondImageSize, 0x22);
    RecordingDisplay display;
    PollWaiter waiter;
    {
        CloneSession session('1', firstImage.data(), secondImage.data(), 20, 3, {device, "COM1"},
                             true, display, waiter, biosTickSource(), userBreak());
        session.onDefault();
        session.onDefault();
        EXPECT_EQ(session.state(), csComplete);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code means something only when the child ended by itself and not by a signal, so
    // that is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // 20 bytes of the first image were sent and are saved as 32, the rest filled with FF; the 3 of
    // the second are saved as 16. Together these are the 48 image bytes of the summary below.
    EXPECT_EQ(fileBytes(first), hexBytes("11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 "
                                         "11 11 11 11 FF FF FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(fileBytes(second), hexBytes("22 22 22 FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    // Standard output has the path alone, for scripts; the words go to standard error.
    const std::vector<uchar> said = fileBytes(err);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "radiosim: waiting on " + device +
                  " for radpack to send a pack (Send in radpack, or radpack-tool send --device " +
                  device +
                  ")\n"
                  "radiosim: received 69 bytes from radpack: 1 header offer, 2 d and 1 f packets "
                  "(48 image bytes); the transfer was complete\n");
    fs::remove_all(dir);
}

}  // namespace
