/*
 * Plays one clone transfer from the radio's end, in either direction, with faults and line pacing
 * applied on the way. serve() runs a fresh Session, which waits for radpack to open the line, runs
 * the receiving or the sending role, and on a pseudo-terminal then keeps reading until radpack
 * closes. Incoming bytes pass through fill() into an inbox with an arrival time each, and
 * readByte() hands them out singly; outgoing bytes all go through writeBytes(). Both directions
 * update the same timing fields, from which the report's reply and line times come. The Line must
 * be open at the start and is closed during a transfer only by the closeAt fault.
 */
#include "tools/radiosim/radio_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace radiosim {
namespace {

using Clock = std::chrono::steady_clock;
// One byte on the line: start bit, 8 data bits, stop bit at 4800 baud.
constexpr auto kByteTime = std::chrono::nanoseconds(1'000'000'000LL * 10 / 4800);
// How often the radio looks whether radpack has opened the pseudo-terminal yet: the master
// cannot be woken by the open, only seen to stop reporting a hang-up.
constexpr int kOpenCheckMs = 5;

std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

void sleepUntil(Clock::time_point when) {
    // steady_clock is CLOCK_MONOTONIC; an absolute deadline keeps a paced byte stream from
    // drifting by the time each wake-up takes.
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    // The nanosecond part must stay below one second or the call is rejected: 2,500,000,000 ns
    // becomes 2 s and 500,000,000 ns.
    const timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // clock_nanosleep returns its error instead of setting errno. After a signal the same absolute
    // deadline is simply used again.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

std::string hex(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// Why a wait for radpack's next byte ended without one.
enum : int { kClosed = -1, kGaveUp = -2 };

// One transfer, for a single run(): the report, the timing fields and the silent flag are never
// reset. It keeps references to the line and the options, so both must outlive it.
class Session {
  public:
    Session(Line& line, const Options& options) : line_(line), o_(options) {}

    Report run() {
        if (!waitForOpen()) return report_;
        if (o_.onOpen) o_.onOpen();
        if (o_.role == Role::receive)
            receivePack();
        else
            sendPack();
        // Runs after a failed or refused transfer too, so bytes that radpack still sends are
        // recorded in the report.
        waitForClose();
        return report_;
    }

  private:
    // The last call wins. After a wrong answer the receiving role carries on, so its provisional
    // programStopped can still become complete.
    void end(Outcome outcome, std::string text) {
        report_.outcome = outcome;
        report_.text = std::move(text);
    }

    // A negative result makes poll wait without limit. Time left is rounded up, so 0.4 ms becomes
    // 1 ms instead of a busy loop of zero waits; a deadline already past gives 0, which still
    // looks once for waiting data.
    int pollMs(Clock::time_point deadline) const {
        if (o_.giveUpMs < 0) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        return static_cast<int>(std::max<long>(0, left.count()));
    }

    // Each call starts a new period, so a caller that asks again for every byte limits the silence
    // between bytes, not the length of the transfer. With no limit the result is a time that is
    // never reached.
    Clock::time_point giveUpAt() const {
        return o_.giveUpMs < 0 ? Clock::time_point::max()
                               : Clock::now() + std::chrono::milliseconds(o_.giveUpMs);
    }

    // From now on the radio sends nothing more.
    void fallSilent() {
        // A silent receiving radio comes here again for every later packet; the flag keeps
        // onSilent to one call.
        if (silent_) return;
        silent_ = true;
        if (o_.onSilent) o_.onSilent();
    }

    // Handles kGaveUp only. A caller must still test for kClosed, whose message depends on where
    // the transfer stood.
    bool gaveUp(int what) {
        if (what == kGaveUp) end(Outcome::gaveUp, "radpack was silent too long; gave up");
        return what == kGaveUp;
    }

    // Waits until radpack has the pseudo-terminal open (a device counts as open).
    bool waitForOpen() {
        if (!line_.isPty()) return true;
        const auto until = giveUpAt();
        for (;;) {
            pollfd p{line_.fd(), POLLIN, 0};
            // poll reports POLLHUP even though only POLLIN is asked for. The deadline is tested
            // afterwards, so the line is looked at once even when giveUpMs is 0.
            if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP)) return true;
            if (Clock::now() >= until) {
                end(Outcome::gaveUp, "radpack did not open the line; gave up");
                return false;
            }
            ::poll(nullptr, 0, kOpenCheckMs);
        }
    }

    // Before sending, radpack must have set the line to raw mode (until then the slave would
    // echo the radio's bytes back), and had time to drain it.
    bool waitForRawMode() {
        // Only the terminal check is limited to a pseudo-terminal; the settling pause below
        // applies to a device as well.
        if (line_.isPty()) {
            const auto until = giveUpAt();
            for (;;) {
                termios t;
                // Asking the master gives the settings shared with the slave, so radpack's change
                // shows here.
                if (::tcgetattr(line_.fd(), &t) == 0 && !(t.c_lflag & (ICANON | ECHO))) break;
                if (Clock::now() >= until) {
                    end(Outcome::gaveUp, "radpack did not set the line up; gave up");
                    return false;
                }
                ::poll(nullptr, 0, kOpenCheckMs);
            }
        }
        ::poll(nullptr, 0, o_.settleMs);
        return true;
    }

    // After the transfer, keep the line until radpack lets go of it: closing the master would
    // throw away what radpack has not read yet.
    void waitForClose() {
        // After a closeAt fault there is no descriptor left to wait on. On a device it is enough
        // that the last bytes have left the port.
        if (!line_.isOpen() || !line_.isPty()) {
            if (line_.isOpen()) ::tcdrain(line_.fd());
            return;
        }
        // Taken once for the whole wait, so bytes that still trickle in do not extend it.
        const auto until = giveUpAt();
        for (;;) {
            const int b = readByte(until);
            if (b == kClosed || b == kGaveUp) return;
        }
    }

    // Reads more of radpack's bytes into the inbox, waiting until `deadline`.
    int fill(Clock::time_point deadline) {
        // A result of 0 means "look again", not "bytes came": an interrupted or empty read also
        // gives 0. readByte() therefore tests the inbox again and calls with the same deadline.
        pollfd p{line_.fd(), POLLIN, 0};
        const int n = ::poll(&p, 1, pollMs(deadline));
        if (n == 0) return kGaveUp;
        if (n < 0) {
            if (errno == EINTR) return 0;
            throw failure("poll");
        }
        // POLLIN is tested first because a hang-up can be reported together with unread data. The
        // line counts as closed only when nothing is left to read.
        if (!(p.revents & POLLIN)) return kClosed;
        std::uint8_t chunk[256];
        const ssize_t got = ::read(line_.fd(), chunk, sizeof chunk);
        const auto now = Clock::now();
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
            return kClosed;  // EIO: radpack closed its end
        }
        traffic(now);
        // Only the first read after a write counts as the reply, so an answer that arrives in
        // several pieces is timed once.
        if (turnEnded_) {
            report_.replyTime += now - lastWrite_;
            ++report_.replies;
            turnEnded_ = false;
        }
        // When paced, a 17-byte packet read in one piece at time T gets arrival times from T + 1
        // to T + 17 byte times, the last about 35.4 ms after T. Bytes read sooner than that queue
        // up behind it.
        for (ssize_t i = 0; i < got; ++i) {
            // On a real line each byte is in only a byte time after the line came free.
            arrivedAt_ = o_.pace ? std::max(now, arrivedAt_) + kByteTime : now;
            inbox_.push_back({chunk[i], arrivedAt_});
            // Recorded when read, not when used, so the report also holds bytes the protocol
            // ignores.
            report_.received.push_back(chunk[i]);
        }
        return 0;
    }

    // radpack's next byte, as it would have arrived at the paced rate; kClosed or kGaveUp.
    int readByte(Clock::time_point deadline) {
        // Bytes already in the inbox are handed out before a closed line or a passed deadline is
        // noticed.
        while (inbox_.empty()) {
            const int r = fill(deadline);
            if (r != 0) return r;
        }
        const auto [byte, at] = inbox_.front();
        inbox_.pop_front();
        if (o_.pace) sleepUntil(at);
        // A byte is 0 to 255 as an int, so it cannot be confused with the negative codes.
        return byte;
    }

    // The payload of a packet into `into`; false (with the outcome set) when it did not come.
    bool readPayload(std::vector<std::uint8_t>& into) {
        // The type byte has already been taken, so 16 of the packet's 17 bytes remain.
        for (int i = 0; i < 16; ++i) {
            const int b = readByte(giveUpAt());
            if (gaveUp(b)) return false;
            if (b == kClosed) {
                end(Outcome::programStopped, "radpack closed the line inside a packet");
                return false;
            }
            into.push_back(static_cast<std::uint8_t>(b));
        }
        return true;
    }

    // Sends bytes; the last one ends the radio's turn, from which radpack's reply is timed.
    bool writeBytes(const std::uint8_t* bytes, int count) {
        for (int i = 0; i < count;) {
            int n = count - i;
            if (o_.pace) {
                // A byte is written at the end of its own byte time, about 2.08 ms after the line
                // came free, just as its stop bit would finish on a real line.
                lineFreeAt_ = std::max(Clock::now(), lineFreeAt_) + kByteTime;
                sleepUntil(lineFreeAt_);
                n = 1;
            }
            const ssize_t put = ::write(line_.fd(), bytes + i, n);
            if (put < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN) {
                    // The descriptor does not block, so a full buffer shows up as EAGAIN. Wait for
                    // room, then try the same bytes again.
                    pollfd p{line_.fd(), POLLOUT, 0};
                    ::poll(&p, 1, 100);
                    continue;
                }
                // A failed write is an outcome of the transfer, whereas a failed poll in fill()
                // throws.
                end(Outcome::programStopped, "radpack closed the line");
                return false;
            }
            // An unpaced write may take only part of the bytes; the loop sends the rest.
            i += static_cast<int>(put);
        }
        lastWrite_ = Clock::now();
        traffic(lastWrite_);
        turnEnded_ = true;
        return true;
    }

