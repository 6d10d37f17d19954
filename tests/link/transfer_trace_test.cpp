// The trace of a transfer against the radio simulator: what it records when the radio fails
// (in virtual time), how it reads back and is told, and where it is written.
#include "link/transfer_trace.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "link/clone_session.h"
#include "link/poll_waiter.h"
#include "link_fixture.h"
#include "tools/radpack_tool/trace_description.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Runs whole transfers against a simulated radio with chosen faults and checks the trace they
// leave. transfer() gives the simulator's clock to both the session and the trace, so limits run
// in virtual time; the session feeds the trace and finishes it, which writes the file. readBack()
// parses that file and describeTrace() turns the result into text for a reader. Other tests drive
// a TransferTrace by hand to check the file format, the clearing of old files and failed writes.
// Each test works in a temporary folder of its own, removed in TearDown().
class TraceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp() replaces the X's in place, so it needs a writable string, and dir is taken
        // from it only afterwards.
        std::string templ = (fs::temp_directory_path() / "traceXXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override {
        // The session was built on the radio's device and clock, so it goes before the radio.
        session.reset();
        radio.reset();
        fs::remove_all(dir);
    }

    // A transfer with a radio with these faults, traced into dir/traces; its end state.
    ushort transfer(bool sending, radiosim::Faults faults) {
        // The simulator takes the opposite part: it receives when the session sends.
        radio = SimulatedRadio::serving(sending ? radiosim::Role::receive : radiosim::Role::send,
                                        kFirst38, kSecond97, faults);
        trace = std::make_unique<TransferTrace>(radio->clock, sending,
                                                "COM1 " + radio->device().path, "V100012");
        // The traces folder does not exist yet; writing the trace has to create it.
        trace->writeToDirectory((dir / "traces").string());
        std::copy(kFirst38.begin(), kFirst38.end(), first.begin());
        std::copy(kSecond97.begin(), kSecond97.end(), second.begin());
        // A receive starts with lengths of 0, since the radio announces how much will come; a send
        // passes the 38 and 97 bytes to be sent.
        session = std::make_unique<CloneSession>(
            '1', first.data(), second.data(), sending ? 38 : 0, sending ? 97 : 0, radio->device(),
            sending, display, waiter, radio->clock, userBreak(), trace.get());
        // Real time, unlike the trace's own: it shows whether a limit was really waited out.
        const auto start = std::chrono::steady_clock::now();
        // A send takes two onDefault() calls to run to its end, a receive only one.
        if (sending) session->onDefault();
        session->onDefault();
        realSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return session->state();
    }

    // The trace as written and read back.
    TraceFile readBack() {
        // The session must have finished the trace by itself; nothing here calls finish().
        EXPECT_TRUE(trace->finished());
        EXPECT_EQ(trace->problem(), "");
        TraceFile file;
        // readTraceFile() returns an empty string on success and otherwise the problem, which the
        // failed check then prints.
        EXPECT_EQ(readTraceFile(trace->path(), file), "");
        return file;
    }

    fs::path dir;
    // Both buffers have the full image size, although the transfers here use only 38 and 97 bytes
    // of them.
    std::vector<uchar> first = std::vector<uchar>(kFirstImageSize);
    std::vector<uchar> second = std::vector<uchar>(kSecondImageSize);
    RecordingDisplay display;
    PollWaiter waiter;
    std::unique_ptr<SimulatedRadio> radio;
    std::unique_ptr<TransferTrace> trace;
    // Holds a plain pointer to the trace. Declared after it, the session is also destroyed before
    // it.
    std::unique_ptr<CloneSession> session;
    double realSeconds = 0;
};

