// radpack-tool send and receive against the radio simulator: what the radio gets, what the pack
// file holds afterwards, the exit codes, and the pack file left alone whenever a transfer does
// not complete or its data is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/link_fixture.h"
#include "pack/pack_file.h"
#include "radio_image_fixture.h"
#include "stream/backup.h"
#include "support/scratch_dir.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, the same as an empty file, so tests that
// compare before and after save a pack first.
std::vector<uchar> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Drops the unused rest of the buffer, since files and the simulator's reports hold used bytes
// only.
std::vector<uchar> used(const std::vector<uchar>& image, short length) {
    return {image.begin(), image.begin() + length};
}

// Runs the real program as a child process against a simulated radio, with its files in a scratch
// folder. start() launches it, finish() waits and stores its output, and text() reads that output
// back; tool() joins the first two. Tests that must act while the program runs, such as sending a
// signal, call start() and finish() themselves. The simulator has to be told what to do before the
// program starts.
class TransferCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tool's traces go to the test's folder, not the user's.
        const char* state = std::getenv("XDG_STATE_HOME");
        // Copied at once, because the setenv() below may invalidate the pointer. The optional
        // keeps an unset variable apart from one set to an empty text, so that TearDown() can
        // restore either.
        savedState = state ? std::optional<std::string>(state) : std::nullopt;
        ::setenv("XDG_STATE_HOME", path("state").c_str(), 1);
    }
    // The environment belongs to the whole test process, so a value left behind would reach later
    // tests.
    void TearDown() override {
        if (savedState)
            ::setenv("XDG_STATE_HOME", savedState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    // The traces in the trace folder, oldest first.
    std::vector<fs::path> traces() const {
        // With the error code, a missing folder gives an empty list instead of an exception; a
        // test that expects no traces relies on this.
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "state/radpack/traces", ec))
            found.push_back(e.path());
        // A directory is listed in no particular order.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Starts radpack-tool with `args` and the simulated radio's line as its device.
    pid_t start(std::vector<std::string> args, const ToolOptions& options = {}) {
        args.push_back("--device");
        args.push_back(radio.line().path());
        running = std::make_unique<ToolProcess>(args, options);
        return running->pid();
    }
    // Its exit code, once it has ended; what it said is kept in out.txt and err.txt.
    int finish(pid_t pid) {
        // Catches a pid from an earlier start(), whose process object has since been replaced.
        EXPECT_EQ(pid, running->pid());
        return kept(running->finish());
    }
    // Also takes the result of a run made without start(), so text() works for both. Each call
    // overwrites the two files: check one run's messages before starting the next.
    int kept(const ToolRun& run) const {
        std::ofstream(dir / "out.txt", std::ios::binary) << run.out;
        std::ofstream(dir / "err.txt", std::ios::binary) << run.err;
        return run.status;
    }
    int tool(std::vector<std::string> args) { return finish(start(std::move(args))); }
    // The same under a time limit, for inputs that could make it hang (137 when it was
    // killed), and without root's privileges, so that a file nobody may read is not read.
    int guarded(const std::vector<std::string>& args) {
        return finish(start(args, {.timeoutSeconds = 10, .withoutPrivileges = true}));
    }

    // A file that is not there reads as an empty text.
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
        // A failed assertion leaves only this helper; the calling test goes on without the file.
        ASSERT_TRUE(save_e2rom_file(path(name).c_str(), &pack).ok());
    }

    // Members are built in this order and destroyed in reverse: the folder exists before `dir` is
    // taken from it, and the process object goes before the radio and the folder it uses.
    ScratchDir scratch{"radpack-transfercmd"};
    const fs::path dir = scratch.path();
    std::optional<std::string> savedState;
    SimulatedRadio radio;
    std::unique_ptr<ToolProcess> running;
};

