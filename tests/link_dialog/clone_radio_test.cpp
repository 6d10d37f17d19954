// The transfer dialog in the program's event loop on the headless screen, against the radio
// simulator over a pseudo-terminal: what the dialog shows, which keys start, stop and close it,
// and the command it closes with.
#include "link_dialog/clone_radio.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "link/link_fixture.h"
#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"

namespace {

namespace fs = std::filesystem;

const char kReady[] = "ESC to abort. Any other key starts";

// The dialog's rows: who the transfer is for, then the lines of the transfer, then what comes
// below the status line.
constexpr int kRecordRow = 1;
constexpr int kDeviceRow = 2;
constexpr int kVersionRow = 4;
constexpr int kTotalRow = 5;
constexpr int kBarRow = 7;
constexpr int kStatusRow = 9;
constexpr int kBelowRow = 10;

const ushort kAnyKey = UiHarness::keyCodeOf(' ');

class CloneRadioTest : public ::testing::Test {
  protected:
    void SetUp() override { descriptors = openDescriptors(); }
    void TearDown() override {
        program.reset();
        radio.reset();
        EXPECT_EQ(openDescriptors(), descriptors) << "the port or the line was not released";
    }

    void startRadio(radiosim::Role role, std::vector<uchar> first = {},
                    std::vector<uchar> second = {}, radiosim::Faults faults = {}) {
        radio = SimulatedRadio::serving(role, std::move(first), std::move(second), faults);
    }

    // Runs the dialog modally on the loop thread; returns once it waits for a key (a receive
    // has run by then).
    void open(bool sending, short firstCount, short secondCount) {
        open(sending, firstCount, secondCount, radio->device(), radio->clock);
    }
    void open(bool sending, short firstCount, short secondCount, const SerialDevice& device,
              TickSource& clock) {
        program = std::make_unique<Program>();
        dialog = new CloneRadio('1', firstImage.data(), secondImage.data(), firstCount, secondCount,
                                device, sending, clock, trace, record);
        ui().start([this] {
            result = TProgram::deskTop->execView(dialog);
            dialog->get_counts(firstCount_, secondCount_);
            destroy(dialog);
        });
        corner = dialog->makeGlobal({0, 0});
    }

    void send(radiosim::Faults faults = {}) {
        startRadio(radiosim::Role::receive, {}, {}, faults);
        std::copy(kFirst38.begin(), kFirst38.end(), firstImage.begin());
        std::copy(kSecond97.begin(), kSecond97.end(), secondImage.begin());
        open(true, 38, 97);
        ui().key(kAnyKey);
    }

    // The key that closes the dialog; the command it closed with.
    ushort close(ushort key = kAnyKey) {
        ui().key(key);
        EXPECT_FALSE(ui().running()) << ui().screenText();
        ui().finish();
        program.reset();
        return result;
    }

    // The 48 cells of a text line of the dialog (row 1 on), as the code page 437 bytes drawn.
    // The dialog may have moved (it grows after a time-out): its place is taken as it is now.
    std::string rawLine(int row) const {
        const TPoint at = dialog->makeGlobal({0, 0});
        std::string cells;
        for (int x = 1; x <= 48; ++x)
            cells += static_cast<char>(ui().charAt(at.x + x, at.y + row));
        return cells;
    }
    std::string line(int row) const {
        const std::string cells = rawLine(row);
        const auto from = cells.find_first_not_of(' ');
        if (from == std::string::npos) return {};
        return cells.substr(from, cells.find_last_not_of(' ') - from + 1);
    }