TEST_F(TraceTest, ASendToARadioThatFallsSilentShowsWhereItStopped) {
    // Answers count from the header as 0: the header, d 1 and d 2 are answered, and d 3 is the
    // first to meet silence.
    ASSERT_EQ(transfer(true, {.silentFrom = 3}), csTimedOut);
    EXPECT_LT(realSeconds, 2.0) << "the limit ran in real time";
    const std::string text = trace->text();
    EXPECT_THAT(text, HasSubstr("transfer: send\n"));
    EXPECT_THAT(text, HasSubstr("device: COM1 " + radio->device().path + "\n"));
    EXPECT_THAT(text, HasSubstr("record: V100012\n"));
    EXPECT_THAT(text, HasSubstr(" event header offered (1 of 5)\n"));
    // 0x87 is 135, the 38 and 97 bytes of the two images together.
    EXPECT_THAT(text, HasSubstr(" out   68 02 31 02 87 00 00 00 00 00 00 00 00 00 00 00 00\n"));
    EXPECT_THAT(text, HasSubstr(" in    61\n"));
    EXPECT_THAT(text, HasSubstr(" event packet d 2 acknowledged\n"));
    // The third packet of the first image: 38 bytes are 16 + 16 + 6, so it carries the last six,
    // 0x21 to 0x26, and is filled up to 16 with FF.
    EXPECT_THAT(text, HasSubstr(" out   64 21 22 23 24 25 26 FF FF FF FF FF FF FF FF FF FF\n"));
    EXPECT_THAT(text, HasSubstr(" event time-out: no byte within 40 ticks\n"));
    EXPECT_THAT(text, HasSubstr(" end   TIMED OUT on response. Press any key\n"));

    const TraceFile file = readBack();
    EXPECT_TRUE(file.sending);
    ASSERT_GE(file.records.size(), 2u);
    // The time-out comes more than 40 ticks after the last packet went out, in virtual time.
    const TraceRecord& last = file.records.back();
    const TraceRecord& lastOut =
        *std::find_if(file.records.rbegin(), file.records.rend(),
                      [](const TraceRecord& r) { return r.kind == TraceRecord::out; });
    // The clock counts whole ticks, so the wait ends somewhat past the 40-tick mark; the upper
    // bound allows less than two ticks more.
    EXPECT_GT(last.ms - lastOut.ms, 40 * 1000 / kTicksPerSecond);
    EXPECT_LT(last.ms - lastOut.ms, 42 * 1000 / kTicksPerSecond);

    const std::string told = describeTrace(file);
    EXPECT_THAT(told, HasSubstr("Send to the radio on COM1 " + radio->device().path));
    EXPECT_THAT(told, HasSubstr("header  offer 1 of 5"));
    EXPECT_THAT(told, HasSubstr("radio: a, accepted\n"));
    EXPECT_THAT(told, ::testing::ContainsRegex("d 3 +radio: nothing \\(time-out\\)\n"));
    // The $ ties the match to the end of the text: nothing may follow the line about the last
    // packet.
    EXPECT_THAT(told, ::testing::ContainsRegex(
                          "Stopped at [0-9]+ ms: TIMED OUT on response. Press any key\n"
                          "  last packet acknowledged: d 2\n$"));
}

TEST_F(TraceTest, FiveOffersToASilentRadioAreFiveLines) {
    // With silence from answer 0 on, not even the header is accepted, so the session uses up all
    // its offers.
    ASSERT_EQ(transfer(true, {.silentFrom = 0}), csTimedOut);
    const std::string told = describeTrace(readBack());
    // Only offers 1 to 4 are followed by "offered again"; after the fifth the line must end
    // directly.
    for (int offer = 1; offer <= 5; ++offer)
        EXPECT_THAT(told, ::testing::ContainsRegex("header  offer " + std::to_string(offer) +
                                                   " of 5 +radio: nothing \\(time-out\\)" +
                                                   (offer < 5 ? "; offered again" : "") + "\n"));
    EXPECT_THAT(told, HasSubstr("last packet acknowledged: none\n"));
}

TEST_F(TraceTest, AReceiveCutShortShowsThePacketAndTheTimeOut) {
    // Three stray bytes come before the header, then packet d 2 stops after 10 bytes, so the trace
    // has to show both the noise and the break.
    ASSERT_EQ(transfer(false, {.stray = 3, .cutPacket = 2, .cutAfter = 10}), csTimedOut);
    const std::string told = describeTrace(readBack());
    EXPECT_THAT(told, HasSubstr("Receive from the radio"));
    EXPECT_THAT(told,
                ::testing::ContainsRegex("stray +3 bytes before the header +answer: ignored\n"));
    // The 135 bytes announced are again 38 + 97.
    EXPECT_THAT(told,
                ::testing::ContainsRegex("header +version 0x02, 135 bytes announced +answer: a\n"));
    EXPECT_THAT(told, ::testing::ContainsRegex("d 1 +answer: a\n"));
    EXPECT_THAT(told, ::testing::ContainsRegex(
                          "d 2 +cut off after 10 of 16 bytes +answer: none \\(time-out\\)\n"));
    EXPECT_THAT(told, HasSubstr("last packet received whole: d 1\n"));
}

