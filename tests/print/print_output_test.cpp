// The print destinations: report files, FIFOs, devices, the printer ports as configured, and
// print commands with their exit status; stalls and broken pipes are failures with a reason,
// never a hang or the end of the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "link/device_config.h"
#include "print/print_output.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/virtual_print_waiter.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Bytes of every kind the report holds, and enough of them to fill any pipe.
std::string bulk(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i)
        s += "line " + std::to_string(i) + "\x0C\r\n\x81";
    return s;
}

DeviceConfig configWith(std::map<std::string, std::string> env) {
    return DeviceConfig("", [env = std::move(env)](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

// Writes `bytes` and closes; the output's answer.
bool send(PrintOutput& out, const std::string& bytes) {
    const bool written = out.write(bytes.data(), bytes.size());
    return out.close(written) && written;
}

class PrintOutputTest : public ::testing::Test {
  protected:
    ScratchDir dir{"radpack-print"};
    // Limits short enough that the tests of giving up cost little time.
    const PrintLimits quick{50ms, 100ms};
};

TEST_F(PrintOutputTest, NewReportFileIsReadableAsTheUmaskAllows) {
    const mode_t saved = umask(027);
    PrintOpenResult out = open_print_file(dir.file("Radpack.prn"));
    umask(saved);
    ASSERT_TRUE(out.ok()) << out.reason;
    EXPECT_TRUE(send(*out.output, "report\r\n"));
    struct stat st;
    ASSERT_EQ(stat(dir.file("Radpack.prn").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(fileText(dir.file("Radpack.prn")), "report\r\n");
}

TEST_F(PrintOutputTest, ExistingReportFileIsReplacedOnlyByAWholeReport) {
    const std::string name = dir.file("old.prn");
    writeFile(name, std::string_view("old"));
    {
        PrintOpenResult out = open_print_file(name);
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(out.name, name);
        ASSERT_TRUE(out.output->write("new", 3));
        EXPECT_EQ(fileText(name), "old");
        EXPECT_FALSE(out.output->close(false));  // the report was cut short
        EXPECT_EQ(fileText(name), "old");
    }
    {
        PrintOpenResult out = open_print_file(name);
        ASSERT_TRUE(out.output->write("new", 3));
    }  // never closed: abandoned
    EXPECT_EQ(fileText(name), "old");
    PrintOpenResult out = open_print_file(name);
    EXPECT_TRUE(send(*out.output, "new"));
    EXPECT_EQ(fileText(name), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(PrintOutputTest, UnusableReportFilesAreRefusedWithTheReason) {
    fs::create_directory(dir.file("sub"));
    PrintOpenResult out = open_print_file(dir.file("sub"));
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.name, dir.file("sub"));
    EXPECT_EQ(out.reason, "Is a directory");
    out = open_print_file(dir.file("missing/Radpack.prn"));
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.reason, "No such file or directory");
    EXPECT_EQ(print_failure_message("LPT2", "Broken pipe"),
              "\x03Unable to access printer \n\x03LPT2\n\x03"
              "Broken pipe");
}

// A FIFO chosen as the file is written directly; one nobody reads is given up after the limit.
TEST_F(PrintOutputTest, FifoIsWrittenDirectly) {
    const std::string fifo = dir.file("printer.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    PrintOpenResult none = open_print_file(fifo, quick);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.reason, "nobody reads this FIFO");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    const std::string bytes = bulk(300000);
    std::string got;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        for (ssize_t r; (r = read(fd, buf, sizeof buf)) > 0;)
            got.append(buf, r);
        close(fd);
    });
    PrintOpenResult out = open_print_file(fifo, PrintLimits{5s, 5s});
    ASSERT_TRUE(out.ok()) << out.reason;
    EXPECT_TRUE(send(*out.output, bytes));
    reader.join();
    EXPECT_EQ(got, bytes);
}

// The waits for a printer run on the waiter's clock, and the user's break ends them; the limits
// are as they always were.
TEST_F(PrintOutputTest, TheWaitsRunOnTheWaitersClockAndCanBeStopped) {
    const std::string fifo = dir.file("printer.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::function<PrintOpenResult(const PrintLimits&)> open;
        bool opens;  // the wait comes after the output is open
        std::string reason;
        std::int64_t ms;
    } cases[] = {
        {"a FIFO nobody reads", [&](const PrintLimits& l) { return open_print_file(fifo, l); },
         false, "nobody reads this FIFO", 30000},
        {"a command that never ends",
         [](const PrintLimits& l) { return open_print_command("LPT1", "exec sleep 1000", l); },
         true, "the print command did not finish within 60 seconds", 60000},
    };
    for (const auto& c : cases) {
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (stop ? ", stopped" : ""));
            VirtualPrintWaiter waiter;
            if (stop) waiter.stopAfter = 5;
            PrintLimits limits;
            limits.waiter = &waiter;
            const auto start = std::chrono::steady_clock::now();
            PrintOpenResult out = c.open(limits);
            if (c.opens) {
                ASSERT_TRUE(out.ok()) << out.reason;
                EXPECT_TRUE(out.output->write("report", 6));
                EXPECT_FALSE(out.output->close(true));
                EXPECT_EQ(out.output->reason(), stop ? printStoppedReason : c.reason);
                EXPECT_EQ(out.output->stopped(), stop);
            } else {
                EXPECT_FALSE(out.ok());
                EXPECT_EQ(out.reason, stop ? printStoppedReason : c.reason);
                EXPECT_EQ(out.stopped(), stop);
            }
            if (!stop) {
                EXPECT_GE(waiter.ms, c.ms);
                EXPECT_LT(waiter.ms, c.ms + 100);
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        }
    }
}

TEST_F(PrintOutputTest, AWholeReportSaysWhereItWentAndHowManyPages) {
    const std::string file = dir.file("Radpack.prn");
    PrintOpenResult out = open_print_file(file);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(send(*out.output, "page one\r\n\fpage two\r\n\f"));
    EXPECT_EQ(out.output->pages(), 2);
    EXPECT_TRUE(out.output->where().empty());
    EXPECT_EQ(print_done_message(*out.output), "\x03Report written to " + file + " (2 pages)");

    PrintOpenResult lpt = open_print_command("LPT2", "cat > /dev/null");
    ASSERT_TRUE(lpt.ok());
    EXPECT_TRUE(send(*lpt.output, "one page\r\n\f"));
    EXPECT_EQ(print_done_message(*lpt.output),
              "\x03Report sent to LPT2 (1 page)\n\x03through the command cat > /dev/null");
    EXPECT_EQ(print_stopped_message("LPT2"), "\x03Printing stopped\n\x03LPT2");
}

TEST_F(PrintOutputTest, PortsLeadWhereTheConfigurationSays) {
    dir.enter();
    const std::string file = dir.file("lpt2.out");
    const DeviceConfig config = configWith({
        {"RADPACK_LPT1", "/nonexistent/lp0"},
        {"RADPACK_LPT2", "cat > '" + file + "'"},
        {"RADPACK_LPT3", file + ".device"},  // a device path that is a file
    });
    PrintOpenResult lpt1 = open_print_port(1, config);
    EXPECT_FALSE(lpt1.ok());
    EXPECT_EQ(lpt1.name, "LPT1");
    EXPECT_EQ(lpt1.reason, "/nonexistent/lp0: No such file or directory");
    EXPECT_FALSE(fs::exists(dir.path() / "LPT1"));

    PrintOpenResult lpt2 = open_print_port(2, config);
    ASSERT_TRUE(lpt2.ok()) << lpt2.reason;
    EXPECT_EQ(lpt2.output->name(), "LPT2");
    EXPECT_TRUE(send(*lpt2.output, "\r\nreport\x0C\r\n"));
    EXPECT_EQ(fileText(file), "\r\nreport\x0C\r\n");

    EXPECT_FALSE(open_print_port(4, configWith({{"RADPACK_LPT4", "/nonexistent/lp3"}})).ok());
    EXPECT_EQ(open_print_port(5, config).reason, "no such printer port");
    EXPECT_FALSE(fs::exists(dir.path() / "LPT2"));
}

// A command's exit status decides; what it said is the reason. A command that stops reading
// breaks the pipe, which is a failure, not the end of this program.
TEST_F(PrintOutputTest, CommandExitStatusIsChecked) {
    struct Case {
        const char* command;
        std::size_t bytes;
        bool ok;
        const char* reason;
    } cases[] = {
        {"cat > /dev/null", 1000000, true, ""},
        {"cat > /dev/null; exit 1", 10, false, "the print command exited with status 1"},
        {"cat >/dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1", 10, false,
         "the print command exited with status 1: lp: The printer or class does not exist."},
        {"exit 3", 1000000, false, "the print command exited with status 3"},
        {"true", 1000000, false, "the print command did not read the whole report"},
        {"kill -9 $$", 10, false, "the print command was ended by a signal (Killed)"},
        {"/nonexistent/lp", 10, false, "the print command exited with status 127: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PrintOpenResult out = open_print_command("LPT2", c.command, PrintLimits{5s, 5s});
        ASSERT_TRUE(out.ok()) << out.reason;
        EXPECT_EQ(send(*out.output, bulk(c.bytes)), c.ok);
        EXPECT_TRUE(out.output->reason().starts_with(c.reason)) << out.output->reason();
    }
}

// A report cut short never reaches the printer: the command is stopped before it sees the end
// of its input, with whatever it started.
TEST_F(PrintOutputTest, CommandIsStoppedWhenTheReportIsCutShort) {
    const std::string file = dir.file("job");
    PrintOpenResult out =
        open_print_command("LPT1", "data=$(cat); printf %s \"$data\" > '" + file + "'");
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE(out.output->write("half a report", 13));
    EXPECT_FALSE(out.output->close(false));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(file));
}

// A destination that takes nothing gives up after the real limits, counted in virtual time, and
// says so; so does a command that takes nothing, and one that does not end.
TEST_F(PrintOutputTest, StallsGiveUpAfterTheLimit) {
    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    close(slave);  // the printer port opens it again, and nobody reads the other end
    const std::string big = bulk(4000000);
    const struct {
        const char* what;
        std::function<PrintOpenResult(const PrintLimits&)> open;
        std::string report;
        std::string reason;
        std::int64_t ms;
    } cases[] = {
        {"a device nobody reads",
         [&](const PrintLimits& l) {
             return open_print_port(3, configWith({{"RADPACK_LPT3", name}}), l);
         },
         big, "no data taken for 30 seconds; is the printer on and ready?", 30000},
        {"a command that takes nothing",
         [](const PrintLimits& l) { return open_print_command("LPT1", "exec sleep 1000", l); }, big,
         "the print command took no data for 30 seconds", 30000},
        {"a command that takes the report and does not end",
         [](const PrintLimits& l) {
             return open_print_command("LPT1", "cat > /dev/null; exec sleep 1000", l);
         },
         "report", "the print command did not finish within 60 seconds", 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualPrintWaiter waiter;
        PrintLimits limits;
        limits.waiter = &waiter;
        PrintOpenResult out = c.open(limits);
        ASSERT_TRUE(out.ok()) << out.reason;
        EXPECT_FALSE(send(*out.output, c.report));
        EXPECT_EQ(out.output->reason(), c.reason);
        // Bytes the kernel still moves now and then start the count again, so only its least
        // is certain.
        EXPECT_GE(waiter.ms, c.ms);
    }
    close(master);
}

// Signals that interrupt the writes (a terminal resize) lose nothing.
TEST_F(PrintOutputTest, InterruptedWritesGoOn) {
    struct sigaction action {
    }, saved{};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: every blocked call sees EINTR
    sigaction(SIGALRM, &action, &saved);
    itimerval every{{0, 500}, {0, 500}}, off{};
    setitimer(ITIMER_REAL, &every, nullptr);

    const std::string file = dir.file("slow.out");
    const std::string bytes = bulk(2000000);
    PrintOpenResult out = open_print_command("LPT1", "cat > '" + file + "'", PrintLimits{10s, 10s});
    ASSERT_TRUE(out.ok());
    const bool ok = send(*out.output, bytes);
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &saved, nullptr);
    EXPECT_TRUE(ok) << out.output->reason();
    EXPECT_EQ(fileText(file), bytes);
}

TEST(PrintDestination, OutsideTheRangeIsPrintToFile) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {-1, 0}, {255, 0}};
    for (const auto& [setting, destination] : cases)
        EXPECT_EQ(print_destination(setting), destination) << setting;
}

}  // namespace
