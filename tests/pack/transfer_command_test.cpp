// radpack-tool send and receive against the radio simulator: what the radio gets, what the pack
// file holds afterwards, the exit codes, and the pack file left alone whenever a transfer does
// not complete or its data is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "link/link_fixture.h"
#include "pack/pack_file.h"
#include "radio_image_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<uchar> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uchar> used(const std::vector<uchar>& image, short length) {
    return {image.begin(), image.begin() + length};
}

class TransferCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "transfercmdXXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts radpack-tool with `args` and the simulated radio's line as its device.
    pid_t start(std::vector<std::string> args) {
        args.insert(args.begin(), RADPACK_TOOL);
        args.push_back("--device");
        args.push_back(radio.line().path());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, path("out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, path("err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    int finish(pid_t pid) {
        int status = -1;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int tool(std::vector<std::string> args) { return finish(start(std::move(args))); }
    // The same under a time limit, for inputs that could make it hang; 137 when it was killed.
    int guarded(const std::vector<std::string>& args) {
        std::string command = "timeout -s KILL 10 " + std::string(RADPACK_TOOL);
        for (const std::string& a : args)
            command += " '" + a + "'";
        command +=
            " --device " + radio.line().path() + " >" + path("out.txt") + " 2>" + path("err.txt");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string text(const std::string& name) const {
        std::ifstream f(dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A radio that sends these images.
    void radioSends(const RadioImages& images, radiosim::Faults faults = {}) {
        radiosim::Options o;
        o.role = radiosim::Role::send;
        o.first = used(images.first, images.firstLength);
        o.second = used(images.second, images.secondLength);
        o.faults = faults;
        o.settleMs = 50;
        radio.serve(o);
    }

    void savePack(const std::string& name, version_A& pack) {
        ASSERT_TRUE(save_e2rom_file(path(name).c_str(), &pack).ok());
    }

    fs::path dir;
    SimulatedRadio radio;
};

TEST_F(TransferCommand, SendProgramsTheRadioWithThePackAndSavesTheImages) {
    auto pack = fullSizePack();
    savePack("A.E2M", *pack);
    radio.serve({});
    ASSERT_EQ(tool({"send", path("A.E2M"), "--selcall", "4321", "--image-dir", path("img")}), 0)
        << text("err.txt");
    const radiosim::Report report = radio.report();
    EXPECT_EQ(report.outcome, radiosim::Outcome::complete);

    const RadioImages sent = imagesOf(*pack, 4321);
    EXPECT_EQ(fileBytes(path("img/first.img")), used(sent.first, sent.firstLength));
    EXPECT_EQ(fileBytes(path("img/second.img")), used(sent.second, sent.secondLength));
    const RadioImages received = asReceived(sent);
    EXPECT_EQ(report.first, used(received.first, received.firstLength));
    EXPECT_EQ(report.second, used(received.second, received.secondLength));
    EXPECT_NE(text("err.txt").find("radpack-tool: Transfer SUCCESSFUL\n"), std::string::npos);
}

TEST_F(TransferCommand, SendTakesTheImagesFromTheDirectory) {
    fs::create_directories(dir / "img");
    std::ofstream(dir / "img/first.img", std::ios::binary) << std::string("\x11\x50\x00", 3);
    std::ofstream(dir / "img/second.img", std::ios::binary) << std::string(20, '\x22');
    radio.serve({});
    ASSERT_EQ(tool({"send", "--image-dir", path("img")}), 0) << text("err.txt");
    const radiosim::Report report = radio.report();
    EXPECT_EQ(report.first, hexBytes("11 50 00 FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(report.second.size(), 32u);
}

TEST_F(TransferCommand, SendThatIsNotCompletedFails) {
    const struct {
        const char* what;
        radiosim::Faults faults;
        const char* text;
    } cases[] = {
        {"refused", {.incompatible = true}, "INCOMPATABLE unable to transfer"},
        // c is radpack's own closing byte, never the radio's success.
        {"c to data packet 3",
         {.wrongData = 3, .wrongByte = 0x63},
         "UNRECOGNIZED response from radio"},
        {"c to the fifth header offer",
         {.wrongHeader = 5, .wrongByte = 0x63},
         "UNRECOGNIZED response from radio"},
    };
    auto pack = fullSizePack();
    savePack("A.E2M", *pack);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        radiosim::Options o;
        o.faults = c.faults;
        radio.serve(o);
        EXPECT_EQ(tool({"send", path("A.E2M"), "--selcall", "1"}), 1);
        EXPECT_NE(radio.report().outcome, radiosim::Outcome::complete);
        const std::string err = text("err.txt");
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
        EXPECT_EQ(err.find("SUCCESSFUL"), std::string::npos) << err;
        EXPECT_NE(err.find("the radio was not programmed"), std::string::npos) << err;
    }
}

TEST_F(TransferCommand, ImagesThatAreNoImagesAreRefusedWithoutWaitingOrReadingOn) {
    const fs::path img = dir / "img";
    const fs::path first = img / "first.img";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string problem;
    } cases[] = {
        {"a directory", [&] { fs::create_directory(first); },
         "cannot read " + first.string() + ", it is a directory"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(first.c_str(), 0600), 0); },
         "cannot read " + first.string() + ", it is a FIFO, not a regular file"},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", first); },
         "cannot read " + first.string() + ", it is a device, not a regular file"},
        {"one byte too many",
         [&] { std::ofstream(first, std::ios::binary) << std::string(2049, '\x11'); },
         first.string() + ": not an image (at most 2048 bytes)"},
        {"missing", [] {}, "cannot read " + first.string() + " (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(img);
        fs::create_directories(img);
        std::ofstream(img / "second.img", std::ios::binary) << std::string(20, '\x22');
        c.make();
        EXPECT_EQ(guarded({"send", "--image-dir", img.string()}), 1);
        EXPECT_EQ(text("err.txt"), "radpack-tool: " + c.problem + "\n");
    }
    if (::geteuid() != 0) {  // root reads it anyway
        std::ofstream(first, std::ios::binary) << "\x11";
        fs::permissions(first, fs::perms::none);
        EXPECT_EQ(guarded({"send", "--image-dir", img.string()}), 1);
        EXPECT_EQ(text("err.txt"),
                  "radpack-tool: cannot read " + first.string() + " (Permission denied)\n");
    }
    uchar byte;
    EXPECT_LE(::read(radio.line().fd(), &byte, 1), 0) << "the port was opened";
}

TEST_F(TransferCommand, ReceiveIntoAFifoIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(path("A.E2M").c_str(), 0600), 0);
    EXPECT_EQ(guarded({"receive", path("A.E2M")}), 1);
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("A.E2M") +
                                   ": cannot be written, it is a FIFO, not a regular file\n");
    struct stat st;
    ASSERT_EQ(::lstat(path("A.E2M").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
}

TEST_F(TransferCommand, UsageErrors) {
    version_A pack;
    savePack("A.E2M", pack);
    const std::vector<std::vector<std::string>> cases = {
        {"send", path("A.E2M")},                        // no selcall identity
        {"send", path("A.E2M"), "--selcall", "10000"},  // out of range
        {"send", path("A.E2M"), "--selcall", "12x"},    //
        {"send", path("A.E2M"), "--selcall", "1", "--accept-mismatch"},
        {"receive", "--accept-mismatch"},  // no pack file
        {"receive", path("A.E2M"), "--selcall", "1"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(tool(args), 2) << args.back();
        EXPECT_NE(text("err.txt").find("usage:"), std::string::npos);
    }
}

TEST_F(TransferCommand, ReceiveRewritesThePackAndPrintsTheRadiosIdentity) {
    version_A old;
    savePack("A.E2M", old);
    RadioImages images = imagesOf(*fullSizePack(), 9876);
    images.first[1] = 0x53;
    radioSends(images);
    ASSERT_EQ(tool({"receive", path("A.E2M"), "--image-dir", path("img")}), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"), "version 0x53\nselcall 9876\n");
    const RadioImages received = asReceived(images);
    EXPECT_EQ(fileBytes(path("img/first.img")), used(received.first, received.firstLength));
    EXPECT_EQ(fileBytes(path("img/second.img")), used(received.second, received.secondLength));

    const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    auto* back = dynamic_cast<version_A*>(loaded.pack.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->channels->getCount(), 500);
    EXPECT_EQ(back->labels->getCount(), 100);
    EXPECT_EQ(back->txbands->getCount(), 12);
}

TEST_F(TransferCommand, ReceiveIntoAMissingFileStartsFromANewPack) {
    radioSends(imagesOf(version_A(), 77));
    ASSERT_EQ(tool({"receive", path("new.E2M")}), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"), "version 0x50\nselcall 77\n");
    EXPECT_NE(load_e2rom_file(path("new.E2M").c_str()).pack, nullptr);
}

TEST_F(TransferCommand, MismatchedDataIsRefusedUnlessAccepted) {
    version_A old;
    old.labels->append("KEEP");
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    RadioImages images = imagesOf(*fullSizePack(), 9876);
    images.first[0] ^= 0xFF;
    images.first[1] = 0x43;

    radioSends(images);
    EXPECT_EQ(tool({"receive", path("A.E2M")}), 1);
    EXPECT_EQ(fileBytes(path("A.E2M")), before);
    EXPECT_EQ(text("out.txt"), "");
    EXPECT_NE(text("err.txt").find("ERROR: Checksum incorrect / Continue with conversion ?"),
              std::string::npos);
    radio.report();

    radioSends(images);
    ASSERT_EQ(tool({"receive", path("A.E2M"), "--accept-mismatch"}), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"), "version 0x43\nselcall 9876\n");
    EXPECT_NE(text("err.txt").find("ERROR: Radio type incorrect"), std::string::npos);
    EXPECT_NE(fileBytes(path("A.E2M")), before);
}

TEST_F(TransferCommand, IncompleteReceiveLeavesThePackButSavesWhatCame) {
    version_A old;
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    // A radio that sends one d packet more than the first image holds.
    radioSends(imagesOf(*fullSizePack(), 1), {.overflow = 'd'});
    EXPECT_EQ(tool({"receive", path("A.E2M"), "--image-dir", path("img")}), 1);
    EXPECT_EQ(fileBytes(path("A.E2M")), before);
    EXPECT_NE(text("err.txt").find("UNRECOGNIZED response from radio"), std::string::npos);
    EXPECT_EQ(fileBytes(path("img/first.img")).size(), 2048u);
    EXPECT_EQ(fileBytes(path("img/second.img")).size(), 0u);
}

TEST_F(TransferCommand, ImagesThatCannotBeKeptLeaveAWarningAndTheReceivedPack) {
    version_A old;
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    std::ofstream(dir / "img") << "a file where the image folder should be";
    radioSends(imagesOf(*fullSizePack(), 9876));
    EXPECT_EQ(tool({"receive", path("A.E2M"), "--image-dir", path("img")}), 0) << text("err.txt");
    EXPECT_NE(text("err.txt").find("radpack-tool: warning: cannot write " + path("img/first.img") +
                                   " (Not a directory)\n"),
              std::string::npos)
        << text("err.txt");
    EXPECT_EQ(text("out.txt"), "version 0x50\nselcall 9876\n");
    EXPECT_NE(fileBytes(path("A.E2M")), before);
}

TEST_F(TransferCommand, InterruptStopsAReceive) {
    version_A old;
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    // The radio says nothing: no header comes.
    radioSends({}, {.silentFrom = 0});
    const pid_t pid = start({"receive", path("A.E2M")});
    // Once the port is open the tool holds SIGINT for its first wait.
    radio.waitUntilOpened();
    ::kill(pid, SIGINT);
    EXPECT_EQ(finish(pid), 1);
    EXPECT_NE(text("err.txt").find("Transfer ABORTED"), std::string::npos);
    EXPECT_EQ(fileBytes(path("A.E2M")), before);
}

TEST_F(TransferCommand, ADeviceThatIsNotThereFailsAtOnce) {
    version_A pack;
    savePack("A.E2M", pack);
    const std::string command = std::string(RADPACK_TOOL) + " send " + path("A.E2M") +
                                " --selcall 1 --device " + path("nothing") + " 2>" +
                                path("err.txt");
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Named as given, not as a COM port.
    EXPECT_TRUE(
        text("err.txt").starts_with("radpack-tool: " + path("nothing") + " is not installed\n"))
        << text("err.txt");
}

}  // namespace
