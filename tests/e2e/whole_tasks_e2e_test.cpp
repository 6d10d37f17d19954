// Whole tasks as a user does them, on the real programs: radpack runs in a tmux window of its
// own under each terminal type, the test types keys and mouse reports and reads the screen, and
// checks what radpack left behind with radpack-tool and radiosim. Every wait polls with a
// deadline, so a task that goes wrong fails in seconds instead of hanging.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/cups_server.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/tool_run.h"

namespace {

using nlohmann::json;

std::string runCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool waitFor(const std::function<bool()>& done, int seconds = 10) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path) && std::filesystem::file_size(path) > 0;
}

// An SGR mouse report (button, 1-based column and row; press or release) as tmux hex keys.
std::string mouseReport(int button, int column, int row, bool press) {
    const std::string report = "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) +
                               ";" + std::to_string(row) + (press ? "M" : "m");
    std::string hex = "-H";
    char byte[4];
    for (unsigned char c : report) {
        std::snprintf(byte, sizeof byte, " %02x", c);
        hex += byte;
    }
    return hex;
}

// The screen's width (in characters of its bottom frame line) and height, as "WxH".
std::string screenSize(const std::string& screen) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(screen.substr(at, end - at));
    if (lines.size() < 2) return "";
    std::size_t width = 0;
    for (unsigned char c : lines[lines.size() - 2])
        if ((c & 0xC0) != 0x80) ++width;
    return std::to_string(width) + "x" + std::to_string(lines.size());
}