    // A program on a fresh headless screen for each dialog.
    struct Program {
        ~Program() { ui.finish(); }  // the loop ends before the application goes
        UiHarness ui;
        TApplication app;
    };
    UiHarness& ui() const { return program->ui; }
    std::unique_ptr<Program> program;
    int descriptors = 0;
    std::unique_ptr<SimulatedRadio> radio;
    std::vector<uchar> firstImage = std::vector<uchar>(kFirstImageSize);
    std::vector<uchar> secondImage = std::vector<uchar>(kSecondImageSize);
    CloneRadio* dialog = nullptr;
    TransferTrace* trace = nullptr;  // the dialog's, when it has one
    TransferRecord record{"Harbour Master", "/radios/V100001.E2M"};
    TPoint corner;
    ushort result = 0;
    short firstCount_ = -1, secondCount_ = -1;
};

TEST_F(CloneRadioTest, SendsA135BytePackOnAKeyAndClosesWithOK) {
    startRadio(radiosim::Role::receive);
    std::copy(kFirst38.begin(), kFirst38.end(), firstImage.begin());
    std::copy(kSecond97.begin(), kSecond97.end(), secondImage.begin());
    open(true, 38, 97);
    EXPECT_NE(ui().row(corner.y).find(" Send to Radio "), std::string::npos);
    EXPECT_EQ(rawLine(kVersionRow).find("Version: 1"), 19u);  // centred on the 48 columns
    EXPECT_EQ(line(kTotalRow), "Total Bytes: 135");
    EXPECT_EQ(line(kBarRow), "");  // no bar before anything moved
    EXPECT_EQ(line(kStatusRow), kReady);
    // Colours: the info lines on entry 6 with their text in 7, the status line all in 4.
    EXPECT_EQ(ui().attr(corner.x + 1, corner.y + kVersionRow), dialog->getColor(6) & 0xFF);
    EXPECT_EQ(ui().attr(corner.x + 20, corner.y + kVersionRow), dialog->getColor(7) & 0xFF);
    EXPECT_EQ(ui().attr(corner.x + 1, corner.y + kStatusRow), dialog->getColor(4) & 0xFF);
    EXPECT_EQ(ui().attr(corner.x + 10, corner.y + kStatusRow), dialog->getColor(4) & 0xFF);

    ui().key(kAnyKey);
    EXPECT_EQ(rawLine(kBarRow), "  " + std::string(44, '\xDB') + "  ");
    EXPECT_EQ(line(kStatusRow), kSuccess);
    EXPECT_EQ(close(), cmOK);

    const radiosim::Report r = radio->report();
    EXPECT_EQ(r.outcome, radiosim::Outcome::complete) << r.text;
    ASSERT_EQ(r.received.size(), 17u * 11 + 1);
    // Header bytes 3-5: 135 / 100 + 1, then 135 little-endian.
    EXPECT_EQ(std::vector<uchar>(r.received.begin() + 3, r.received.begin() + 6),
              hexBytes("02 87 00"));
    EXPECT_EQ(r.firstPackets, 3);
    EXPECT_EQ(r.secondPackets, 7);
    // The last d and f packets end in filler; c closes the transfer.
    EXPECT_EQ(std::vector<uchar>(r.received.begin() + 17 * 3, r.received.begin() + 17 * 4),
              hexBytes("64 21 22 23 24 25 26 FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(std::vector<uchar>(r.received.begin() + 17 * 10, r.received.begin() + 17 * 11),
              hexBytes("66 E0 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(r.received.back(), 0x63);
}

TEST_F(CloneRadioTest, TheRadiosAnswersDecideHowASendEnds) {
    struct Case {
        const char* what;
        radiosim::Faults faults;
        const char* status;
        ushort closes;
        int headerOffers;
    };
    const Case cases[] = {
        {"four wrong header answers, then a", {.wrongHeader = 4}, kSuccess, cmOK, 5},
        {"five wrong header answers", {.wrongHeader = 5}, kUnrecognized, cmCancel, 5},
        {"i", {.incompatible = true}, kIncompatible, cmCancel, 1},
        {"0x00 to a data packet", {.wrongData = 2, .wrongByte = 0}, kUnrecognized, cmCancel, 1},
        {"c to data packet 3", {.wrongData = 3, .wrongByte = 'c'}, kUnrecognized, cmCancel, 1},
        {"c to the fifth header offer",
         {.wrongHeader = 5, .wrongByte = 'c'},
         kUnrecognized,
         cmCancel,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        send(c.faults);
        EXPECT_EQ(line(kStatusRow), c.status);
        EXPECT_EQ(close(), c.closes);
        EXPECT_EQ(radio->report().headerOffers, c.headerOffers);
    }
}

TEST_F(CloneRadioTest, TheBarFillsACellForEveryWholeShareOfTheTotal) {
    // 54 of 135 bytes had moved when the radio stopped taking them: 54 / (135 / 44) cells.
    send({.wrongData = 5});
    EXPECT_EQ(rawLine(kBarRow), "  " + std::string(18, '\xDB') + std::string(26, '\xB0') + "  ");
    EXPECT_EQ(close(), cmCancel);
}

TEST_F(CloneRadioTest, AReceiveStartsByItselfAndShowsHowItEnded) {
    struct Case {
        const char* what;
        std::vector<uchar> first, second;
        radiosim::Faults faults;
        const char* status;
        std::string total;
        ushort closes;
        short firstCount, secondCount;  // looked at after cmOK only
    };
    const Case cases[] = {
        {"stray bytes before h", kFirst38, kSecond97, {.stray = 5}, kSuccess, "135", cmOK, 48, 112},
        {"h followed by c", {}, {}, {}, kSuccess, "0", cmOK, 0, 0},
        {"a header of another version",
         kFirst38,
         kSecond97,
         {.version = '2'},
         kIncompatible,
         "",
         cmCancel,
         0,
         0},
        {"a packet cut after 10 bytes",
         kFirst38,
         kSecond97,
         {.cutPacket = 1, .cutAfter = 10},
         kTimedOut,
         "135",
         cmCancel,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startRadio(radiosim::Role::send, c.first, c.second, c.faults);
        open(false, 0, 0);
        EXPECT_NE(ui().row(corner.y).find(" Receive from Radio "), std::string::npos);
        EXPECT_EQ(line(kStatusRow), c.status);
        // The total line appears with a good header.
        EXPECT_EQ(line(kTotalRow), c.total.empty() ? "" : "Total Bytes: " + c.total);
        EXPECT_EQ(close(), c.closes);
        if (c.closes == cmOK) {
            EXPECT_EQ(firstCount_, c.firstCount);
            EXPECT_EQ(secondCount_, c.secondCount);
        }
    }
}

TEST_F(CloneRadioTest, AGoodHeaderShowsTheRadiosVersionAndFillsTheBar) {
    startRadio(radiosim::Role::send, kFirst38, kSecond97);
    open(false, 0, 0);
    EXPECT_EQ(line(kVersionRow), "Version: \x02");  // header byte 3 as the radio sent it
    EXPECT_EQ(line(kBarRow), std::string(44, '\xDB'));
    EXPECT_EQ(std::vector<uchar>(firstImage.begin(), firstImage.begin() + 38), kFirst38);
    EXPECT_EQ(std::vector<uchar>(secondImage.begin(), secondImage.begin() + 97), kSecond97);
    EXPECT_EQ(close(kbEsc), cmOK);  // Esc after success is OK too
}

TEST_F(CloneRadioTest, AMovedDialogShowsEverythingAgainAndKeepsItsState) {
    startRadio(radiosim::Role::receive);
    open(true, 38, 97);
    const TPoint from{corner.x + 5, corner.y};
    ui().drag(from, {from.x - 10, from.y + 3});
    corner = dialog->makeGlobal({0, 0});
    ASSERT_EQ(corner.y, from.y + 3);
    EXPECT_EQ(line(kVersionRow), "Version: 1");
    EXPECT_EQ(line(kTotalRow), "Total Bytes: 135");
    EXPECT_EQ(line(kStatusRow), kReady);
    ui().key(kAnyKey);  // still needs its key: the repaint did not arm the send again
    EXPECT_EQ(line(kStatusRow), kSuccess);
    EXPECT_EQ(close(), cmOK);
}

TEST_F(CloneRadioTest, EscBeforeTheSendShowsAbortedAndTheNextKeyCancels) {
    radio = std::make_unique<SimulatedRadio>();  // a line with nothing at its end
    open(true, 38, 97);
    ui().key(kbEsc);
    EXPECT_TRUE(ui().running());
    EXPECT_EQ(line(kStatusRow), kAborted);
    EXPECT_EQ(close(), cmCancel);
    uchar byte;
    EXPECT_LE(::read(radio->line().fd(), &byte, 1), 0) << "a byte went out";
}

TEST_F(CloneRadioTest, CtrlBreakWhileWaitingForTheRadioAbortsTheSend) {
    radio = std::make_unique<SimulatedRadio>();  // nothing answers
    open(true, 38, 97);
    ui().breakKey();
    ui().key(kAnyKey);
    EXPECT_EQ(line(kStatusRow), kAborted);
    ui().key(kAnyKey);  // the first key only acknowledges the abort
    EXPECT_TRUE(ui().running());
    EXPECT_EQ(close(), cmCancel);
    uchar sent[64];
    ASSERT_EQ(::read(radio->line().fd(), sent, sizeof sent), 17) << "one header offer went out";
    EXPECT_EQ(sent[0], 'h');
}

TEST_F(CloneRadioTest, AnAbsentPortSaysWhyAndTheSendTimesOut) {
    VirtualClock clock;
    clock.fallSilent();  // no radio
    open(true, 38, 97, {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A90-if00-port0", "COM2"},
         clock);
    // Broken after a "/" to fit between the total and the status line.
    EXPECT_EQ(line(6), "COM2: /dev/serial/by-id/");
    EXPECT_EQ(line(7), "usb-FTDI_FT232R_USB_UART_A90-if00-port0 is not");
    EXPECT_EQ(line(8), "installed (no such file)");
    ui().key(kAnyKey);
    EXPECT_EQ(line(kStatusRow), kTimedOut);
    EXPECT_EQ(close(), cmCancel);
}

TEST_F(CloneRadioTest, ALineLostDuringTheSendIsShownInPlaceOfTheBar) {
    send({.closeAt = 3});
    EXPECT_EQ(line(kStatusRow), kRemoved);
    const std::string rows = line(6) + " " + line(7) + " " + line(8);
    EXPECT_THAT(rows, ::testing::HasSubstr("the serial device was removed"));
    EXPECT_THAT(rows, ::testing::Not(::testing::HasSubstr("\xDB")));
    EXPECT_EQ(close(), cmCancel);
}

// The technician sees which client's pack goes out, and on which device, before a key starts it.
TEST_F(CloneRadioTest, TheFirstLinesNameTheClientThePackFileAndTheDevice) {
    const struct {
        const char* what;
        TransferRecord record;
        SerialDevice device;
        const char* recordLine;
        const char* deviceLine;
    } cases[] = {
        {"a port",
         {"Harbour Master", "/radios/V100001.E2M"},
         {"/dev/ttyUSB0", "COM1"},
         "Harbour Master - V100001.E2M",
         "COM1 (/dev/ttyUSB0)"},
        {"a long path keeps its end",
         {"A name of twenty-nine chars..", "/radios/V100123.E2M"},
         {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A90-if00-port0", "COM2"},
         "A name of twenty-nine chars.. - V100123.E2M",
         "COM2 (...-FTDI_FT232R_USB_UART_A90-if00-port0)"},
        {"a device named by its path",
         {"", "V100002.E2M"},
         {"/dev/ttyACM0", ""},
         "V100002.E2M",
         "/dev/ttyACM0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        clock.fallSilent();
        record = c.record;
        open(true, 38, 97, c.device, clock);
        EXPECT_EQ(line(kRecordRow), c.recordLine);
        EXPECT_EQ(line(kDeviceRow), c.deviceLine);
        EXPECT_EQ(line(kVersionRow), "Version: 1");
        EXPECT_EQ(line(kStatusRow), kReady);
        ui().key(kbEsc);
        EXPECT_EQ(close(), cmCancel);
    }
}

// The Part's time-out text stays; below it, what was tried and what to check.
TEST_F(CloneRadioTest, ATimeOutTellsWhatWasTriedAndWhatToCheck) {
    const struct {
        const char* what;
        bool sending;
        radiosim::Faults faults;
        std::vector<std::string> below;
    } cases[] = {
        {"no answer to the header",
         true,
         {.silentFrom = 0},
         {"5 offers to COM1 (PTY), no answer", "Check: cable and power, radio in clone mode,",
          "CTS raised by the radio."}},
        {"no answer to a data packet",
         true,
         {.silentFrom = 4},
         {"Data not answered on COM1 (PTY)", "Check: cable and power, then try again."}},
        {"no header from the radio",
         false,
         {.silentFrom = 0},
         {"No header from COM1 (PTY)", "Check: cable and power, radio in clone mode",
          "and sending."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sending)
            send(c.faults);
        else {
            startRadio(radiosim::Role::send, kFirst38, kSecond97, c.faults);
            open(false, 0, 0);
        }
        EXPECT_EQ(line(kStatusRow), kTimedOut);
        std::vector<std::string> below;
        for (int row = kBelowRow; row < dialog->size.y - 1; ++row)
            below.push_back(line(row));
        const std::string pty = radio->device().path;
        std::vector<std::string> expected;
        for (std::string l : c.below) {
            if (const auto at = l.find("PTY"); at != std::string::npos) l.replace(at, 3, pty);
            expected.push_back(l);
        }
        EXPECT_EQ(below, expected);
        // The dialog grew to hold them, its frame whole and on the screen.
        const TPoint at = dialog->makeGlobal({0, 0});
        EXPECT_EQ(dialog->size.y, 11 + static_cast<int>(expected.size()));
        EXPECT_EQ(ui().charAt(at.x, at.y + dialog->size.y - 1), 0xC8);  // ╚
        EXPECT_LE(at.y + dialog->size.y, 24);
        EXPECT_EQ(close(), cmCancel);
        radio->report();
    }
}

TEST_F(CloneRadioTest, WithATraceTheEndSaysWhereItWentOnLinesOfItsOwn) {
    ScratchDir scratch("trace");
    const fs::path dir = scratch.path();
    std::ofstream(dir / "file") << "not a folder";
    const struct {
        const char* what;
        fs::path folder;
        std::string says;
    } cases[] = {
        {"written", dir / "traces", "Trace: " + (dir / "traces").string() + "/"},
        {"not written", dir / "file/traces",
         "The trace could not be written (Not a directory): " + dir.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startRadio(radiosim::Role::receive);
        TransferTrace traced(radio->clock, true, "COM1", "V100012");
        traced.writeToDirectory(c.folder.string());
        trace = &traced;
        open(true, 38, 97);
        EXPECT_EQ(line(kBelowRow) + line(kBelowRow + 1), "") << "nothing before the end";
        ui().key(kAnyKey);
        EXPECT_EQ(line(kStatusRow), kSuccess);  // the status text as it always is
        // A path is broken after a "/", words between blanks, a column free at each side.
        EXPECT_EQ(rawLine(kBelowRow)[0], ' ');
        EXPECT_EQ(rawLine(kBelowRow).back(), ' ');
        const std::string says =
            line(kBelowRow) + (traced.problem().empty() ? "" : " ") + line(kBelowRow + 1);
        if (traced.problem().empty()) {
            EXPECT_EQ(line(kBelowRow).back(), '/');
        }
        EXPECT_TRUE(says.starts_with(c.says)) << says;
        if (traced.problem().empty()) {
            EXPECT_EQ(says, "Trace: " + traced.path());
            EXPECT_TRUE(fs::exists(traced.path()));
        }
        EXPECT_EQ(close(), cmOK);
        radio->report();
        trace = nullptr;
    }
    fs::remove_all(dir);
}

TEST_F(CloneRadioTest, ATraceInADeepFolderKeepsTheFileNameWhole) {
    ScratchDir scratch("trace");
    const fs::path folder =
        scratch.path() / "technician-bench-files" / "radpack-state" / "traces-kept-at-this-bench";
    startRadio(radiosim::Role::receive);
    TransferTrace traced(radio->clock, true, "COM1", "V100012");
    traced.writeToDirectory(folder.string());
    trace = &traced;
    open(true, 38, 97);
    ui().key(kAnyKey);
    const std::string name = fs::path(traced.path()).filename().string();
    EXPECT_TRUE(line(kBelowRow).starts_with("Trace: ...")) << line(kBelowRow);
    EXPECT_EQ(line(kBelowRow + 1), name);
    EXPECT_EQ(close(), cmOK);
    radio->report();
    trace = nullptr;
}

}  // namespace