    // A default time point means that nothing has moved yet. Each read and each finished write
    // sets lineTime anew, so it ends at the last one.
    void traffic(Clock::time_point at) {
        if (firstTraffic_ == Clock::time_point{}) firstTraffic_ = at;
        report_.lineTime = at - firstTraffic_;
    }

    bool writeByte(std::uint8_t b) { return writeBytes(&b, 1); }

    // onSilent runs before the descriptor is closed, so a test hears of it before radpack can see
    // the hang-up.
    void closeLine(int packet) {
        fallSilent();
        line_.hangUp();
        end(Outcome::lineClosed, "closed the line at packet " + std::to_string(packet));
    }

    bool silentAt(int packet) const {
        return o_.faults.silentFrom >= 0 && packet >= o_.faults.silentFrom;
    }

    // The radio receives: radpack offers the header, then sends d and f packets, then c.
    void receivePack() {
        const Faults& f = o_.faults;
        // Until a header has been answered with a, the bytes d, f and c are ignored like any other
        // stray byte.
        bool accepted = false;
        int packet = 0;
        for (;;) {
            const int type = readByte(giveUpAt());
            if (gaveUp(type)) return;
            if (type == kClosed) {
                // Text that is already set names the silence or wrong answer that came before the
                // close, which tells the user more than this message would.
                if (report_.text.empty())
                    end(Outcome::programStopped,
                        "radpack closed the line after " + std::to_string(packet) + " packets");
                return;
            }
            if (type == 'c' && accepted) {
                // The total is stored low byte first: 0x00 and 0x20 in bytes 4 and 5 give 8192.
                // The closing c has no payload and gets no answer.
                end(Outcome::complete,
                    std::string("received a pack: version ") +
                        static_cast<char>(report_.header[2]) + ", total " +
                        std::to_string(report_.header[4] | report_.header[5] << 8) + "; " +
                        std::to_string(report_.firstPackets) + " d and " +
                        std::to_string(report_.secondPackets) + " f packets");
                return;
            }
            std::vector<std::uint8_t> payload;
            if (type == 'h') {
                ++report_.headerOffers;
                // Numbering starts again with each header, so the next data packet is number 1.
                packet = 0;
            } else if (accepted && (type == 'd' || type == 'f')) {
                ++packet;
            } else {
                continue;  // not a packet: a radio ignores it
            }
            if (!readPayload(payload)) return;
            if (type == 'h') {
                report_.header.assign(1, 'h');
                report_.header.insert(report_.header.end(), payload.begin(), payload.end());
            } else if (type == 'd') {
                ++report_.firstPackets;
                report_.first.insert(report_.first.end(), payload.begin(), payload.end());
            } else {
                ++report_.secondPackets;
                report_.second.insert(report_.second.end(), payload.begin(), payload.end());
            }
            // Faults act only after the whole packet has been read and stored, so the report
            // includes the packet that goes unanswered.
            if (packet == f.closeAt) return closeLine(packet);
            if (silentAt(packet)) {
                // The radio stops answering but keeps reading, which records what radpack still
                // sends and notices when it closes the line.
                fallSilent();
                if (report_.text.empty())
                    end(Outcome::programStopped, "fell silent at packet " + std::to_string(packet));
                continue;
            }
            std::uint8_t answer = 'a';
            if (type == 'h') {
                // The payload lacks the type byte, so payload[1] is header byte 2, the version
                // character. A version other than 1 is refused before wrongHeader is looked at.
                // With wrongHeader 2, offers 1 and 2 get wrongByte and offer 3 gets a.
                if (f.incompatible || payload[1] != '1')
                    answer = 'i';
                else if (report_.headerOffers <= f.wrongHeader)
                    answer = f.wrongByte;
            } else if (packet == f.wrongData) {
                answer = f.wrongByte;
            }
            if (!writeByte(answer)) return;
            if (answer == 'i') return end(Outcome::refused, "answered the header with i");
            if (type == 'h' && answer == 'a') accepted = true;
            // The loop goes on after a wrong answer so that radpack can offer the header again or
            // close the line.
            if (answer != 'a')
                end(Outcome::programStopped,
                    "answered packet " + std::to_string(packet) + " with " + hex(answer));
        }
    }

