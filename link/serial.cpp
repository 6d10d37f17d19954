#include "link/serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
struct Rate {
    int baud;
    speed_t code;
};
constexpr Rate kRates[] = {{50, B50},        {75, B75},       {110, B110},     {134, B134},
                           {150, B150},      {200, B200},     {300, B300},     {600, B600},
                           {1200, B1200},    {1800, B1800},   {2400, B2400},   {4800, B4800},
                           {9600, B9600},    {19200, B19200}, {38400, B38400}, {57600, B57600},
                           {115200, B115200}};

// The bounded waits of operator<< (the classic driver polled the chip 65535 times).
constexpr int kCharWaitMs = 55;

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME] && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}
}  // namespace

LowLatency requestLowLatency(int fd) {
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0) return LowLatency::unsupported;
    if (info.flags & ASYNC_LOW_LATENCY) return LowLatency::alreadyOn;
    info.flags |= ASYNC_LOW_LATENCY;
    // Some drivers answer success and keep their flags: what counts is what reads back.
    serial_struct now{};
    if (::ioctl(fd, TIOCSSERIAL, &info) != 0 || ::ioctl(fd, TIOCGSERIAL, &now) != 0)
        return LowLatency::refused;
    return (now.flags & ASYNC_LOW_LATENCY) ? LowLatency::set : LowLatency::refused;
}

void dropLowLatency(int fd) {
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0 || !(info.flags & ASYNC_LOW_LATENCY)) return;
    info.flags &= ~ASYNC_LOW_LATENCY;
    ::ioctl(fd, TIOCSSERIAL, &info);
}

LowLatency probeLowLatency(const std::string& path, DeviceProblem& problem) {
    problem = {};
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = deviceOpenFailure(path, errno);
        return LowLatency::unsupported;
    }
    // A device another program holds is left alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        problem = deviceOpenFailure(path, EWOULDBLOCK);
        return LowLatency::unsupported;
    }
    const LowLatency result = requestLowLatency(fd);
    if (result == LowLatency::set) dropLowLatency(fd);
    ::close(fd);
    return result;
}

const char* lowLatencyText(LowLatency result) {
    switch (result) {
        case LowLatency::set:
            return "low latency can be set";
        case LowLatency::alreadyOn:
            return "low latency is on";
        case LowLatency::unsupported:
            return "no latency timer to set";
        case LowLatency::refused:
            return "the driver refuses low latency (about 16 ms more for each answer)";
    }
    return "";
}

serial::serial(const SerialDevice& device, int speed, int parity, int dataBits, int stopBits) {
    status_ = 0;
    if (SetPort(device) != 0) status_ = -1;
    if (SetSpeed(speed) != 0) status_ = -1;
    if (SetOthers(parity, dataBits, stopBits) != 0) status_ = -1;
    if (status_ == 0) init_serial();
    // Nothing was switched on; let go of the device at once.
    if (status_ != 0) release();
}

serial::~serial() {
    if (usable()) comm_off();
    release();
}

void serial::restoreSettings() {
    // Settings persist on the device: the next program (or getty) finds it as it was.
    if (fd_ >= 0 && settingsChanged_ && !gone_) ::tcsetattr(fd_, TCSANOW, &original_);
    if (fd_ >= 0 && lowLatencySet_ && !gone_) dropLowLatency(fd_);
    settingsChanged_ = false;
    lowLatencySet_ = false;
}

void serial::release() {
    if (fd_ < 0) return;
    restoreSettings();  // a set-up that failed halfway
    ::close(fd_);       // also drops the lock
    fd_ = -1;
}

void serial::fail(const DeviceProblem& why) {
    if (!problem_.empty()) return;
    deviceProblem_ = why;
    problem_ = name_.empty() ? why.text() : name_ + ": " + why.text();
}

int serial::SetPort(const SerialDevice& device) {
    release();
    name_ = device.name;
    device_ = device.path;
    if (device_.empty()) {
        fail(deviceFailure("there is no such port (1 or 2)"));
        return -1;
    }
    const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(deviceOpenFailure(device_, errno));
        return -1;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        fail({DeviceState::notSerial, device_ + " is not a serial device (not a terminal)", ""});
        return -1;
    }
    // TIOCEXCL keeps out other openers (root excepted); the lock keeps out every cooperating one.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        fail(deviceOpenFailure(device_, EWOULDBLOCK));
        return -1;
    }
    if (::tcgetattr(fd, &original_) != 0) {
        ::close(fd);
        fail({DeviceState::notSerial, device_ + " is not a serial device", ""});
        return -1;
    }
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    gone_ = false;
    return 0;
}

int serial::SetSpeed(int speed) {
    if (speed <= 0 || fd_ < 0) return -1;
    const int divisor = 115200 / speed;
    if (divisor == 0) return -1;
    for (const Rate& rate : kRates) {
        if (115200 / rate.baud != divisor) continue;
        termios t;
        if (::tcgetattr(fd_, &t) != 0) return -1;
        cfsetispeed(&t, rate.code);
        cfsetospeed(&t, rate.code);
        if (!apply(t)) {
            fail(deviceFailure(device_ + " does not take " + std::to_string(rate.baud) + " baud"));
            return -1;
        }
        return 0;
    }
    return -1;
}