// Follows one pack to three places: the saved images, the simulated radio and the messages. The
// expected bytes come from imagesOf() with the same selcall, so the test checks the command and
// leaves the layout to the image tests.
TEST_F(TransferCommand, SendProgramsTheRadioWithThePackAndSavesTheImages) {
    auto pack = fullSizePack();
    savePack("A.E2M", *pack);
    radio.serve({});
    ASSERT_EQ(tool({"send", path("A.E2M"), "--selcall", "4321", "--image-dir", path("img")}), 0)
        << text("err.txt");
    const radiosim::Report report = radio.report();
    EXPECT_EQ(report.outcome, radiosim::Outcome::complete);

    const RadioImages sent = imagesOf(*pack, 4321);
    // A send saves the images at their used length, whereas the radio reports whole packets,
    // padded with 0xFF.
    EXPECT_EQ(fileBytes(path("img/first.img")), used(sent.first, sent.firstLength));
    EXPECT_EQ(fileBytes(path("img/second.img")), used(sent.second, sent.secondLength));
    const RadioImages received = asReceived(sent);
    EXPECT_EQ(report.first, used(received.first, received.firstLength));
    EXPECT_EQ(report.second, used(received.second, received.secondLength));
    EXPECT_NE(text("err.txt").find("radpack-tool: Transfer SUCCESSFUL\n"), std::string::npos);
    // Its channels transmit between its bands: sent, with a word.
    EXPECT_NE(text("err.txt").find("radpack-tool: warning: " + path("A.E2M") +
                                   " has 212 errors (radpack-tool pack check " + path("A.E2M") +
                                   " lists them); sending it as it is\n"),
              std::string::npos)
        << text("err.txt");
}

// Without a pack file the two images go out as they are, and no selcall is asked for because the
// image already carries one.
TEST_F(TransferCommand, SendTakesTheImagesFromTheDirectory) {
    fs::create_directories(dir / "img");
    // The explicit length keeps the zero byte, at which a plain literal would end.
    std::ofstream(dir / "img/first.img", std::ios::binary) << std::string("\x11\x50\x00", 3);
    std::ofstream(dir / "img/second.img", std::ios::binary) << std::string(20, '\x22');
    radio.serve({});
    ASSERT_EQ(tool({"send", "--image-dir", path("img")}), 0) << text("err.txt");
    const radiosim::Report report = radio.report();
    // Three bytes are filled up to one packet; the twenty of the second image need two, so 32.
    EXPECT_EQ(report.first, hexBytes("11 50 00 FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(report.second.size(), 32u);
}

// The last message depends on how far the send came. A failure in the header phase leaves the
// radio as it was, while one after data has gone out may leave it with part of a pack.
TEST_F(TransferCommand, SendThatIsNotCompletedFails) {
    const struct {
        const char* what;
        radiosim::Faults faults;
        const char* text;
        const char* end;
    } cases[] = {
        {"refused",
         {.incompatible = true},
         "INCOMPATABLE unable to transfer",
         "the radio was not programmed"},
        // c is radpack's own closing byte, never the radio's success.
        {"c to data packet 3",
         {.wrongData = 3, .wrongByte = 0x63},
         "UNRECOGNIZED response from radio",
         "the radio may hold an incomplete pack now; send the pack again before using it"},
        {"c to the fifth header offer",
         {.wrongHeader = 5, .wrongByte = 0x63},
         "UNRECOGNIZED response from radio",
         "the radio was not programmed"},
    };
    auto pack = fullSizePack();
    savePack("A.E2M", *pack);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        radiosim::Options o;
        // The options are fresh for each case, so one case's faults do not carry over.
        o.faults = c.faults;
        radio.serve(o);
        EXPECT_EQ(tool({"send", path("A.E2M"), "--selcall", "1"}), 1);
        EXPECT_NE(radio.report().outcome, radiosim::Outcome::complete);
        const std::string err = text("err.txt");
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
        EXPECT_EQ(err.find("SUCCESSFUL"), std::string::npos) << err;
        // The advice has to be the very last line, where a user will see it.
        EXPECT_TRUE(err.ends_with("radpack-tool: " + std::string(c.end) + "\n")) << err;
    }
}

// Each case puts something else in place of first.img. Opening a FIFO can block until a writer
// comes and /dev/zero has no end, so the kind of file must be known before reading. The size case
// is one byte above the limit of 2048.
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
        // Removes the link of the device case, not what it points to.
        fs::remove_all(img);
        fs::create_directories(img);
        // The second image is valid, so the message can only be about the first.
        std::ofstream(img / "second.img", std::ios::binary) << std::string(20, '\x22');
        c.make();
        // A tool that hangs is killed after ten seconds and gives 137, which fails here instead of
        // blocking the test run.
        EXPECT_EQ(guarded({"send", "--image-dir", img.string()}), 1);
        EXPECT_EQ(text("err.txt"), "radpack-tool: " + c.problem + "\n");
    }
    // The last case left no first.img behind, so this creates a plain file whose only obstacle is
    // its permissions. Root could read it all the same, which is why the run goes without
    // privileges.
    std::ofstream(first, std::ios::binary) << "\x11";
    fs::permissions(first, fs::perms::none);
    EXPECT_EQ(guarded({"send", "--image-dir", img.string()}), 1);
    EXPECT_EQ(text("err.txt"),
              "radpack-tool: cannot read " + first.string() + " (Permission denied)\n");
    // Looks at the radio's end of the line: no byte may have arrived, as the images are checked
    // before the transfer begins.
    uchar byte;
    EXPECT_LE(::read(radio.line().fd(), &byte, 1), 0) << "the port was opened";
}

