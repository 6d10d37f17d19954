// The serial port on a pseudo-terminal: the receive ring, the set-up checks, exclusive use and
// ports that are missing or go away.
#include "link/serial.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "link_fixture.h"

namespace {

// Runs the serial port class against a pseudo-terminal whose two ends stand for the radio and the
// computer. SetUp() opens a new line for each test; the port under test opens it by path, while
// the test writes to the other end through line->fd(). Both ends share one set of line settings,
// so termios can be read from either side. The ports are locals of the test bodies and so are
// closed before the fixture's line goes.
class SerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        line = radiosim::Line::openPty();
        com1 = {line->path(), "COM1"};
    }

    // What the radio sends, once it has all arrived at the port.
    void radioSends(const serial& port, const std::vector<std::uint8_t>& bytes, int pending) {
        // A short write counts as a failure. A failed ASSERT leaves only this helper, not the test
        // that called it.
        ASSERT_EQ(::write(line->fd(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        // Up to 2000 sleeps of 1 ms, so a line that loses bytes fails after some two seconds
        // instead of hanging.
        for (int waited = 0; waited < 2000; ++waited) {
            int n = 0;
            ::ioctl(port.fd(), FIONREAD, &n);
            // pending is the total waiting unread at the port, not the size of this write: after
            // 1023 unread bytes, sending one more means waiting for 1024. The match is exact, so
            // leftovers from an earlier step also end in failure.
            if (n == pending) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "the bytes did not arrive";
    }

    // A ushort has room for a byte value as well as the codes kSerialEmpty and kSerialOverflow, so
    // one comparison tells data from state.
    static ushort read(serial& port) {
        ushort v;
        port >> v;
        return v;
    }

    std::unique_ptr<radiosim::Line> line;
    // The path is what gets opened; the second string is the label that starts the problem texts,
    // as in "COM1: ...".
    SerialDevice com1;
};

TEST_F(SerialTest, OpensTheLineRaw4800Baud8N1WithReadsThatReturnAtOnce) {
    // After the device come speed, parity, data bits and stop bits, the last three in the order
    // SetOthers() takes them.
    serial port(com1, 4800, 0, 8, 1);
    ASSERT_EQ(port.status(), 0) << port.problem();
    termios t;
    ASSERT_EQ(::tcgetattr(port.fd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B4800);
    EXPECT_EQ(cfgetispeed(&t), B4800);
    // The mask takes in parity, the second stop bit and hardware flow control, so equality with
    // CS8 alone also proves that those are off.
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // With no input flags set, the line neither translates carriage returns nor swallows XON and
    // XOFF bytes, which binary data may contain.
    EXPECT_EQ(t.c_iflag, 0u);
    EXPECT_EQ(t.c_lflag, 0u);
    // VMIN and VTIME both 0 make a read return at once with whatever is there, even nothing. With
    // VMIN at 1, the read of the empty line below would block.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_EQ(read(port), kSerialEmpty);
}

TEST_F(SerialTest, HandsOutBytesOldestFirstAndHolds1023) {
    serial port(com1, 4800, 0, 8, 1);
    ASSERT_EQ(port.status(), 0) << port.problem();
    std::vector<std::uint8_t> bytes(1023);
    // 7 is odd, so the low eight bits run through all 256 values before repeating, and neighbours
    // differ: byte 37 is 259, stored as 3. Lost, swapped or translated bytes therefore show up.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    radioSends(port, bytes, 1023);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(read(port), bytes[i]) << "byte " << i;
    EXPECT_EQ(read(port), kSerialEmpty);
}

TEST_F(SerialTest, OneByteMoreThan1023ReportsOverflowOnceAndLosesTheBuffer) {
    serial port(com1, 4800, 0, 8, 1);
    ASSERT_EQ(port.status(), 0) << port.problem();
    radioSends(port, std::vector<std::uint8_t>(1023, 0x41), 1023);
    // Nothing has been read yet, so the 1023 earlier bytes are still waiting and this one makes
    // 1024.
    radioSends(port, {0x42}, 1024);
    // The overflow is reported in place of data, and the next read finds the port empty: all 1024
    // bytes are gone, not just the last one.
    EXPECT_EQ(read(port), kSerialOverflow);
    EXPECT_EQ(read(port), kSerialEmpty);
    // The port stays usable after an overflow. Waiting for exactly 1 byte also shows that nothing
    // of the old data was left on the line.
    radioSends(port, {0x43}, 1);
    EXPECT_EQ(read(port), 0x43);
}

TEST_F(SerialTest, SetOthersAndSetSpeedTakeOnlyWhatTheLineCanDo) {
    serial port(com1, 4800, 0, 8, 1);
    ASSERT_EQ(port.status(), 0) << port.problem();
    struct Case {
        const char* what;
        int result;
        std::function<int(serial&)> call;
        speed_t speed;  // expected afterwards
    };
    // The rows run in order on one open port, so each starts from what the last accepted row left.
    // Speeds go through a whole divisor of 115200: 200000 gives 0, 7000 gives 16 and so 7200 baud,
    // and both are refused; 110 gives 1047, which is about 110.03 baud and is accepted.
    const Case cases[] = {
        {"9 data bits", -1, [](serial& p) { return p.SetOthers(0, 9, 1); }, B4800},
        {"4 data bits", -1, [](serial& p) { return p.SetOthers(0, 4, 1); }, B4800},
        {"3 stop bits", -1, [](serial& p) { return p.SetOthers(0, 8, 3); }, B4800},
        {"parity 16", -1, [](serial& p) { return p.SetOthers(16, 8, 1); }, B4800},
        {"parity 1", -1, [](serial& p) { return p.SetOthers(1, 8, 1); }, B4800},
        // A pseudo-terminal always carries 8 bits without parity: read back, refused.
        {"7 bits even parity", -1, [](serial& p) { return p.SetOthers(24, 7, 1); }, B4800},
        {"8N2", 0, [](serial& p) { return p.SetOthers(0, 8, 2); }, B4800},
        {"8N1", 0, [](serial& p) { return p.SetOthers(0, 8, 1); }, B4800},
        {"speed 0", -1, [](serial& p) { return p.SetSpeed(0); }, B4800},
        {"above 115200: divisor 0", -1, [](serial& p) { return p.SetSpeed(200000); }, B4800},
        {"7000: divisor 16 is 7200 baud", -1, [](serial& p) { return p.SetSpeed(7000); }, B4800},
        {"9600", 0, [](serial& p) { return p.SetSpeed(9600); }, B9600},
        {"110: divisor 1047", 0, [](serial& p) { return p.SetSpeed(110); }, B110},
        {"4800: divisor 24", 0, [](serial& p) { return p.SetSpeed(4800); }, B4800},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, because accepted rows change the flags: 8N2, for one, sets the
        // second stop bit.
        termios before;
        ASSERT_EQ(::tcgetattr(port.fd(), &before), 0);
        EXPECT_EQ(c.call(port), c.result) << c.what;
        termios after;
        ASSERT_EQ(::tcgetattr(port.fd(), &after), 0);
        EXPECT_EQ(cfgetospeed(&after), c.speed) << c.what;
        if (c.result != 0) {
            EXPECT_EQ(after.c_cflag, before.c_cflag) << c.what << " changed the line";
        }
    }
    // A refused change is reported by its return value only and does not spoil the port.
    EXPECT_EQ(port.status(), 0);
}

TEST_F(SerialTest, BadSettingsLeaveStatusMinusOneAndTheDeviceFree) {
    {
        serial port(com1, 0, 0, 8, 1);
        EXPECT_EQ(port.status(), -1);
        // Checked while the object still exists: the failed set-up itself has given up the
        // descriptor, without waiting for the destructor.
        EXPECT_EQ(port.fd(), -1);
    }
    serial other(com1, 4800, 0, 8, 1);
    EXPECT_EQ(other.status(), 0) << other.problem();
}

TEST_F(SerialTest, ASecondOpenerIsRefusedUntilTheFirstLetsGo) {
    // Held by pointer so that it can be closed in mid-test while the refused second port still
    // exists.
    auto first = std::make_unique<serial>(com1, 4800, 0, 8, 1);
    ASSERT_EQ(first->status(), 0) << first->problem();
    serial second(com1, 4800, 0, 8, 1);
    EXPECT_EQ(second.status(), -1);
    EXPECT_NE(second.problem().find("in use by another program"), std::string::npos)
        << second.problem();
    first.reset();
    // Opens although second is still alive, so a refused opener must not keep a claim on the
    // device.
    serial third(com1, 4800, 0, 8, 1);
    EXPECT_EQ(third.status(), 0) << third.problem();
}

TEST_F(SerialTest, MissingUnknownAndNonSerialPortsAreNotInstalled) {
    serial com2({"/dev/no-such-serial-port", "COM2"}, 4800, 0, 8, 1);
    EXPECT_EQ(com2.status(), -1);
    EXPECT_EQ(com2.fd(), -1);
    EXPECT_EQ(com2.problem(), "COM2: /dev/no-such-serial-port is not installed (no such file)");
    ushort v;
    com2 >> v;
    EXPECT_EQ(v, kSerialEmpty);
    // send_out() returns how many bytes went out: 0 here, 1 on a working line.
    EXPECT_EQ(com2.send_out('h'), 0);
    com2 << 'h' << "text";  // dropped without harm

    // What the configuration gives for COM3.
    EXPECT_EQ(serial({"", "COM3"}, 4800, 0, 8, 1).status(), -1);

    // /dev/null exists but is no terminal, so it gets a different text from a missing path. An
    // empty label drops the "COM1: " prefix.
    const struct {
        SerialDevice device;
        const char* problem;
    } cases[] = {
        {{"/dev/null", "COM1"}, "COM1: /dev/null is not a serial device (not a terminal)"},
        // A device the user named by its path is named as given.
        {{"/dev/null", ""}, "/dev/null is not a serial device (not a terminal)"},
        {{"/dev/no-such-serial-port", ""},
         "/dev/no-such-serial-port is not installed (no such file)"},
    };
    for (const auto& c : cases) {
        serial port(c.device, 4800, 0, 8, 1);
        EXPECT_EQ(port.status(), -1);
        EXPECT_EQ(port.problem(), c.problem);
    }
}

TEST_F(SerialTest, ClosingGivesTheDeviceItsOwnLineSettingsBack) {
    // A line as a terminal leaves it: 9600 baud, cooked, echoing, with flow control.
    termios own;
    ASSERT_EQ(::tcgetattr(line->fd(), &own), 0);
    cfsetispeed(&own, B9600);
    cfsetospeed(&own, B9600);
    own.c_iflag |= ICRNL | IXON | IXOFF;
    own.c_oflag |= OPOST | ONLCR;
    own.c_lflag |= ICANON | ECHO | ISIG;
    // The port sets both of these to 0, so 1 and 5 afterwards can only come from a real restore.
    own.c_cc[VMIN] = 1;
    own.c_cc[VTIME] = 5;
    ASSERT_EQ(::tcsetattr(line->fd(), TCSANOW, &own), 0);
    // tcsetattr() succeeds if it could make any of the changes, so the settings are read back and
    // the comparison below uses what the line really took.
    ASSERT_EQ(::tcgetattr(line->fd(), &own), 0);

    // After a transfer, and after a set-up that failed once it had changed the line.
    for (const int speed : {4800, 0}) {
        SCOPED_TRACE(speed);
        {
            serial port(com1, speed, 0, 8, 1);
            termios during;
            ASSERT_EQ(::tcgetattr(line->fd(), &during), 0);
            if (speed != 0) {
                ASSERT_EQ(port.status(), 0) << port.problem();
                EXPECT_EQ(during.c_lflag, 0u);
            }
        }
        // The port's destructor has run at the closing brace above, so these are the settings it
        // left behind.
        termios after;
        ASSERT_EQ(::tcgetattr(line->fd(), &after), 0);
        EXPECT_EQ(after.c_iflag, own.c_iflag);
        EXPECT_EQ(after.c_oflag, own.c_oflag);
        EXPECT_EQ(after.c_cflag, own.c_cflag);
        EXPECT_EQ(after.c_lflag, own.c_lflag);
        EXPECT_EQ(after.c_cc[VMIN], 1);
        EXPECT_EQ(after.c_cc[VTIME], 5);
        EXPECT_EQ(cfgetospeed(&after), B9600);
    }
}

TEST_F(SerialTest, APortThatGoesAwayIsRemovedSendsNothingAndReadsEmpty) {
    serial port(com1, 4800, 0, 8, 1);
    ASSERT_EQ(port.status(), 0) << port.problem();
    EXPECT_EQ(port.send_out('h'), 1);
    line->hangUp();
    // This read is the first call to meet the hang-up; the send, descriptor and problem checks
    // after it see the state that remains.
    EXPECT_EQ(read(port), kSerialEmpty);
    EXPECT_EQ(port.send_out('h'), 0);
    EXPECT_EQ(port.fd(), -1);  // nothing left to wait on: a waiter sleeps out its time
    EXPECT_TRUE(port.removed());
    EXPECT_EQ(port.problem(), "COM1: the serial device was removed (" + line->path() + ")");
    EXPECT_EQ(port.deviceProblem().state, DeviceState::removed);
}

}  // namespace

namespace {

TEST_F(SerialTest, ALowLatencyProbeOfAPtyFindsNoSettingAndSaysWhyItCouldNotTry) {
    // A pseudo-terminal has no latency setting; asking changes nothing and fails nothing.
    DeviceProblem problem;
    // The result is unsupported in all three calls of this test; only problem tells a plain "no
    // such setting" from a busy or a missing device.
    EXPECT_EQ(probeLowLatency(line->path(), problem), LowLatency::unsupported);
    EXPECT_TRUE(problem.ok()) << problem.text();
    // That this opens shows the probe did not keep the device.
    serial port(com1, 4800, 0, 8, 1);
    ASSERT_EQ(port.status(), 0) << port.problem();
    // In use by the port: the probe leaves it alone and says so.
    EXPECT_EQ(probeLowLatency(line->path(), problem), LowLatency::unsupported);
    EXPECT_EQ(problem.state, DeviceState::busy);
    // The same problem object is passed again, so each call has to replace the state left by the
    // one before: busy becomes missing here.
    EXPECT_EQ(probeLowLatency("/nonexistent/ttyUSB0", problem), LowLatency::unsupported);
    EXPECT_EQ(problem.state, DeviceState::missing);
}

}  // namespace