    // Sends packet `number`, then waits for radpack's answer; false when the transfer is over.
    bool offer(int number, std::vector<std::uint8_t> packet) {
        const Faults& f = o_.faults;
        // Faults are tried in the order close, silence, cut; if several name the same packet, the
        // first one decides.
        if (number == f.closeAt) {
            closeLine(number);
            return false;
        }
        if (silentAt(number)) {
            fallSilent();
            end(Outcome::programStopped, "fell silent at packet " + std::to_string(number));
            return false;
        }
        const bool cut = number == f.cutPacket;
        // The type byte is sent even when cutAfter is 0. With cutAfter 5, a full packet goes out
        // as 6 bytes and is reported as cut after 5.
        if (cut) packet.resize(1 + std::clamp(f.cutAfter, 0, 16));
        if (!writeBytes(packet.data(), static_cast<int>(packet.size()))) return false;
        if (cut) {
            fallSilent();
            end(Outcome::programStopped, "cut packet " + std::to_string(number) + " after " +
                                             std::to_string(packet.size() - 1) + " bytes");
            return false;
        }
        // radpack does not answer c, so waiting here would only end in a timeout or a closed line.
        if (packet[0] == 'c') return true;
        const int answer = readByte(giveUpAt());
        if (gaveUp(answer)) return false;
        if (answer == kClosed) {
            end(Outcome::programStopped,
                "radpack closed the line at packet " + std::to_string(number));
            return false;
        }
        // Anything but a ends the transfer; the radio does not send a packet twice.
        if (answer == 'a') return true;
        if (answer == 'i')
            end(Outcome::refused, "radpack answered the header with i");
        else
            end(Outcome::programStopped,
                "radpack answered packet " + std::to_string(number) + " with " + hex(answer));
        return false;
    }