// The radio is not set to send anything: the target has to be refused before the transfer, since
// data received first would have nowhere to go.
TEST_F(TransferCommand, ReceiveIntoAFifoIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(path("A.E2M").c_str(), 0600), 0);
    EXPECT_EQ(guarded({"receive", path("A.E2M")}), 1);
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("A.E2M") +
                                   ": cannot be written, it is a FIFO, not a regular file\n");
    // lstat() looks at the entry itself. Saving through a temporary file and a rename would have
    // put a regular file in its place.
    struct stat st;
    ASSERT_EQ(::lstat(path("A.E2M").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
}

// Exit code 2 stands for a wrong command line, 1 for a command that was understood but failed. The
// pack file exists, so its absence cannot be the cause.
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
        {"receive", path("A.E2M"), "--device", "COM1", "--expect-selcall", "10000"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(tool(args), 2) << args.back();
        EXPECT_NE(text("err.txt").find("usage:"), std::string::npos);
    }
}

// The old pack is empty, so the counts at the end can only come from the radio.
TEST_F(TransferCommand, ReceiveRewritesThePackAndPrintsTheRadiosIdentity) {
    version_A old;
    savePack("A.E2M", old);
    RadioImages images = imagesOf(*fullSizePack(), 9876);
    // Another version byte that is still accepted without --accept-mismatch. The checksum is left
    // as it was, since this byte is not part of it.
    images.first[1] = 0x53;
    radioSends(images);
    ASSERT_EQ(tool({"receive", path("A.E2M"), "--image-dir", path("img")}), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"),
              "version 0x53 (the radio's version byte: model and option pack)\nselcall 9876\n");
    // After a receive the images are saved as they came, in whole packets, unlike the used lengths
    // a send saves.
    const RadioImages received = asReceived(images);
    EXPECT_EQ(fileBytes(path("img/first.img")), used(received.first, received.firstLength));
    EXPECT_EQ(fileBytes(path("img/second.img")), used(received.second, received.secondLength));

    const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    auto* back = dynamic_cast<version_A*>(loaded.pack.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->channels->getCount(), 500);
    // 99 labels from the radio and the fixed " No Label" entry at position 0.
    EXPECT_EQ(back->labels->getCount(), 100);
    EXPECT_EQ(back->txbands->getCount(), 12);
}

// A missing target is no error for a receive: settings start from a new pack and the file is
// created at the end.
TEST_F(TransferCommand, ReceiveIntoAMissingFileStartsFromANewPack) {
    radioSends(imagesOf(version_A(), 77));
    ASSERT_EQ(tool({"receive", path("new.E2M")}), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"),
              "version 0x50 (the radio's version byte: model and option pack)\nselcall 77\n");
    EXPECT_NE(load_e2rom_file(path("new.E2M").c_str()).pack, nullptr);
}

// Spoils both things a receive questions, the checksum and the radio type. Without the option the
// first question ends the transfer and the file keeps its bytes; with it, both are passed and
// still reported.
TEST_F(TransferCommand, MismatchedDataIsRefusedUnlessAccepted) {
    version_A old;
    old.labels->append("KEEP");
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    RadioImages images = imagesOf(*fullSizePack(), 9876);
    // Flipping all bits of the checksum byte makes it wrong whatever its value was.
    images.first[0] ^= 0xFF;
    // A version byte that is taken for another type of radio, unlike 0x50 and 0x53.
    images.first[1] = 0x43;

    radioSends(images);
    EXPECT_EQ(tool({"receive", path("A.E2M")}), 1);
    EXPECT_EQ(fileBytes(path("A.E2M")), before);
    // The identity goes to standard output only when the pack was accepted, so a script cannot
    // mistake a refused receive for a good one.
    EXPECT_EQ(text("out.txt"), "");
    EXPECT_NE(text("err.txt").find("ERROR: Checksum incorrect / Continue with conversion ?"),
              std::string::npos);
    radio.report();

    radioSends(images);
    ASSERT_EQ(tool({"receive", path("A.E2M"), "--accept-mismatch"}), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"),
              "version 0x43 (the radio's version byte: model and option pack)\nselcall 9876\n");
    EXPECT_NE(text("err.txt").find("ERROR: Radio type incorrect"), std::string::npos);
    // The file that the first run had to leave alone is now rewritten.
    EXPECT_NE(fileBytes(path("A.E2M")), before);
}