TEST_F(TraceTest, EveryRecordReadsBackAsWritten) {
    VirtualClock clock;
    TransferTrace written(clock, false, "/dev/ttyUSB0", "pack name with / and spaces.E2M");
    // Each event with the two numbers noted for it; one that is not used is 0 and must read back
    // as 0. The values include 0x00, 0xFF and packet letters, which a text format could easily
    // lose.
    const std::pair<TraceEvent, std::pair<int, int>> events[] = {
        {TraceEvent::headerOffered, {3, 5}},
        {TraceEvent::headerAccepted, {0, 0}},
        {TraceEvent::headerRefused, {0, 0}},
        {TraceEvent::unexpectedAnswer, {0x00, 0}},
        {TraceEvent::retry, {2, 0}},
        {TraceEvent::timedOut, {0, 0}},
        {TraceEvent::sendTimedOut, {0, 0}},
        {TraceEvent::packetAcknowledged, {'f', 381}},
        {TraceEvent::packetReceived, {'d', 1}},
        {TraceEvent::headerReceived, {0xFF, 7125}},
        {TraceEvent::otherVersion, {'2', 0}},
        {TraceEvent::imageFull, {'d', 0}},
        {TraceEvent::aborted, {0, 0}},
        {TraceEvent::overflow, {0, 0}},
        {TraceEvent::complete, {0, 0}},
    };
    const uchar packet[] = {'d', 0x00, 0xFF, 0x7F};
    written.sent(packet, 2);
    written.sent(packet + 2, 2);  // one record with the bytes before it
    // Moves the virtual clock on by 7 ms. The clock itself starts at a very large value, so the 7
    // expected below shows that records are timed from the start of the trace.
    clock.sleep(7);
    written.received(0x61);
    for (const auto& [what, ab] : events)
        written.note(what, ab.first, ab.second);
    // This form of note() carries a text instead of two numbers.
    written.note(TraceEvent::portProblem, "COM1: the serial device was removed (/dev/ttyUSB0)");
    // Names the file itself, where writeToDirectory() leaves the choice of name to the trace.
    written.writeTo((dir / "t").string());
    ASSERT_TRUE(written.finish("UNRECOGNIZED response from radio"));
    // The second call returns true but adds nothing: the last record checked below still has the
    // first text.
    EXPECT_TRUE(written.finish("again")) << "written once, and not again";

    TraceFile file;
    ASSERT_EQ(readTraceFile((dir / "t").string(), file), "");
    EXPECT_FALSE(file.sending);
    EXPECT_EQ(file.device, "/dev/ttyUSB0");
    EXPECT_EQ(file.record, "pack name with / and spaces.E2M");
    // One record for the four bytes sent, one for the byte received, the 15 events, the port
    // problem and the end: 19.
    ASSERT_EQ(file.records.size(), 2 + std::size(events) + 2);
    EXPECT_EQ(file.records[0].kind, TraceRecord::out);
    EXPECT_EQ(file.records[0].bytes, std::vector<uchar>(packet, packet + 4));
    EXPECT_EQ(file.records[1].kind, TraceRecord::in);
    EXPECT_EQ(file.records[1].ms, 7);
    for (std::size_t i = 0; i < std::size(events); ++i) {
        // The first two records are the bytes out and in, so event i is record 2 + i.
        const TraceRecord& r = file.records[2 + i];
        SCOPED_TRACE(r.text);
        EXPECT_EQ(r.kind, TraceRecord::event);
        EXPECT_EQ(r.what, events[i].first);
        EXPECT_EQ(r.a, events[i].second.first);
        EXPECT_EQ(r.b, events[i].second.second);
    }
    EXPECT_EQ(file.records[2 + std::size(events)].text,
              "COM1: the serial device was removed (/dev/ttyUSB0)");
    EXPECT_EQ(file.records.back().kind, TraceRecord::end);
    EXPECT_EQ(file.records.back().text, "UNRECOGNIZED response from radio");
}