    // Cuts an image into packets of a type byte and 16 data bytes. A short last block is filled
    // with 0xFF: 20 bytes give two packets, the second with 4 image bytes and 12 of 0xFF. padTo is
    // a minimum number of packets, not a limit, and an empty image with padTo 0 gives none.
    static std::vector<std::vector<std::uint8_t>> packets(std::uint8_t type,
                                                          const std::vector<std::uint8_t>& image,
                                                          int padTo) {
        std::vector<std::vector<std::uint8_t>> out;
        for (std::size_t at = 0; at < image.size() || static_cast<int>(out.size()) < padTo;
             at += 16) {
            std::vector<std::uint8_t> p(17, 0xFF);
            p[0] = type;
            for (std::size_t i = 0; i < 16 && at + i < image.size(); ++i)
                p[1 + i] = image[at + i];
            out.push_back(std::move(p));
        }
        return out;
    }

    // The radio sends: stray bytes if asked, the header, d and f packets, then c.
    void sendPack() {
        if (!waitForRawMode()) return;
        const Faults& f = o_.faults;
        if (f.stray > 0) {
            std::vector<std::uint8_t> stray(f.stray, 0x55);
            if (!writeBytes(stray.data(), f.stray)) return;
            turnEnded_ = false;  // radpack does not answer these
        }
        // Counts the real image bytes only; packets added by the overflow fault do not change the
        // total in the header.
        const int total = static_cast<int>(o_.first.size() + o_.second.size());
        std::vector<std::uint8_t> header(17, 0);
        header[0] = 'h';
        header[1] = o_.first.size() > 1 ? o_.first[1] : 0;
        header[2] = static_cast<std::uint8_t>(f.version);
        // A total of 5000 gives 51 here, and 0x88 then 0x13 in the next two bytes.
        header[3] = static_cast<std::uint8_t>(total / 100 + 1);
        header[4] = static_cast<std::uint8_t>(total & 0xFF);
        header[5] = static_cast<std::uint8_t>(total >> 8);
        report_.header = header;
        report_.headerOffers = 1;
        if (!offer(0, header)) return;

        // The overflow fault asks for at least 2048 / 16 + 1 = 129 d packets, or 6144 / 16 + 1 =
        // 385 f packets below.
        auto data = packets('d', o_.first, f.overflow == 'd' ? kFirstImageSize / 16 + 1 : 0);
        // Counts packets prepared, not acknowledged. If the header is not accepted, both counts
        // stay 0.
        report_.firstPackets = static_cast<int>(data.size());
        auto more = packets('f', o_.second, f.overflow == 'f' ? kSecondImageSize / 16 + 1 : 0);
        report_.secondPackets = static_cast<int>(more.size());
        data.insert(data.end(), more.begin(), more.end());
        // Numbers run on from d to f packets: after 128 d packets the first f packet is 129.
        int number = 0;
        for (auto& p : data)
            if (!offer(++number, std::move(p))) return;
        if (!offer(++number, {'c'})) return;
        end(Outcome::complete, "sent a pack: " + std::to_string(report_.firstPackets) + " d and " +
                                   std::to_string(report_.secondPackets) + " f packets and c");
    }

