// Send and Receive on screen: the pack's images go through the transfer dialog to the radio
// simulator and back, and a receive replaces the pack only after a complete transfer whose
// checks passed or were answered Yes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/link_fixture.h"
#include "link/transfer_trace.h"
#include "operations/version_a_operations.h"
#include "pack/radio_image_fixture.h"
#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/application.h"

namespace {

namespace fs = std::filesystem;

const ushort kAnyKey = UiHarness::keyCodeOf(' ');
// The client record the transfers are for.
const TransferRecord kRecord{"Harbour Master", "/radios/V110012.E2M"};

// Cuts a full-size image buffer down to its filled part. `length` has to lie between 0 and the
// image's size, because nothing here checks it before it becomes an iterator offset.
std::vector<uchar> used(const std::vector<uchar>& image, short length) {
    return {image.begin(), image.begin() + length};
}

bool shows(const UiHarness& ui, const std::string& text) {
    return ui.screenText().find(text) != std::string::npos;
}

// Each test starts an operation with run(), which hands back control when a key is awaited, then
// plays the technician through ui() and closes with end(). Results written on the loop thread,
// such as `result`, are read after end().
class PackTransfer : public ::testing::Test {
  protected:
    // `savedState` stays empty when the variable was unset, so TearDown() can tell that from a
    // variable set to an empty string and unset it again.
    void SetUp() override {
        // The traces go to the test's folder, not the user's.
        if (const char* state = std::getenv("XDG_STATE_HOME")) savedState = state;
        ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        if (savedState)
            ::setenv("XDG_STATE_HOME", savedState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    std::vector<fs::path> traces() const {
        std::vector<fs::path> found;
        // With the error_code overload a missing folder yields an empty list instead of an
        // exception; the test with the absent port relies on that. Directory order is unspecified,
        // so callers check for exactly one entry before using the first.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "radpack/traces", ec))
            found.push_back(e.path());
        return found;
    }

    // A radio that sends these images.
    void radioSends(const RadioImages& images) {
        radiosim::Options o;
        o.role = radiosim::Role::send;
        o.first = used(images.first, images.firstLength);
        o.second = used(images.second, images.secondLength);
        o.settleMs = 20;
        radio.serve(o);
    }

    // Runs `operation` on the loop thread of a fresh program; returns when it waits for a key.
    void run(std::function<void()> operation) {
        // The new Program is built before the assignment destroys an old one, so a test that runs
        // several operations has to call end() between them or two applications would exist at
        // once.
        program = std::make_unique<Program>();
        ui().start(std::move(operation));
    }
    // `pack` is captured by reference and used on the loop thread, so it must live until end(). A
    // receive needs no key to start: radioSends() has to come first, and the transfer has ended by
    // the time this returns.
    void startReceive(version_A& pack) {
        run([this, &pack] {
            result = operations.receive(pack, radio.device(), radio_id, kRecord);
        });
    }
    void end() {
        ui().finish();
        program.reset();
    }

    // Members are destroyed in reverse order, `app` before `ui`, but the destructor body runs
    // ahead of both. After end() this makes finish() run a second time.
    struct Program {
        ~Program() { ui.finish(); }  // the loop ends before the application goes
        UiHarness ui;
        TApplication app;
    };
    // Valid between run() and end(); outside that `program` is null.
    UiHarness& ui() const { return program->ui; }

    ScratchDir scratch{"packtransfer"};
    const fs::path dir = scratch.path();
    std::optional<std::string> savedState;
    // Declared before `operations`, which is constructed from this radio's clock; swapping the two
    // would hand over a member not yet constructed.
    SimulatedRadio radio;
    // The limits run on the radio's clock.
    version_A_operations operations{radio.clock};
    std::unique_ptr<Program> program;
    RadioIdentity radio_id;
    // Starts at -1, so a receive that never returned differs from 0, pack left alone, and 1, pack
    // replaced.
    short result = -1;
};

TEST_F(PackTransfer, SendOfAPackWithErrorsShowsThemAndAsksFirst) {
    // Its channels transmit between its bands.
    const auto pack = fullSizePack();
    bool returned = false;
    run([&] {
        operations.send(*pack, radio.device(), 4321, kRecord);
        returned = true;
    });
    EXPECT_TRUE(shows(ui(), "Send Radio Pack")) << ui().screenText();
    EXPECT_TRUE(shows(ui(), "Harbour Master, V110012.E2M: 212 errors, 0 notes"));
    EXPECT_TRUE(
        shows(ui(), "Error  channel 39: transmit frequency 1696.02 kHz lies outside every"));
    EXPECT_TRUE(shows(ui(), " Send anyway ? "));
    ui().key(kbDown);   // the list scrolls
    ui().key(kbEnter);  // No, the default
    EXPECT_FALSE(shows(ui(), "Send to Radio"));
    end();
    EXPECT_TRUE(returned);  // and the line was never opened
}

TEST_F(PackTransfer, SendProgramsTheRadioWithThePacksImages) {
    const auto pack = fullSizePack();
    // The simulator must be listening before the key that starts the transfer.
    radio.serve({});
    run([&] { operations.send(*pack, radio.device(), 4321, kRecord); });
    ASSERT_TRUE(shows(ui(), " Send anyway ? ")) << ui().screenText();
    ui().text("y");  // its errors are the fixture's: sent anyway
    EXPECT_TRUE(shows(ui(), "Send to Radio"));
    // The total is the sum of both image lengths, 7125 here.
    EXPECT_TRUE(shows(ui(), "Total Bytes: " + std::to_string(1028 + 6097)));
    ui().key(kAnyKey);
    EXPECT_TRUE(shows(ui(), "Transfer SUCCESSFUL - press any key")) << ui().screenText();
    // Where the trace went, in the trace folder and named after the selcall identity.
    const std::vector<fs::path> written = traces();
    ASSERT_EQ(written.size(), 1u);
    // V110012 matches the file stem in `kRecord`, not the number 4321 passed to send().
    EXPECT_TRUE(written[0].filename().string().ends_with("-send-V110012.trace")) << written[0];
    EXPECT_TRUE(shows(ui(), "Trace: " + dir.string())) << ui().screenText();
    ui().key(kAnyKey);
    end();

    const radiosim::Report report = radio.report();
    EXPECT_EQ(report.outcome, radiosim::Outcome::complete);
    // Packets carry 16 data bytes, the last one padded with filler: 1028 bytes travel as 65
    // packets holding 1040, and 6097 as 382 holding 6112. The comparison therefore uses the images
    // as received.
    const RadioImages sent = asReceived(imagesOf(*pack, 4321));
    EXPECT_EQ(report.first, used(sent.first, sent.firstLength));
    EXPECT_EQ(report.second, used(sent.second, sent.secondLength));
}

TEST_F(PackTransfer, SendRefusesAValueTheImageCannotCarryBeforeTheLineOpens) {
    version_A pack;
    pack.channels->insert(
        std::make_unique<_vachan_record>(_vachan_record{12, 45000000, 2182000, 0, 1, 1, 0, 1}));
    bool asked = false;
    run([&] {
        operations.send(pack, radio.device(), 1, kRecord);
        asked = true;
    });
    EXPECT_TRUE(shows(ui(), "Radio Pack not sent")) << ui().screenText();
    EXPECT_TRUE(shows(ui(), "channel 12: receive frequency"));
    EXPECT_FALSE(shows(ui(), "Send to Radio"));
    ui().key(kAnyKey);
    end();
    EXPECT_TRUE(asked);
}

TEST_F(PackTransfer, APortThatCannotBeOpenedIsToldBeforeATransferIsOffered) {
    // A path inside the scratch folder is sure to be absent, whatever devices the machine has.
    const SerialDevice missing{(dir / "ttyUSB7").string(), "COM2"};
    const std::string why = "COM2: " + missing.path + " is not installed (no such file)";
    version_A pack;  // without errors: nothing to ask before the line
    version_A received;
    for (const bool sending : {true, false}) {
        SCOPED_TRACE(sending);
        run([&] {
            if (sending)
                operations.send(pack, missing, 4321, kRecord);
            else
                result = operations.receive(received, missing, radio_id, kRecord);
        });
        EXPECT_TRUE(shows(ui(), sending ? "Radio Pack not sent" : "Radio Pack not received"))
            << ui().screenText();
        EXPECT_TRUE(shows(ui(), why)) << ui().screenText();
        EXPECT_FALSE(shows(ui(), "Any other key starts"));
        EXPECT_FALSE(shows(ui(), "Waiting for radio data"));
        ui().key(kAnyKey);
        end();
    }
    // Set by the second pass, the receive; 0 instead of the initial -1 shows that it returned.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(received.channels->getCount(), 0);
    EXPECT_TRUE(traces().empty());
}

TEST_F(PackTransfer, ReceiveReplacesThePackWithTheRadios) {
    RadioImages images = imagesOf(*fullSizePack(), 9876);
    // This byte comes back as `radio_id.version`. Changing it raises no checksum question, unlike
    // byte 0 in the next test.
    images.first[1] = 0x53;
    radioSends(images);
    version_A pack;
    startReceive(pack);
    EXPECT_TRUE(shows(ui(), "Receive from Radio"));
    EXPECT_TRUE(shows(ui(), "Transfer SUCCESSFUL - press any key")) << ui().screenText();
    ui().key(kAnyKey);
    end();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(pack.channels->getCount(), 500);
    EXPECT_EQ(pack.labels->getCount(), 100);
    EXPECT_EQ(radio_id.version, 0x53);
    EXPECT_EQ(radio_id.selcall_id, 9876);
}

TEST_F(PackTransfer, ReceiveWithABadChecksumAsks) {
    for (const char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        RadioImages images = imagesOf(*fullSizePack(), 9876);
        // Flipping every bit guarantees a different value, whatever the byte was.
        images.first[0] ^= 0xFF;
        radioSends(images);
        version_A pack;
        startReceive(pack);
        ui().key(kAnyKey);  // closes the transfer dialog
        EXPECT_TRUE(shows(ui(), "ERROR: Checksum incorrect")) << ui().screenText();
        EXPECT_TRUE(shows(ui(), "Continue with conversion ?"));
        ui().key(UiHarness::keyCodeOf(answer));
        end();
        // Collected before the next pass calls serve() on the same simulator.
        radio.report();
        EXPECT_EQ(result, answer == 'y' ? 1 : 0);
        EXPECT_EQ(pack.channels->getCount(), answer == 'y' ? 500 : 0);
    }
}

TEST_F(PackTransfer, ReceiveThatDoesNotCompleteChangesNothing) {
    // The radio says nothing: no header comes.
    version_A pack;
    pack.labels->append("KEEP");
    radio_id.selcall_id = 55;
    // Built by hand instead of through run(), because the break must be queued before the loop
    // starts: the receive begins by itself, and start() does not return until a key is awaited.
    program = std::make_unique<Program>();
    ui().breakKey();  // Ctrl-Break while it waits for the radio
    ui().start([&] { result = operations.receive(pack, radio.device(), radio_id, kRecord); });
    EXPECT_TRUE(shows(ui(), "Transfer ABORTED. Press any key")) << ui().screenText();
    // The first key acknowledges the abort, the second closes the dialog.
    ui().key(kAnyKey);
    ui().key(kAnyKey);
    end();
    // Stopped transfers are traced too.
    const std::vector<fs::path> written = traces();
    ASSERT_EQ(written.size(), 1u);
    TraceFile trace;
    // An empty string means the trace was read; anything else is the reason it was not.
    ASSERT_EQ(readTraceFile(written[0].string(), trace), "");
    EXPECT_FALSE(trace.sending);
    EXPECT_EQ(trace.records.back().text, "Transfer ABORTED. Press any key");
    EXPECT_EQ(result, 0);
    // Two is the count with KEEP appended, so a replaced or emptied list would show here.
    EXPECT_EQ(pack.labels->getCount(), 2);
    EXPECT_EQ(radio_id.selcall_id, 55);
}

}  // namespace