TEST_F(TraceTest, TheNewestTwentyAreKeptAndOthersFilesLeftAlone) {
    const fs::path traces = dir / "traces";
    fs::create_directories(traces);
    // 21 old traces whose names differ only in the seconds, 00 to 20, so that sorting by name is
    // sorting by age.
    for (int i = 0; i < 21; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "20200101-0000%02d-000-send.trace", i);
        std::ofstream(traces / name) << "old";
    }
    std::ofstream(traces / "notes.txt") << "mine";
    // It has the ending of a trace but is a folder, so it must be neither counted nor removed.
    fs::create_directory(traces / "20200101-000000-000-kept-folder.trace");

    VirtualClock clock;
    TransferTrace trace(clock, true, "COM1 /dev/ttyS0", "V100012");
    trace.writeToDirectory(traces.string());
    ASSERT_TRUE(trace.finish("Transfer SUCCESSFUL - press any key")) << trace.problem();
    EXPECT_EQ(fs::path(trace.path()).parent_path(), traces);
    EXPECT_THAT(fs::path(trace.path()).filename().string(),
                ::testing::MatchesRegex("[0-9]{8}-[0-9]{6}-[0-9]{3}-send-V100012\\.trace"));

    int count = 0;
    for (const auto& e : fs::directory_iterator(traces))
        count += e.is_regular_file() && e.path().extension() == ".trace";
    // 21 old files and the new one make 22; keeping 20 removes the two oldest, 000000 and 000001,
    // and 000002 is the first to stay.
    EXPECT_EQ(count, kTracesKept);
    EXPECT_FALSE(fs::exists(traces / "20200101-000000-000-send.trace"));
    EXPECT_FALSE(fs::exists(traces / "20200101-000001-000-send.trace"));
    EXPECT_TRUE(fs::exists(traces / "20200101-000002-000-send.trace"));
    EXPECT_TRUE(fs::exists(trace.path()));
    EXPECT_TRUE(fs::exists(traces / "notes.txt"));
    EXPECT_TRUE(fs::is_directory(traces / "20200101-000000-000-kept-folder.trace"));

    // A second trace in the same millisecond gets a name of its own.
    TransferTrace again(clock, true, "COM1 /dev/ttyS0", "V100012");
    again.writeToDirectory(traces.string());
    ASSERT_TRUE(again.finish("Transfer SUCCESSFUL - press any key"));
    EXPECT_NE(again.path(), trace.path());
}

TEST_F(TraceTest, AFolderThatCannotBeWrittenLeavesTheTransferAsItWas) {
    // A plain file in the middle of the path makes creating the folders below it fail with "Not a
    // directory", whatever rights the user has.
    std::ofstream(dir / "state") << "a file where the folder should be";
    radio = SimulatedRadio::serving(radiosim::Role::receive, {}, {}, {});
    TransferTrace failing(radio->clock, true, "COM1", "");
    failing.writeToDirectory((dir / "state/radpack/traces").string());
    // A session of its own instead of transfer(), because this trace must point at the blocked
    // path. It is declared after the trace and so destroyed first.
    CloneSession s('1', first.data(), second.data(), 38, 97, radio->device(), true, display, waiter,
                   radio->clock, userBreak(), &failing);
    s.onDefault();
    s.onDefault();
    // The transfer ends as complete and shows its success message; the failed write appears only
    // in the trace's own problem().
    EXPECT_EQ(s.state(), csComplete);
    EXPECT_EQ(display.statuses.back(), kSuccess);
    EXPECT_TRUE(failing.finished());
    // finished() is true although no file exists, so an empty path() is what tells that nothing
    // was written.
    EXPECT_EQ(failing.path(), "");
    EXPECT_THAT(failing.problem(), HasSubstr("the trace could not be written (Not a directory): " +
                                             (dir / "state/radpack/traces").string()));
}

TEST(TraceDirectory, FollowsTheStateHome) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    // Copied, because setenv() and unsetenv() may invalidate what getenv() returned. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string state = savedState ? savedState : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(traceDirectory(), "/var/state/radpack/traces");
    ::setenv("XDG_STATE_HOME", "relative", 1);  // ignored, as the base directory rules say
    ::setenv("HOME", "/home/tech", 1);
    EXPECT_EQ(traceDirectory(), "/home/tech/.local/state/radpack/traces");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(traceDirectory(), "/home/tech/.local/state/radpack/traces");
    ::unsetenv("HOME");
    // With neither variable there is no place for traces, which is told by an empty string.
    EXPECT_EQ(traceDirectory(), "");
    // Both variables are unset at this point, so one that was missing at the start rightly stays
    // missing. The checks above are EXPECTs, so a failed one does not skip this step.
    if (savedState) ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