// The data itself is in order here; only the identity is not the expected one. The pack file stays
// unchanged, yet the received pack is kept, so the transfer need not be repeated to get at it.
TEST_F(TransferCommand, ARadioWithAnotherSelcallThanExpectedIsRefused) {
    version_A old;
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    radioSends(imagesOf(*fullSizePack(), 1));
    EXPECT_EQ(tool({"receive", path("A.E2M"), "--expect-selcall", "2"}), 1);
    EXPECT_EQ(fileBytes(path("A.E2M")), before);
    EXPECT_EQ(text("out.txt"), "");
    EXPECT_NE(text("err.txt").find("radpack-tool: the radio has selcall 0001, not 0002 "
                                   "(--expect-selcall); " +
                                   path("A.E2M") + " not changed; the radio's pack is kept as "),
              std::string::npos)
        << text("err.txt");
    // What the radio sent is kept aside, as a received backup.
    const std::vector<BackupEntry> kept = list_backups(path("A.E2M"));
    // Has to stop the test on failure, because the next lines index the list.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].path.ends_with("-received.E2M")) << kept[0].path;
    EXPECT_NE(text("err.txt").find(kept[0].path), std::string::npos);
    radio.report();

    radioSends(imagesOf(*fullSizePack(), 1));
    // The leading zeros are only a way of writing the number: 0001 matches the radio's 1, which is
    // printed without them.
    ASSERT_EQ(tool({"receive", path("A.E2M"), "--expect-selcall", "0001"}), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"),
              "version 0x50 (the radio's version byte: model and option pack)\nselcall 1\n");
}

// A broken transfer must not reach the pack file, but the bytes that did arrive are still worth
// saving for a look.
TEST_F(TransferCommand, IncompleteReceiveLeavesThePackButSavesWhatCame) {
    version_A old;
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    // A radio that sends one d packet more than the first image holds.
    radioSends(imagesOf(*fullSizePack(), 1), {.overflow = 'd'});
    EXPECT_EQ(tool({"receive", path("A.E2M"), "--image-dir", path("img")}), 1);
    EXPECT_EQ(fileBytes(path("A.E2M")), before);
    EXPECT_NE(text("err.txt").find("UNRECOGNIZED response from radio"), std::string::npos);
    // 2048 bytes are 128 packets of 16, a full buffer. The packet after them is refused and not
    // stored, and the second image has not begun.
    EXPECT_EQ(fileBytes(path("img/first.img")).size(), 2048u);
    EXPECT_EQ(fileBytes(path("img/second.img")).size(), 0u);
}

// The images are an extra and the pack is the purpose: failing to save them gives a warning, while
// the exit code stays 0 and the pack is written.
TEST_F(TransferCommand, ImagesThatCannotBeKeptLeaveAWarningAndTheReceivedPack) {
    version_A old;
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    // With a plain file of that name, no folder can be made there, even by root.
    std::ofstream(dir / "img") << "a file where the image folder should be";
    radioSends(imagesOf(*fullSizePack(), 9876));
    EXPECT_EQ(tool({"receive", path("A.E2M"), "--image-dir", path("img")}), 0) << text("err.txt");
    EXPECT_NE(text("err.txt").find("radpack-tool: warning: cannot write " + path("img/first.img") +
                                   " (Not a directory)\n"),
              std::string::npos)
        << text("err.txt");
    EXPECT_EQ(text("out.txt"),
              "version 0x50 (the radio's version byte: model and option pack)\nselcall 9876\n");
    EXPECT_NE(fileBytes(path("A.E2M")), before);
}