    Line& line_;
    const Options& o_;
    Report report_;
    // A received byte and the moment it may be handed out; without pacing, readByte() does not
    // wait for that moment.
    struct Incoming {
        std::uint8_t byte;
        Clock::time_point at;
    };
    std::deque<Incoming> inbox_;
    Clock::time_point arrivedAt_{};
    // Kept apart from arrivedAt_ so that the two directions are paced independently, as on
    // separate wires.
    Clock::time_point lineFreeAt_{};
    Clock::time_point lastWrite_{};
    Clock::time_point firstTraffic_{};
    bool turnEnded_ = false;
    bool silent_ = false;
};

}  // namespace

std::unique_ptr<Line> Line::openPty() {
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw failure("cannot create a pseudo-terminal");
    // The slave must be granted and unlocked before it can be opened. Non-blocking mode is what
    // lets fill() and writeBytes() see EAGAIN instead of getting stuck.
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        ::close(fd);
        throw failure("cannot set up the pseudo-terminal");
    }
    char name[128];
    if (::ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        throw failure("cannot name the pseudo-terminal");
    }
    // Open and close the slave once: from then on the master reports a hang-up until radpack
    // opens it, which is how the radio sees radpack arrive.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(fd);
        throw failure(std::string("cannot open ") + name);
    }
    ::close(slave);
    // The constructor is private, so make_unique cannot reach it. From here the Line owns the
    // descriptor and closes it.
    return std::unique_ptr<Line>(new Line(fd, name, true));
}

