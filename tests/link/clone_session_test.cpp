// The clone transfer against the radio simulator over a pseudo-terminal: what goes over the
// line, which end state each kind of radio leads to, and that every transfer ends within its
// time limits with the port released. The limits run in virtual time (the radio's clock), but
// for one short one on the real clock.
#include "link/clone_session.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "core/clock.h"
#include "core/commands.h"
#include "core/system_error.h"
#include "link/poll_waiter.h"
#include "link_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using radiosim::Outcome;

const char kChecking[] = "Checking radio";
const char kTransferring[] = "Transferring : Ctrl-Break to Abort";

std::vector<uchar> operator+(std::vector<uchar> a, const std::vector<uchar>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uchar> filler(int n) {
    return std::vector<uchar>(n, 0xFF);
}

class CloneTest : public ::testing::Test {
  protected:
    void SetUp() override { descriptors = openDescriptors(); }
    void TearDown() override {
        session.reset();
        radio.reset();
        EXPECT_EQ(openDescriptors(), descriptors) << "the port or the line was not released";
    }

    // radpack sends the two images to a radio with these faults; returns the end state.
    ushort send(const std::vector<uchar>& first, const std::vector<uchar>& second,
                radiosim::Faults faults = {}) {
        startRadio(radiosim::Role::receive, {}, {}, faults);
        std::copy(first.begin(), first.end(), firstImage.begin());
        std::copy(second.begin(), second.end(), secondImage.begin());
        open(true, static_cast<short>(first.size()), static_cast<short>(second.size()));
        EXPECT_EQ(session->onDefault(), 0);  // the first paint arms it
        EXPECT_EQ(session->state(), csSendArmed);
        return run();
    }

    // radpack receives from a radio that sends these images with these faults.
    ushort receive(const std::vector<uchar>& first, const std::vector<uchar>& second,
                   radiosim::Faults faults = {}) {
        startRadio(radiosim::Role::send, first, second, faults);
        open(false, 0, 0);
        return run();
    }

    void startRadio(radiosim::Role role, std::vector<uchar> first, std::vector<uchar> second,
                    radiosim::Faults faults) {
        radio = SimulatedRadio::serving(role, std::move(first), std::move(second), faults);
    }

    void open(bool sending, short firstCount, short secondCount) {
        session = std::make_unique<CloneSession>(
            '1', firstImage.data(), secondImage.data(), firstCount, secondCount, radio->device(),
            sending, display, waiter, realTime ? biosTickSource() : radio->clock, *breaks);
        ASSERT_EQ(session->port().status(), 0) << session->port().problem();
    }

    // Any key (or the first paint of a receive): the transfer, timed on its clock.
    ushort run() {
        const double virtualStart = radio->clock.seconds();
        const auto start = Clock::now();
        EXPECT_EQ(session->onDefault(), 0);
        seconds = realTime ? std::chrono::duration<double>(Clock::now() - start).count()
                           : radio->clock.seconds() - virtualStart;
        return session->state();
    }

    // What the radio saw, once radpack has closed the port.
    radiosim::Report radioReport() {
        session->onDefault();  // the key that closes the dialog
        session.reset();
        return radio->report();
    }

    int descriptors = 0;
    // Exactly the sizes radpack allocates, so that a write past them shows under the sanitizer.
    std::vector<uchar> firstImage = std::vector<uchar>(kFirstImageSize);
    std::vector<uchar> secondImage = std::vector<uchar>(kSecondImageSize);
    RecordingDisplay display;
    PollWaiter waiter;
    std::unique_ptr<SimulatedRadio> radio;
    std::unique_ptr<CloneSession> session;
    bool realTime = false;  // the limits on the program's own clock
    double seconds = 0;
    BreakSource* breaks = &userBreak();
};

// A break that comes when the engine asks for the `at`th time.
class BreakAt : public BreakSource {
  public:
    explicit BreakAt(int at) : at_(at) {}
    bool take() override { return ++takes == at_; }
    void clear() override { ++clears; }
    int takes = 0;
    int clears = 0;

  private:
    int at_;
};

TEST_F(CloneTest, SendsA135BytePackAsHeaderThreeDAndSevenFPacketsAndC) {
    ASSERT_EQ(send(kFirst38, kSecond97), csComplete);
    EXPECT_EQ(session->total(), 135);
    EXPECT_EQ(display.statuses, (std::vector<std::string>{kChecking, kTransferring, kSuccess}));
    EXPECT_EQ(display.progress, (std::vector<int>{16, 32, 38, 54, 70, 86, 102, 118, 134, 135}));
    EXPECT_EQ(session->onCancel(), cmOK);  // Esc after success closes with OK too
    EXPECT_EQ(session->onDefault(), cmOK);

    const radiosim::Report r = radioReport();
    EXPECT_EQ(r.outcome, Outcome::complete) << r.text;
    ASSERT_EQ(r.received.size(), 17u * 11 + 1);
    const auto packet = [&](int n) {
        return std::vector<uchar>(r.received.begin() + 17 * n, r.received.begin() + 17 * n + 17);
    };
    // Header: byte 1 from the first image, version "1", 135 / 100 + 1, 135 little-endian.
    EXPECT_EQ(packet(0), hexBytes("68 02 31 02 87 00 00 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(packet(1), hexBytes("64 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10"));
    EXPECT_EQ(packet(3), hexBytes("64 21 22 23 24 25 26 FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(packet(4), hexBytes("66 80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F"));
    EXPECT_EQ(packet(10), hexBytes("66 E0 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(r.received.back(), 0x63);
    EXPECT_EQ(r.first, kFirst38 + filler(10));
    EXPECT_EQ(r.second, kSecond97 + filler(15));
}

TEST_F(CloneTest, RadioSideOfTheHeaderDecidesTheSend) {
    struct Case {
        const char* what;
        radiosim::Faults faults;
        ushort state;
        const char* text;
        int offers;
        ushort close;
    };
    const Case cases[] = {
        {"four wrong answers, then a", {.wrongHeader = 4}, csComplete, kSuccess, 5, cmOK},
        {"five wrong answers", {.wrongHeader = 5}, '?', kUnrecognized, 5, cmCancel},
        {"five 0x00 answers",
         {.wrongHeader = 5, .wrongByte = 0},
         csIdle,
         kUnrecognized,
         5,
         cmCancel},
        {"i", {.incompatible = true}, csIncompatible, kIncompatible, 1, cmCancel},
        // c is the sender's own closing byte, never the radio's success.
        {"five c answers",
         {.wrongHeader = 5, .wrongByte = 'c'},
         kCloneAnsweredComplete,
         kUnrecognized,
         5,
         cmCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display = {};
        EXPECT_EQ(send(kFirst38, kSecond97, c.faults), c.state);
        EXPECT_EQ(display.statuses.back(), c.text);
        EXPECT_EQ(session->onDefault(), c.close);
        const radiosim::Report r = radioReport();
        EXPECT_EQ(r.headerOffers, c.offers);
        EXPECT_EQ(r.firstPackets, c.state == csComplete ? 3 : 0);
    }
}

TEST_F(CloneTest, AnUnexpectedAnswerToADataPacketEndsTheSendUnrecognized) {
    const struct {
        int packet;
        uchar answer;
        ushort state;
    } cases[] = {{2, 0x00, csIdle}, {3, 'c', kCloneAnsweredComplete}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        display = {};
        EXPECT_EQ(send(kFirst38, kSecond97, {.wrongData = c.packet, .wrongByte = c.answer}),
                  c.state);
        EXPECT_EQ(display.statuses.back(), kUnrecognized);
        EXPECT_EQ(session->onDefault(), cmCancel);
        const radiosim::Report r = radioReport();
        EXPECT_EQ(r.firstPackets, c.packet);  // never repeated, never followed by c
        EXPECT_EQ(r.received.size(), 17u * (c.packet + 1));
    }
}

TEST_F(CloneTest, ASilentRadioEndsTheSendTimedOutAfterFiveOffers) {
    EXPECT_EQ(send(kFirst38, kSecond97, {.silentFrom = 0}), csTimedOut);
    EXPECT_EQ(display.statuses.back(), kTimedOut);
    // Five waits of more than 40 ticks each.
    EXPECT_GT(seconds, 5 * 40 / kTicksPerSecond);
    EXPECT_LT(seconds, (5 * 41 + 1) / kTicksPerSecond);
    EXPECT_EQ(session->headerOffers(), 5);
    EXPECT_EQ(timeout_hint(*session).tried,
              "5 offers to COM1 (" + radio->device().path + "), no answer");
    EXPECT_EQ(timeout_hint(*session).check,
              "Check: cable and power, radio in clone mode, CTS raised by the radio.");
    EXPECT_EQ(radioReport().headerOffers, 5);
}

TEST_F(CloneTest, ALineClosedDuringTheSendEndsAtOnceAsRemovedAndReleasesThePort) {
    EXPECT_EQ(send(kFirst38, kSecond97, {.closeAt = 3}), kCloneDeviceRemoved);
    EXPECT_EQ(display.statuses.back(), kRemoved);
    // No answer is waited for once the device has gone.
    EXPECT_LT(seconds, 40.0 / kTicksPerSecond);
    EXPECT_EQ(radioReport().outcome, Outcome::lineClosed);
}

TEST_F(CloneTest, EscBeforeTheSendStartsShowsAbortedWithoutTouchingTheLine) {
    radio = std::make_unique<SimulatedRadio>();  // a line without a radio: nothing answers
    open(true, 38, 97);
    EXPECT_EQ(session->onDefault(), 0);
    EXPECT_EQ(session->onCancel(), 0);
    EXPECT_EQ(display.statuses, std::vector<std::string>{kAborted});
    EXPECT_EQ(session->state(), csIdle);
    EXPECT_EQ(session->onDefault(), cmCancel);
    session.reset();
    uchar byte;
    EXPECT_LE(::read(radio->line().fd(), &byte, 1), 0) << "a byte went out";
}

TEST_F(CloneTest, ReceivesAPackPastStrayBytes) {
    ASSERT_EQ(receive(kFirst38, kSecond97, {.stray = 5}), csComplete);
    short first, second;
    session->get_counts(first, second);
    EXPECT_EQ(first, 48);
    EXPECT_EQ(second, 112);
    EXPECT_EQ(std::vector<uchar>(firstImage.begin(), firstImage.begin() + 48),
              kFirst38 + filler(10));
    EXPECT_EQ(std::vector<uchar>(secondImage.begin(), secondImage.begin() + 112),
              kSecond97 + filler(15));
    EXPECT_EQ(display.version, 2);  // header byte 3: 135 / 100 + 1
    EXPECT_EQ(display.total, 135);
    EXPECT_EQ(display.statuses, (std::vector<std::string>{kTransferring, kSuccess}));
    EXPECT_EQ(display.progress.back(), 160);
    EXPECT_EQ(session->onDefault(), cmOK);
    const radiosim::Report r = radioReport();
    EXPECT_EQ(r.outcome, Outcome::complete) << r.text;
    EXPECT_EQ(r.received, std::vector<uchar>(11, 'a'));
}

TEST_F(CloneTest, AHeaderOfAnotherVersionIsAnsweredWithI) {
    EXPECT_EQ(receive(kFirst38, kSecond97, {.version = '2'}), csIncompatible);
    EXPECT_EQ(display.statuses.back(), kIncompatible);
    EXPECT_EQ(radioReport().received, std::vector<uchar>{'i'});
}

TEST_F(CloneTest, AHeaderFollowedByCIsASuccessfulEmptyReceive) {
    EXPECT_EQ(receive({}, {}), csComplete);
    short first = -1, second = -1;
    session->get_counts(first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(radioReport().received, std::vector<uchar>{'a'});
}

TEST_F(CloneTest, APacketCutAfterTenBytesTimesOutAfterFortyTicks) {
    realTime = true;  // the one limit taken on the program's clock
    EXPECT_EQ(receive(kFirst38, kSecond97, {.cutPacket = 1, .cutAfter = 10}), csTimedOut);
    EXPECT_EQ(display.statuses.back(), kTimedOut);
    EXPECT_GT(seconds, 40 / kTicksPerSecond);
    EXPECT_LT(seconds, 44 / kTicksPerSecond);
    // What arrived before the cut stays stored.
    EXPECT_EQ(std::vector<uchar>(firstImage.begin(), firstImage.begin() + 10), counting(10, 1));
}

TEST_F(CloneTest, MorePacketsThanAnImageHoldsEndUnrecognizedWithoutOverrun) {
    struct Case {
        char type;
        short first, second;
    };
    for (const Case c : {Case{'d', kFirstImageSize, 0}, Case{'f', 48, kSecondImageSize}}) {
        SCOPED_TRACE(c.type);
        display = {};
        EXPECT_EQ(receive(kFirst38, kSecond97, {.overflow = c.type}), c.type);
        EXPECT_EQ(display.statuses.back(), kUnrecognized);
        short first, second;
        session->get_counts(first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(radioReport().outcome, Outcome::programStopped);
    }
}

TEST_F(CloneTest, ARadioRepeatingAForEverEndsTheReceiveUnrecognized) {
    radio = std::make_unique<SimulatedRadio>();
    std::vector<uchar> bytes = hexBytes("68 00 31 02 87 00");
    bytes.resize(17);
    bytes.resize(17 + 600, 'a');
    open(false, 0, 0);
    // Now that radpack has the line set up and drained, nothing of it is thrown away.
    ASSERT_EQ(::write(radio->line().fd(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(run(), kAnswerAccept);
    EXPECT_EQ(display.statuses.back(), kUnrecognized);
    EXPECT_EQ(seconds, 0) << "it waited for a byte that did not come";
}

TEST_F(CloneTest, ARadioThatNeverSendsEndsTheReceiveTimedOutAfterAbout11Seconds) {
    EXPECT_EQ(receive({}, {}, {.silentFrom = 0}), csTimedOut);
    EXPECT_EQ(display.statuses.back(), kTimedOut);
    // More than 200 ticks, checked after each byte wait of 41.
    EXPECT_GT(seconds, 200 / kTicksPerSecond);
    EXPECT_LT(seconds, (5 * 41 + 1) / kTicksPerSecond);
}

TEST_F(CloneTest, ALineClosedDuringTheReceiveEndsAtOnceAsRemoved) {
    EXPECT_EQ(receive(kFirst38, kSecond97, {.closeAt = 2}), kCloneDeviceRemoved);
    EXPECT_EQ(display.statuses.back(), kRemoved);
    EXPECT_LT(seconds, 40.0 / kTicksPerSecond);
}

TEST_F(CloneTest, CtrlBreakWhileWaitingAbortsAtOnceAndTheNextKeysClose) {
    TSystemError::installBreakHandler();
    radio = std::make_unique<SimulatedRadio>();  // nothing comes
    open(false, 0, 0);
    // The waiter holds SIGINT back until the transfer waits, as it does for a user's Ctrl-C
    // that comes a moment too early.
    pthread_kill(pthread_self(), SIGINT);
    EXPECT_EQ(run(), csAborted);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(display.statuses.back(), kAborted);
    EXPECT_EQ(session->onDefault(), 0);  // to idle
    EXPECT_EQ(session->onDefault(), cmCancel);
}

// The engine hears of a break through the source it is given, not the framework's flag.
TEST_F(CloneTest, ABreakFromItsSourceAbortsTheSendPartWay) {
    BreakAt at(3);
    breaks = &at;
    TSystemError::ctrlBreakHit = 0;
    EXPECT_EQ(send(kFirst38, kSecond97, {.silentFrom = 2}), csAborted);
    EXPECT_EQ(display.statuses.back(), kAborted);
    EXPECT_GT(session->progress(), 0);
    EXPECT_EQ(at.clears, 1);  // a break from before the transfer is forgotten as it begins
    EXPECT_EQ(TSystemError::ctrlBreakHit, 0);
}

TEST_F(CloneTest, AnAbsentCom2EndsTheSendTimedOutQuickly) {
    VirtualClock clock;
    clock.fallSilent();
    CloneSession absent('1', firstImage.data(), secondImage.data(), 38, 97,
                        {"/dev/no-such-serial-port", "COM2"}, true, display, waiter, clock,
                        userBreak());
    EXPECT_EQ(absent.port().status(), -1);
    EXPECT_EQ(absent.port().problem(),
              "COM2: /dev/no-such-serial-port is not installed (no such file)");
    absent.onDefault();
    absent.onDefault();
    EXPECT_EQ(absent.state(), csTimedOut);
    // Each of the five offers fails on its first byte after more than 2 ticks.
    EXPECT_GT(clock.seconds(), 5 * 2 / kTicksPerSecond);
    EXPECT_LT(clock.seconds(), 5 * 4 / kTicksPerSecond);
    EXPECT_EQ(timeout_hint(absent).tried, "5 offers to COM2 (/dev/no-such-serial-port), not sent");
}

TEST_F(CloneTest, OnlyATimeOutHasAHint) {
    EXPECT_EQ(send(kFirst38, kSecond97), csComplete);
    EXPECT_EQ(timeout_hint(*session).tried, "");
    radioReport();
    EXPECT_EQ(send(kFirst38, kSecond97, {.incompatible = true}), csIncompatible);
    EXPECT_EQ(timeout_hint(*session).tried, "");
    radioReport();
}

TEST(CloneTexts, EveryStateHasItsText) {
    const std::pair<ushort, const char*> cases[] = {
        {csSendReady, "ESC to abort. Any other key starts"},
        {csSendArmed, "ESC to abort. Any other key starts"},
        {csWaitRadio, "Waiting for radio data"},
        {csChecking, kChecking},
        {csTransferring, kTransferring},
        {csComplete, kSuccess},
        {csIncompatible, kIncompatible},
        {csAborted, kAborted},
        {csTimedOut, kTimedOut},
        {csIdle, kUnrecognized},
        {0x3F, kUnrecognized},
        {kSerialOverflow, kUnrecognized},
    };
    for (const auto& [state, text] : cases)
        EXPECT_STREQ(cloneStatusText(state), text) << state;
}

TEST(CloneProgressBar, FillsOneCellForEachWholeShareOfTheTotal) {
    const struct {
        int progress, total, cells;
    } cases[] = {
        // Every packet of the 38 + 97-byte send: 135 / 44 = 3 bytes a cell.
        {16, 135, 5},
        {32, 135, 10},
        {38, 135, 12},
        {54, 135, 18},
        {70, 135, 23},
        {86, 135, 28},
        {102, 135, 34},
        {118, 135, 39},
        {134, 135, 44},
        {135, 135, 44},
        // The largest pack: 161 bytes a cell.
        {0, 7125, 0},
        {3562, 7125, 22},
        {7083, 7125, 43},
        {7084, 7125, 44},
        {7125, 7125, 44},
        {200, 135, 44},
        // Below 44 bytes no byte fills a whole cell: in proportion, without dividing by 0.
        {10, 20, 22},
        {5, 7, 31},
        {7, 7, 44},
        {1, 1, 44},
        {5, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progressCells(c.progress, c.total), c.cells) << c.progress << "/" << c.total;
}

}  // namespace