// Exit code 1 shows that the tool handled the signal and ended by itself. The pack file is
// compared because an aborted receive must not touch it.
TEST_F(TransferCommand, InterruptStopsAReceive) {
    version_A old;
    savePack("A.E2M", old);
    const auto before = fileBytes(path("A.E2M"));
    // The radio says nothing: no header comes.
    radioSends({}, {.silentFrom = 0});
    // start() and not tool(), which would wait for the end and leave no moment for the signal.
    const pid_t pid = start({"receive", path("A.E2M")});
    // Once the port is open the tool holds SIGINT for its first wait.
    radio.waitUntilOpened();
    ::kill(pid, SIGINT);
    EXPECT_EQ(finish(pid), 1);
    EXPECT_NE(text("err.txt").find("Transfer ABORTED"), std::string::npos);
    EXPECT_EQ(fileBytes(path("A.E2M")), before);
}

// Differs from the interrupt above in what is at stake: the radio has already taken data, so the
// user must be told that its pack may be incomplete.
TEST_F(TransferCommand, InterruptPartWayThroughASendSaysThePackMustGoAgain) {
    auto pack = fullSizePack();
    savePack("A.E2M", *pack);
    // Two packets go in, then the radio says nothing: the tool waits for its answer.
    radiosim::Options o;
    // The first two packets are answered and the third is not.
    o.faults.silentFrom = 3;
    radio.serve(o);
    const pid_t pid = start({"send", path("A.E2M"), "--selcall", "1"});
    // Once the third packet is in and the radio keeps its answer, the tool waits 2.2 s for it.
    radio.waitUntilSilent();
    ::kill(pid, SIGINT);
    EXPECT_EQ(finish(pid), 1);
    const std::string err = text("err.txt");
    EXPECT_NE(err.find("radpack-tool: Transfer ABORTED\n"), std::string::npos) << err;
    // Checked as the end of the output, so the warning comes after the abort message and nothing
    // follows it.
    EXPECT_TRUE(
        err.ends_with("radpack-tool: the radio may hold an incomplete pack now; send the "
                      "pack again before using it\n"))
        << err;
}

// A path that does not exist must fail before anything is sent, and the message has to say that
// the radio is unchanged.
TEST_F(TransferCommand, ADeviceThatIsNotThereFailsAtOnce) {
    version_A pack;
    savePack("A.E2M", pack);
    // Goes round start(), which would append the simulated radio's line as the device; kept()
    // stores the output as usual.
    EXPECT_EQ(kept(runTool({"send", path("A.E2M"), "--selcall", "1", "--device", path("nothing")})),
              1);
    // Named as given, not as a COM port.
    EXPECT_EQ(text("err.txt"), "radpack-tool: cannot use the device: " + path("nothing") +
                                   " is not installed (no such file)\n"
                                   "radpack-tool: the radio was not programmed\n");
    EXPECT_TRUE(traces().empty()) << "nothing was transferred, nothing traced";
}

}  // namespace