// A working folder of the user's, a tmux server of its own and radpack started in it under one
// terminal type with a cleared environment (its HOME is the folder, so no settings of the
// machine's user take part). COM1 is the link radiosim makes in the folder.
class Desk {
  public:
    explicit Desk(std::string term) : term_(std::move(term)) {
        static int count = 0;
        socket_ = "radpack-task-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    }
    ~Desk() {
        tmux("kill-server");
        if (simPid_ > 0) {
            kill(simPid_, SIGTERM);
            waitpid(simPid_, nullptr, 0);
        }
    }

    std::string dir() const { return dir_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    void start() {
        std::filesystem::remove(file("status"));
        const std::string command =
            "cd " + shellQuoted(dir_) + " && env -i PATH=/usr/bin:/bin HOME=" + shellQuoted(dir_) +
            " LANG=C.UTF-8 TERM=" + term_ + " RADPACK_COM1=" + shellQuoted(file("radio")) +
            " " RADPACK_PROGRAM "; echo $? >status; sleep 600";
        if (started_)
            tmux("respawn-pane -k " + shellQuoted(command));
        else
            tmux("new-session -d -x 80 -y 25 " + shellQuoted(command));
        started_ = true;
    }
    // Ends radpack as a user does (Alt-X and Yes) and answers its exit status.
    int exit() {
        keys("M-x");
        if (!shows("Exit programme")) return -1;
        keys("Enter");
        std::string status;
        waitFor([&] { return !(status = fileText(file("status"))).empty(); });
        return status.empty() ? -1 : std::atoi(status.c_str());
    }

    std::string tmux(const std::string& args) const {
        return runCommand("tmux -u -L " + socket_ + " -f /dev/null " + args + " 2>&1");
    }
    std::string screen() const { return tmux("capture-pane -p"); }
    bool shows(const std::string& text, int seconds = 10) const {
        return waitFor([&] { return screen().find(text) != std::string::npos; }, seconds);
    }
    // The screen's line that holds `text` (waited for), without its trailing blanks.
    std::string lineWith(const std::string& text) const {
        if (!shows(text)) return "";
        const std::string all = screen();
        const std::size_t at = all.find(text);
        const std::size_t from = all.rfind('\n', at) + 1;  // npos + 1 is 0
        std::string line = all.substr(from, all.find('\n', at) - from);
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }
    void resize(int width, int height) const {
        tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        waitFor([&] { return screenSize(screen()) == size; });
    }
    void keys(const std::string& keys) const { tmux("send-keys " + keys); }
    void type(const std::string& text) const { tmux("send-keys -l " + shellQuoted(text)); }

    // The first start in the empty folder: the About box, the New Database dialog, a database
    // "clients" and one record made from the ITU Marine default pack.
    void firstStartWithRecord(const std::string& client) {
        start();
        ASSERT_TRUE(shows("About")) << screen();
        keys("Enter");
        ASSERT_TRUE(shows("New Database")) << screen();
        type("clients");
        keys("Enter");
        ASSERT_TRUE(shows("clients.HDB")) << screen();
        keys("F2");
        ASSERT_TRUE(shows("Default Packs")) << screen();
        type(client);
        keys("M-p Down Enter");
        ASSERT_TRUE(waitFor([&] { return fileExists(file("V100001.E2M")); })) << screen();
        ASSERT_TRUE(shows("│      1 │    0001 │")) << screen();
    }

    // radiosim serves one transfer on the link "radio" in the folder, its report in sim.out. It
    // gives up after a few silent seconds, so that a transfer radpack never starts cannot keep
    // the test waiting.
    // With `silent`, the radio says nothing at all.
    void startRadio(const char* direction, bool silent = false) {
        std::filesystem::remove(file("radio"));
        const std::string out = file("sim.out");
        simPid_ = fork();
        if (simPid_ == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
            if (silent)
                execl(RADIOSIM_PROGRAM, RADIOSIM_PROGRAM, "--link", "radio", "--give-up", "30",
                      "--silent-from", "0", direction, "first.bin", "second.bin",
                      static_cast<char*>(nullptr));
            else
                execl(RADIOSIM_PROGRAM, RADIOSIM_PROGRAM, "--link", "radio", "--give-up", "5",
                      direction, "first.bin", "second.bin", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(simPid_, 0);
        ASSERT_TRUE(waitFor([&] { return std::filesystem::is_symlink(file("radio")); }))
            << fileText(out);
    }
    // radiosim's exit status once it has ended, else -1.
    int radioStatus() {
        int status = -1;
        if (simPid_ <= 0) return -1;
        const bool ended = waitFor([&] { return waitpid(simPid_, &status, WNOHANG) == simPid_; });
        simPid_ = 0;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string radioReport() const { return fileText(file("sim.out")); }

    json exportPack(const std::string& name) const {
        return json::parse(runTool({"pack", "export", file(name)}).out, nullptr, false);
    }
    std::string exportDatabase() const {
        const ToolRun run = runTool({"db", "export", file("clients.HDB")});
        return run.out + run.err;
    }

  private:
    ScratchDir scratch_{"radpack-task"};
    std::string dir_ = scratch_.path().string();
    std::string term_;
    std::string socket_;
    bool started_ = false;
    int simPid_ = 0;
};

class WholeTask : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "tmux is not installed";
    }
    Desk desk{GetParam()};
};

TEST_P(WholeTask, FirstStartInAnEmptyFolderToASavedRecord) {
    desk.firstStartWithRecord("Harbour Master");
    EXPECT_EQ(desk.exit(), 0);
    EXPECT_TRUE(fileExists(desk.file("clients.HDB")));
    EXPECT_NE(desk.exportDatabase().find("Harbour Master"), std::string::npos)
        << desk.exportDatabase();
    EXPECT_EQ(desk.exportPack("V100001.E2M")["channels"].size(), 278u);

    // Started again, radpack opens the same database and shows the record at once.
    desk.start();
    EXPECT_TRUE(desk.shows("Harbour Master")) << desk.screen();
    EXPECT_NE(desk.screen().find("clients.HDB"), std::string::npos);
    EXPECT_EQ(desk.screen().find("New Database"), std::string::npos);
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, CustomizationChangesSomethingInEachEditor) {
    desk.firstStartWithRecord("Harbour Master");
    const json before = desk.exportPack("V100001.E2M");
    ASSERT_FALSE(before.is_discarded());

    desk.keys("F3");
    ASSERT_TRUE(desk.shows("TX FCY programming")) << desk.screen();
    desk.keys("Space");  // the first option: TX FCY programming
    ASSERT_TRUE(desk.shows("[X] TX FCY programming")) << desk.screen();
    desk.keys("NPage");
    ASSERT_TRUE(desk.shows("Locks Edit")) << desk.screen();
    desk.keys("Space");  // the first lock: Mode
    ASSERT_TRUE(desk.shows("[X] Mode")) << desk.screen();

    desk.keys("F6");
    ASSERT_TRUE(desk.shows("Chan  PP  RX Freq")) << desk.screen();
    desk.keys("IC");
    ASSERT_TRUE(desk.shows("Copy / Insert")) << desk.screen();
    desk.type("7777");
    desk.keys("Tab");
    desk.type("5123.5");
    desk.keys("Tab");  // leaving the receive field copies it to the transmit field
    ASSERT_TRUE(desk.shows("7777         5123.5           5123.50")) << desk.screen();
    desk.keys("Enter");
    // No marine band holds 5123.50 kHz: the channel is kept, with a warning.
    ASSERT_TRUE(desk.shows("outside every transmit band")) << desk.screen();
    desk.keys("Enter");
    ASSERT_TRUE(desk.shows("7777  Y    5123.50    5123.50")) << desk.screen();

    desk.keys("F7");
    ASSERT_TRUE(desk.shows("Labels")) << desk.screen();
    desk.keys("IC");
    ASSERT_TRUE(desk.shows("Copy / Inse")) << desk.screen();
    desk.type("HARBOUR");
    desk.keys("Enter");
    ASSERT_TRUE(desk.shows("  HARBOUR ")) << desk.screen();

    desk.keys("F8");
    ASSERT_TRUE(desk.shows("TX Bands")) << desk.screen();
    desk.keys("Space");  // edits the first band, 2173.50-2190.50
    ASSERT_TRUE(desk.shows("Low Band")) << desk.screen();
    desk.type("2100");
    desk.keys("Enter");
    ASSERT_TRUE(desk.shows("2100.00    2190.50")) << desk.screen();

    desk.keys("F9");
    ASSERT_TRUE(desk.shows("F2 New Pack")) << desk.screen();
    const json after = desk.exportPack("V100001.E2M");
    ASSERT_FALSE(after.is_discarded());
    EXPECT_EQ(after["statics"]["config"].get<int>(), before["statics"]["config"].get<int>() | 1);
    EXPECT_EQ(after["locks"]["key_locks"].get<int>(), before["locks"]["key_locks"].get<int>() | 1);
    EXPECT_EQ(after["labels"].size(), before["labels"].size() + 1);
    EXPECT_EQ(after["labels"].back(), "HARBOUR");
    ASSERT_EQ(after["channels"].size(), before["channels"].size() + 1);
    const json& added = after["channels"].back();
    EXPECT_EQ(added["number"], 7777);
    EXPECT_EQ(added["rx_freq"], 5123500);
    EXPECT_EQ(added["tx_freq"], 5123500);
    EXPECT_EQ(after["txbands"][0], json({{"low", 2100000}, {"high", 2190500}}));
    EXPECT_EQ(after["txbands"].size(), before["txbands"].size());
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, SendToTheRadioAndReceiveItIntoAnotherRecord) {
    desk.firstStartWithRecord("Harbour Master");
    desk.startRadio("receive");
    desk.keys("M-s");
    ASSERT_TRUE(desk.shows("Any other key starts")) << desk.screen();
    desk.keys("Space");
    ASSERT_TRUE(desk.shows("Transfer SUCCESSFUL")) << desk.screen();
    desk.keys("Space");  // closes the dialog and the port: radiosim ends and reports
    EXPECT_EQ(desk.radioStatus(), 0) << desk.radioReport();
    EXPECT_NE(desk.radioReport().find("the transfer was complete"), std::string::npos)
        << desk.radioReport();
    ASSERT_TRUE(fileExists(desk.file("first.bin")));
    ASSERT_TRUE(fileExists(desk.file("second.bin")));

    // A second record with an empty pack receives what the radio now holds.
    desk.keys("F2");
    ASSERT_TRUE(desk.shows("Default Packs")) << desk.screen();
    desk.type("Second Boat");
    desk.keys("Tab");
    desk.type("2");
    desk.keys("Tab");
    desk.type("2");
    desk.keys("Enter");
    ASSERT_TRUE(desk.shows("│      2 │    0002 │")) << desk.screen();
    ASSERT_TRUE(desk.exportPack("V100002.E2M")["channels"].empty());

    desk.startRadio("send");
    desk.keys("M-r");
    ASSERT_TRUE(desk.shows("Transfer SUCCESSFUL")) << desk.screen();
    desk.keys("Space");
    EXPECT_EQ(desk.radioStatus(), 0) << desk.radioReport();
    EXPECT_NE(desk.radioReport().find("the transfer was complete"), std::string::npos)
        << desk.radioReport();
    // The radio has the first record's selcall: asked before it goes into this one.
    ASSERT_TRUE(desk.shows("This radio has selcall 0001")) << desk.screen();
    EXPECT_TRUE(desk.shows("the record of Second Boat has 0002")) << desk.screen();
    desk.keys("y");
    // It says what the radio changed against the empty pack it replaced.
    ASSERT_TRUE(desk.shows("Radio Pack received")) << desk.screen();
    EXPECT_TRUE(desk.shows("278 channels")) << desk.screen();
    desk.keys("Enter");
    // The record takes the radio's selcall identity.
    ASSERT_TRUE(desk.shows("│      2 │    0001 │")) << desk.screen();

    const json sent = desk.exportPack("V100001.E2M");
    const json received = desk.exportPack("V100002.E2M");
    ASSERT_FALSE(received.is_discarded());
    EXPECT_EQ(received["channels"], sent["channels"]);
    EXPECT_EQ(received["txbands"], sent["txbands"]);
    EXPECT_EQ(received["statics"], sent["statics"]);
    EXPECT_EQ(received["labels"].size(), sent["labels"].size());
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, AssignTheRadiosDeviceInSerialSetUpAndSendWithoutARestart) {
    desk.firstStartWithRecord("Harbour Master");
    desk.startRadio("receive");
    desk.keys("M-o");
    desk.keys("s");
    ASSERT_TRUE(desk.shows("Serial Set Up")) << desk.screen();
    // COM1 is set by the environment, and says so; COM2 is the file's to set.
    ASSERT_TRUE(desk.shows("COM 1 " + desk.file("radio").substr(0, 10))) << desk.screen();
    EXPECT_NE(desk.screen().find("(RADPACK_COM1)"), std::string::npos) << desk.screen();
    desk.keys("Down M-d");
    ASSERT_TRUE(desk.shows("Device for COM 2")) << desk.screen();
    desk.keys("End Enter");  // Other...
    ASSERT_TRUE(desk.shows("Path of the serial device")) << desk.screen();
    desk.type(desk.file("radio"));
    desk.keys("Enter");
    ASSERT_TRUE(desk.shows("COM 2 " + desk.file("radio").substr(0, 10))) << desk.screen();
    const std::string conf = desk.file(".config/radpack/radpack.conf");
    EXPECT_NE(fileText(conf).find("\nCOM2=" + desk.file("radio") + "\n"), std::string::npos)
        << fileText(conf);
    desk.keys("Enter");  // OK: radio transfers on COM2
    desk.keys("M-s");
    ASSERT_TRUE(desk.shows("Any other key starts")) << desk.screen();
    desk.keys("Space");
    ASSERT_TRUE(desk.shows("Transfer SUCCESSFUL")) << desk.screen();
    desk.keys("Space");
    EXPECT_EQ(desk.radioStatus(), 0) << desk.radioReport();
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, PrintToAFile) {
    desk.firstStartWithRecord("Harbour Master");
    desk.keys("M-p");
    ASSERT_TRUE(desk.shows("Printer File")) << desk.screen();
    ASSERT_TRUE(desk.shows("Radpack.prn")) << desk.screen();
    desk.keys("Enter");
    ASSERT_TRUE(waitFor([&] { return fileExists(desk.file("Radpack.prn")); })) << desk.screen();
    // It says where the report went.
    ASSERT_TRUE(desk.shows("Report written to " + desk.file("Radpack.prn") + " (2 pages)"))
        << desk.screen();
    desk.keys("Enter");
    ASSERT_TRUE(waitFor([&] { return desk.screen().find("Report written") == std::string::npos; }))
        << desk.screen();

    const std::string report = fileText(desk.file("Radpack.prn"));
    const std::string head = report.substr(0, report.find("SELCALL"));
    EXPECT_EQ(head.substr(0, 3), "\r\n ");
    EXPECT_NE(head.find("\r\n ===="), std::string::npos) << head;
    EXPECT_NE(head.find("RADIO CONFIGURATION           VERSION 1\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find(" CLIENT: Harbour Master "), std::string::npos) << head;
    EXPECT_NE(head.find("RADIO SERIAL: 00001\r\n"), std::string::npos) << head;
    EXPECT_EQ(report.substr(report.size() - 3), "\f\r\n");
    EXPECT_NE(report.find("DISTRESS"), std::string::npos);
    EXPECT_EQ(desk.exit(), 0);
}

// Printing on a real CUPS queue, as the README sets it up: LPT1 is an lp command in the
// folder's radpack.conf. The queue's device keeps each job, so the bytes that arrive are
// compared with the report radpack-tool writes; a stopped queue is told with lp's reason.
TEST_P(WholeTask, PrintThroughACupsQueue) {
    if (const std::string missing = CupsServer::missing(); !missing.empty())
        GTEST_SKIP() << "CUPS is not installed (" << missing << ": cups-daemon, cups-client)";
    CupsServer cups;
    ASSERT_TRUE(cups.start()) << cups.problem();
    std::ofstream(desk.file("radpack.conf")) << "LPT1=" << cups.printCommand() << "\n";
    desk.firstStartWithRecord("Harbour Master");
    // Options, Printer Port: LPT 1 and 66 lines a page.
    desk.keys("M-o p");
    ASSERT_TRUE(desk.shows("Printer Set Up")) << desk.screen();
    desk.keys("1 Tab");
    desk.type("66");
    desk.keys("Enter");
    ASSERT_TRUE(waitFor([&] { return desk.screen().find("Printer Set Up") == std::string::npos; }))
        << desk.screen();

    // The report as radpack-tool writes it, in radpack's time zone (none: the machine's).
    const ToolRun expected = runTool({"-u", "TZ", radpackToolPath(), "pack", "print", "V100001.E2M",
                                      "--db", "clients.HDB", "--lines", "66"},
                                     {.program = "/usr/bin/env", .cwd = desk.dir()});
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_NE(expected.out.find(" CLIENT: Harbour Master "), std::string::npos);

    desk.keys("M-p");
    EXPECT_EQ(cups.waitForJob(), expected.out) << desk.screen();
    ASSERT_TRUE(desk.shows("Report sent to LPT1")) << desk.screen();
    desk.keys("Enter");

    // radpack-tool's report piped to the queue as a script does.
    const ToolRun piped =
        runTool({"-c", "env -u TZ '" + radpackToolPath() +
                           "' pack print V100001.E2M --db clients.HDB | " + cups.printCommand()},
                {.program = "/bin/sh", .cwd = desk.dir()});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(cups.waitForJob(), expected.out);

    // A queue stopped by its administrator: the box names the port and what lp said.
    ASSERT_TRUE(cups.stopQueue("out of paper")) << cups.problem();
    desk.keys("M-p");
    ASSERT_TRUE(desk.shows("Unable to access printer")) << desk.screen();
    EXPECT_TRUE(desk.shows("LPT1")) << desk.screen();
    EXPECT_TRUE(desk.shows("lp: Destination \"radpack\" is not")) << desk.screen();
    EXPECT_TRUE(desk.shows("accepting jobs.")) << desk.screen();
    desk.keys("Enter");
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, ResizeWithADialogOpenAndTheMouseOnAList) {
    desk.firstStartWithRecord("Harbour Master");
    desk.keys("F3");
    ASSERT_TRUE(desk.shows("Configuration")) << desk.screen();
    desk.keys("F6");
    ASSERT_TRUE(desk.shows("═══ 1:278 ═")) << desk.screen();

    // The button goes down on channel 402 (screen row 7), the window grows while it is held,
    // the mouse drags down to channel 405 and lets go there.
    desk.keys(mouseReport(0, 10, 7, true));
    ASSERT_TRUE(desk.shows("═══ 3:278 ═")) << desk.screen();
    desk.tmux("resize-window -x 100 -y 30");
    ASSERT_TRUE(waitFor([&] { return screenSize(desk.screen()) == "100x30"; })) << desk.screen();
    desk.keys(mouseReport(32, 10, 10, true));
    desk.keys(mouseReport(0, 10, 10, false));
    ASSERT_TRUE(desk.shows("═══ 6:278 ═")) << desk.screen();

    // The list and its dialog still work at the new size: Space edits the chosen channel.
    desk.keys("Space");
    ASSERT_TRUE(desk.shows("Edit")) << desk.screen();
    EXPECT_TRUE(desk.shows("405          4369")) << desk.screen();
    desk.keys("Escape");
    ASSERT_TRUE(waitFor([&] { return desk.screen().find("═ Edit ═") == std::string::npos; }))
        << desk.screen();

    desk.tmux("resize-window -x 80 -y 25");
    EXPECT_TRUE(desk.shows("═══ 6:278 ═")) << desk.screen();
    desk.keys("F9");
    ASSERT_TRUE(desk.shows("F2 New Pack")) << desk.screen();
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, TheRecordCommandsWorkAtOnceAfterACustomizationLeftWithoutSaving) {
    desk.firstStartWithRecord("Harbour Master");
    for (const char* leave : {"Escape", "F9"}) {  // at once, or saving nothing changed
        SCOPED_TRACE(leave);
        desk.keys("F3");
        ASSERT_TRUE(desk.shows("TX FCY programming")) << desk.screen();
        desk.keys(leave);
        ASSERT_TRUE(desk.shows("F2 New Pack")) << desk.screen();
        desk.keys("F2");
        ASSERT_TRUE(desk.shows("New Record")) << desk.screen();
        desk.keys("Escape");
        ASSERT_TRUE(waitFor([&] { return desk.screen().find("New Record") == std::string::npos; }))
            << desk.screen();
    }
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, EachEditorFollowsTheTerminalThroughAResize) {
    desk.firstStartWithRecord("Harbour Master");
    desk.resize(132, 43);
    desk.keys("F3");
    ASSERT_TRUE(desk.shows("TX FCY programming")) << desk.screen();
    // Each editor, opened at one size and shown at another, is whole on the screen.
    const struct {
        const char* key;
        const char* title;
        int width, height;
    } steps[] = {
        {"F6", " Channels ", 90, 28},      {"F5", " Configuration ", 132, 43},
        {"NPage", " Locks Edit ", 80, 25}, {"F7", " Labels ", 100, 30},
        {"F8", " TX Bands ", 80, 25},      {"F6", " Channels ", 132, 43},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        desk.keys(step.key);
        ASSERT_TRUE(desk.shows(step.title)) << desk.screen();
        desk.resize(step.width, step.height);
        // Its top frame line has its right corner.
        const std::string top = desk.lineWith(step.title);
        EXPECT_NE(top.find("╗", top.find(step.title)), std::string::npos) << desk.screen();
    }
    // The channel list fills the screen's width, its indicator on the bottom frame.
    EXPECT_EQ(screenSize(desk.screen()), "132x43");
    const std::string top = desk.lineWith(" Channels ");
    EXPECT_EQ(screenSize(top + "\n" + desk.lineWith("═ 1:278 ═") + "\n\n"), "132x3");
    desk.keys("F9");
    ASSERT_TRUE(desk.shows("F2 New Pack")) << desk.screen();
    EXPECT_EQ(desk.exit(), 0);
}

TEST_P(WholeTask, ASendNoRadioAnswersSaysWhatItTriedAndWhatToCheck) {
    desk.firstStartWithRecord("Harbour Master");
    desk.startRadio("receive", true);
    desk.keys("M-s");
    ASSERT_TRUE(desk.shows("Any other key starts")) << desk.screen();
    // Before it starts: which client's pack goes out, and where.
    EXPECT_TRUE(desk.shows("Harbour Master - V100001.E2M")) << desk.screen();
    EXPECT_TRUE(desk.shows("COM1 (" + desk.file("radio") + ")")) << desk.screen();
    desk.keys("Space");
    ASSERT_TRUE(desk.shows("Checking radio")) << desk.screen();
    // Five offers of about 2.2 s each.
    ASSERT_TRUE(desk.shows("TIMED OUT on response. Press any key", 20)) << desk.screen();
    const std::string screen = desk.screen();
    // The device tried (its path broken after a "/"), and the offers made.
    EXPECT_NE(screen.find("5 offers to COM1 (" + desk.dir() + "/"), std::string::npos) << screen;
    EXPECT_NE(screen.find("radio), no answer"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Check: cable and power, radio in clone mode,"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("CTS raised by the radio."), std::string::npos) << screen;
    desk.keys("Space");
    ASSERT_TRUE(waitFor([&] { return desk.screen().find("Send to Radio") == std::string::npos; }))
        << desk.screen();
    EXPECT_EQ(desk.radioStatus(), 1) << desk.radioReport();
    EXPECT_EQ(desk.exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terms, WholeTask,
                         ::testing::Values("tmux-256color", "xterm-256color", "screen"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