int serial::SetOthers(int parity, int dataBits, int stopBits) {
    if (fd_ < 0 || dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2) ||
        (parity != 0 && parity != 8 && parity != 24))
        return -1;
    termios t;
    if (::tcgetattr(fd_, &t) != 0) return -1;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    t.c_cflag |= kSizes[dataBits - 5];
    if (stopBits == 2) t.c_cflag |= CSTOPB;
    if (parity == 8) t.c_cflag |= PARENB | PARODD;
    if (parity == 24) t.c_cflag |= PARENB;
    if (!apply(t)) {
        fail(deviceFailure(device_ + " does not take the line settings"));
        return -1;
    }
    return 0;
}

bool serial::apply(const termios& wanted) {
    // tcsetattr succeeds when any part applied, so read the settings back; a device that took
    // only part of them gets its old settings again.
    termios before;
    if (::tcgetattr(fd_, &before) != 0) return false;
    settingsChanged_ = true;
    if (::tcsetattr(fd_, TCSANOW, &wanted) != 0) return false;
    termios now;
    if (::tcgetattr(fd_, &now) == 0 && sameSettings(now, wanted)) return true;
    ::tcsetattr(fd_, TCSANOW, &before);
    return false;
}

void serial::init_serial() {
    termios t;
    if (::tcgetattr(fd_, &t) != 0) {
        status_ = -1;
        return;
    }
    // Raw bytes both ways: no input or output processing, no flow control, no modem-line
    // hangups, reads that return at once. Speed and framing stay as set above.
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag &= ~CRTSCTS;
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (!apply(t) || ::tcflush(fd_, TCIOFLUSH) != 0) {
        fail(deviceFailure(device_ + " does not take the line settings"));
        status_ = -1;
        return;
    }
    // USB FTDI adapters hold received bytes up to 16 ms unless asked not to; others ignore it.
    // What this open set is taken back at close, with the line settings.
    lowLatencySet_ = requestLowLatency(fd_) == LowLatency::set;
    int lines;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0 && (errno == ENOTTY || errno == EINVAL))
        modemLines_ = false;  // a pseudo-terminal: CTS counts as on
    comm_on();
}

void serial::comm_on() {
    const int bits = TIOCM_DTR | TIOCM_RTS;
    if (modemLines_) ::ioctl(fd_, TIOCMBIS, &bits);
}

void serial::comm_off() {
    // The last bytes reach the radio before the device gets its own settings back, and those
    // are back before the lines drop.
    ::tcdrain(fd_);
    restoreSettings();
    const int bits = TIOCM_DTR | TIOCM_RTS;
    if (modemLines_) ::ioctl(fd_, TIOCMBIC, &bits);
    ::ioctl(fd_, TIOCNXCL);
}

bool serial::lost(int err) {
    if (err != EIO && err != ENODEV && err != ENXIO) return false;
    gone_ = true;
    fail(deviceRemoved(device_));
    return true;
}

bool serial::cts() {
    if (!modemLines_) return true;
    int lines;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
        lost(errno);
        return false;
    }
    return (lines & TIOCM_CTS) != 0;
}

int serial::send_out(const uchar* bytes, int count) {
    if (!usable() || !cts()) return 0;
    const ssize_t n = ::write(fd_, bytes, count);
    if (n >= 0) return static_cast<int>(n);
    lost(errno);
    return 0;
}

serial& serial::operator<<(char c) {
    if (!usable()) return *this;
    comm_on();
    for (int waited = 0; waited <= kCharWaitMs; waited += 5) {
        if (send_out(static_cast<uchar>(c))) return *this;
        if (!usable()) return *this;
        ::poll(nullptr, 0, 5);
    }
    return *this;
}

serial& serial::operator<<(const char* s) {
    while (*s)
        *this << *s++;
    return *this;
}

void serial::store(uchar byte) {
    // The byte is stored even when the ring is full: the advance then makes it look empty, so
    // the unread bytes are lost and the next read reports the overflow first.
    const ushort next = (endbuf_ + 1) % kRingSize;
    if (next == startbuf_) SError_ = kSerialOverflow;
    ring_[endbuf_] = byte;
    endbuf_ = next;
}

void serial::receive() {
    if (!usable()) return;
    uchar chunk[256];
    // Bounded, so that a peer flooding the line cannot keep a read from returning.
    for (int round = 0; round < 64; ++round) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i)
                store(chunk[i]);
            drained_ = n < static_cast<ssize_t>(sizeof chunk);
            if (drained_) return;
            continue;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            if (!lost(errno)) drained_ = true;
            return;
        }
        // 0 is an empty line (the reads return at once), or a line that hung up.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) lost(EIO);
        drained_ = true;
        return;
    }
}

serial& serial::operator>>(ushort& v) {
    // The device is read only once the ring is empty; its bytes are all newer than the ring's.
    // Right after a read that emptied the device, an empty ring is reported without asking it
    // again: the caller then waits, and that wait sees at once whatever came meanwhile. A
    // reader that waits for each byte so costs one wait and one read per byte.
    if (startbuf_ == endbuf_ && SError_ == 0) {
        if (drained_)
            drained_ = false;
        else
            receive();
    }
    if (SError_ != 0) {
        v = SError_;
        SError_ = 0;
    } else if (startbuf_ == endbuf_) {
        v = kSerialEmpty;
    } else {
        v = ring_[startbuf_];
        startbuf_ = (startbuf_ + 1) % kRingSize;
    }
    return *this;
}