namespace {

// radpack-tool with `args` (shell words) and nothing else, what it said kept in `out` and
// `err`; its exit code.
int plainTool(const std::string& args, const std::string& out, const std::string& err) {
    const ToolRun run = runToolLine(args, {.timeoutSeconds = 10});
    std::ofstream(out, std::ios::binary) << run.out;
    std::ofstream(err, std::ios::binary) << run.err;
    return run.status;
}

// A failed send is traced on purpose: that is when the record is needed. The test reads the trace
// back through the command instead of its raw lines, so the file format may change as long as both
// sides agree.
TEST_F(TransferCommand, EveryTransferLeavesATraceThatTraceShowTells) {
    auto pack = fullSizePack();
    savePack("A.E2M", *pack);
    radiosim::Options o;
    // The radio answers the third data packet with a byte the tool does not know, shown below as ?
    // (0x3F). That makes d 2 the last acknowledged packet.
    o.faults.wrongData = 3;
    radio.serve(o);
    EXPECT_EQ(tool({"send", path("A.E2M"), "--selcall", "1"}), 1);
    radio.report();
    const std::vector<fs::path> written = traces();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(written[0].filename().string().ends_with("-send-A.E2M.trace")) << written[0];
    // Has to come before the next command, whose error output overwrites err.txt.
    EXPECT_NE(text("err.txt").find("radpack-tool: trace: " + written[0].string() + "\n"),
              std::string::npos)
        << text("err.txt");

    ASSERT_EQ(plainTool("trace show " + written[0].string(), path("show.txt"), path("err.txt")), 0)
        << text("err.txt");
    const std::string shown = text("show.txt");
    EXPECT_TRUE(shown.starts_with("Send to the radio on " + radio.line().path())) << shown;
    EXPECT_NE(shown.find("record A.E2M"), std::string::npos) << shown;
    EXPECT_NE(shown.find("header  offer 1 of 5"), std::string::npos) << shown;
    EXPECT_NE(shown.find("radio: a, accepted"), std::string::npos) << shown;
    EXPECT_NE(shown.find("d 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("radio: ? (0x3F), not understood\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(": UNRECOGNIZED response from radio\n  last packet acknowledged: d 2\n"),
              std::string::npos)
        << shown;

    // Into a file of one's choosing instead; one more transfer, no more in the folder.
    radioSends(imagesOf(version_A(), 77));
    ASSERT_EQ(tool({"receive", path("B.E2M"), "--trace", path("mine.trace")}), 0)
        << text("err.txt");
    // Still the one trace of the send: --trace replaces the trace folder and does not add a second
    // copy there.
    EXPECT_EQ(traces().size(), 1u);
    EXPECT_NE(text("err.txt").find("radpack-tool: trace: " + path("mine.trace") + "\n"),
              std::string::npos);
    ASSERT_EQ(plainTool("trace show " + path("mine.trace"), path("show.txt"), path("err.txt")), 0);
    EXPECT_NE(text("show.txt").find("Ended at"), std::string::npos) << text("show.txt");
    EXPECT_NE(text("show.txt").find("Transfer SUCCESSFUL - press any key"), std::string::npos);
}

// A trace is an aid, so losing it may cost a warning but not the transfer: the exit code stays 0
// and the identity is printed.
TEST_F(TransferCommand, ATraceThatCannotBeWrittenIsSaidOnceAndTheTransferStands) {
    // SetUp() points the state folder at this name, so a plain file here keeps the trace folder
    // from being made. The second case names a directory as the trace file instead.
    std::ofstream(dir / "state") << "a file where the state folder should be";
    const struct {
        const char* what;
        std::vector<std::string> extra;
        std::string warning;
    } cases[] = {
        {"trace folder",
         {},
         "the trace could not be written (Not a directory): " + path("state/radpack/traces")},
        {"--trace",
         {"--trace", dir.string()},
         "the trace could not be written (is a directory): " + dir.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        radioSends(imagesOf(version_A(), 77));
        std::vector<std::string> args = {"receive", path("A.E2M")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(tool(args), 0) << text("err.txt");
        radio.report();
        const std::string err = text("err.txt");
        const auto at = err.find("radpack-tool: warning: " + c.warning);
        EXPECT_NE(at, std::string::npos) << err;
        // Searches from the end of the warning's own line, because that line contains the word
        // itself.
        EXPECT_EQ(err.find("trace", err.find('\n', at)), std::string::npos) << "said once: " << err;
        EXPECT_EQ(text("out.txt"),
                  "version 0x50 (the radio's version byte: model and option pack)\nselcall 77\n");
    }
}

TEST_F(TransferCommand, TraceShowRefusesWhatIsNoTrace) {
    const std::string good = "radpack transfer trace 1\ntransfer: send\n\n";
    const struct {
        const char* what;
        std::string content;  // empty: no file at all
        std::string message;
    } cases[] = {
        {"a pack file", "\x34\x12\x01\x00", path("T") + ": not a radpack transfer trace"},
        {"no direction", "radpack transfer trace 1\ndevice: x\n\n",
         path("T") + ": damaged trace: the header does not say send or receive"},
        {"bytes that are no hex", good + "      0 out   68 GG\n",
         path("T") + ": damaged trace, line 4: bytes that are not hex"},
        {"an unknown event", good + "      5 event the radio exploded\n",
         path("T") + ": damaged trace, line 4: unknown event \"the radio exploded\""},
        {"a record after the end", good + "      5 end   Transfer SUCCESSFUL\n      6 in    61\n",
         path("T") + ": damaged trace, line 5: a record after the end"},
        {"missing", "", "cannot read " + path("T") + " (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, or the missing one would find it.
        fs::remove(dir / "T");
        if (!c.content.empty()) std::ofstream(dir / "T", std::ios::binary) << c.content;
        EXPECT_EQ(plainTool("trace show " + path("T"), path("out.txt"), path("err.txt")), 1);
        EXPECT_EQ(text("err.txt"), "radpack-tool: " + c.message + "\n");
        // Nothing may be shown from a trace that turns out to be damaged further down.
        EXPECT_EQ(text("out.txt"), "");
    }
    // A device would never end; a huge file is not read to its end.
    EXPECT_EQ(plainTool("trace show /dev/zero", path("out.txt"), path("err.txt")), 1);
    EXPECT_EQ(text("err.txt"),
              "radpack-tool: cannot read /dev/zero, it is a device, not a regular "
              "file\n");
    {
        // The block closes the stream, so the header is on disk before the file is resized.
        // Without it, the text could still be in the stream's buffer.
        std::ofstream big(dir / "big.trace");
        big << good;
    }
    // Stretches the file to 64 MiB behind a valid header, so its size alone is the reason to
    // refuse it.
    fs::resize_file(dir / "big.trace", 64ull << 20);
    EXPECT_EQ(plainTool("trace show " + path("big.trace"), path("out.txt"), path("err.txt")), 1);
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("big.trace") +
                                   ": not a radpack transfer trace (bigger than any trace)\n");
    // An unknown subcommand counts as a usage error, so 2 and not 1.
    EXPECT_EQ(plainTool("trace list", path("out.txt"), path("err.txt")), 2);
}

// The file's text ends up on a terminal, which acts on control bytes. Both ways out are covered,
// the normal listing and an error that quotes a line. The bytes C2 9B are the UTF-8 form of
// U+009B, a one-character form of ESC [, and must come out as \x9B. The literal is split before 2J
// because a hex escape would take in the digit 2.
TEST_F(TransferCommand, TraceShowShowsTheControlBytesATraceHoldsEscaped) {
    // A trace someone sent in, whose header and end text would recolour the terminal, ring its
    // bell and set its title; its damaged event line the same, in the message.
    std::ofstream(dir / "T", std::ios::binary)
        << "radpack transfer trace 1\ntransfer: send\ndevice: \x1b[31m/dev/ttyS0\x07\n"
           "record: \x1b]0;pwned\x07\xc2\x9b"
           "2J\n\n"
           "      5 end   Transfer \x1b[2JSUCCESSFUL\n";
    ASSERT_EQ(plainTool("trace show " + path("T"), path("out.txt"), path("err.txt")), 0)
        << text("err.txt");
    const std::string shown = text("out.txt");
    EXPECT_TRUE(
        shown.starts_with("Send to the radio on \\x1B[31m/dev/ttyS0\\x07, record "
                          "\\x1B]0;pwned\\x07\\x9B2J\n"))
        << shown;
    EXPECT_NE(shown.find("Transfer \\x1B[2JSUCCESSFUL"), std::string::npos) << shown;
    // The comparisons above cover two places; this one covers the whole listing.
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);

    // Replaces the file with one whose event is unknown, so the same kind of bytes has to pass
    // through the error message.
    std::ofstream(dir / "T", std::ios::binary)
        << "radpack transfer trace 1\ntransfer: send\n\n      5 event \x1b[31mboom\n";
    EXPECT_EQ(plainTool("trace show " + path("T"), path("out.txt"), path("err.txt")), 1);
    EXPECT_EQ(text("err.txt"), "radpack-tool: " + path("T") +
                                   ": damaged trace, line 4: unknown event \"\\x1B[31mboom\"\n");
}

// Two different numbers are called version. The header's goes to the error output with the
// messages, the radio's to standard output as the result, and each line says which it is. For a
// new pack they differ, 0x02 against 0x50, so a mix-up would show.
TEST_F(TransferCommand, TheHeadersVersionIsToldApartFromTheRadios) {
    radioSends(imagesOf(version_A(), 77));
    ASSERT_EQ(tool({"receive", path("A.E2M")}), 0) << text("err.txt");
    // The header's byte 3 of an empty pack's images: 135 / 100 + 1.
    EXPECT_NE(text("err.txt").find("radpack-tool: Version: 0x02 (the transfer header's version "
                                   "byte)\n"),
              std::string::npos)
        << text("err.txt");
    EXPECT_TRUE(text("out.txt").starts_with("version 0x50 (the radio's version byte"));
}

}  // namespace