std::unique_ptr<Line> Line::openDevice(const std::string& path) {
    // Without O_NONBLOCK, opening a serial port can hang until the modem reports a carrier.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw failure("cannot open " + path);
    termios t;
    if (::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        throw failure(path + " is not a serial device");
    }
    cfmakeraw(&t);
    // Software flow control would swallow image bytes that happen to equal the XON and XOFF
    // characters, 0x11 and 0x13.
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~(CSTOPB | CRTSCTS | PARENB | CMSPAR);
    // CLOCAL ignores the modem control lines, which a simple cable may not drive; CREAD turns the
    // receiver on.
    t.c_cflag |= CLOCAL | CREAD | CS8;
    // With a minimum of 0, a read without data could return 0, which fill() takes for a closed
    // line.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    // The settings go in before the flush, so bytes received under the old ones are thrown away.
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        throw failure("cannot set " + path + " to 4800 8N1");
    }
    ::tcflush(fd, TCIOFLUSH);
    return std::unique_ptr<Line>(new Line(fd, path, false));
}

Line::~Line() {
    hangUp();
}

// Marking the descriptor as gone makes a second call harmless: after a closeAt fault the
// destructor would otherwise close a number that may since belong to another file.
void Line::hangUp() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Report serve(Line& line, const Options& options) {
    // A closeAt fault leaves the line closed for good, so another transfer needs a new Line.
    if (!line.isOpen()) throw std::runtime_error("the line is closed");
    return Session(line, options).run();
}

namespace {
std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

std::string summary(const Report& r, Role role) {
    const std::size_t imageBytes = r.first.size() + r.second.size();
    std::string moved;
    if (role == Role::receive) {
        moved = "received " + count(r.received.size(), "byte", "bytes") +
                " from radpack: " + count(r.headerOffers, "header offer", "header offers") + ", " +
                std::to_string(r.firstPackets) + " d and " + std::to_string(r.secondPackets) +
                " f packets (" + count(imageBytes, "image byte", "image bytes") + ")";
    } else {
        // Counts every a byte received. A complete send of 128 d and 384 f packets normally gives
        // 513 with the header, as c is not answered.
        const auto answers = std::count(r.received.begin(), r.received.end(), 'a');
        moved = "had the header, " + std::to_string(r.firstPackets) + " d and " +
                std::to_string(r.secondPackets) + " f packets to send; radpack acknowledged " +
                std::to_string(answers) + " of them (" + count(r.received.size(), "byte", "bytes") +
                " from radpack)";
    }
    std::string how;
    // A complete transfer leaves out the report's text, since the packet counts are already in the
    // first half; the other outcomes need it to say what happened.
    switch (r.outcome) {
        case Outcome::complete:
            how = "the transfer was complete";
            break;
        case Outcome::refused:
            how = "the header was refused: " + r.text;
            break;
        default:
            how = "the transfer did not complete: " + r.text;
            break;
    }
    return moved + "; " + how;
}

}  // namespace radiosim
