// The radio's side of the clone protocol, for trying and testing transfers without a radio:
// a radio that receives a pack (answers the header, acknowledges packets, keeps the images) or
// sends one (header, d and f packets, c), with the faults of a bad radio or cable on request,
// optionally at the true 4800-baud pace. It speaks over a pseudo-terminal whose slave radpack
// opens as its COM port, or over a real serial device.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace radiosim {

// Which way the pack travels: the radio receives it (radpack sends) or sends it.
enum class Role { receive, send };

// Packets are numbered 0 for the header (every offer of it), then 1, 2, ... for the data
// packets in order; when the radio sends, the closing c counts as the packet after the last.
struct Faults {
    bool incompatible = false;  // receive: answer the header with i
    int wrongHeader = 0;        // receive: answer the first N header offers with wrongByte
    int wrongData = 0;          // receive: answer data packet K with wrongByte (0: none)
    std::uint8_t wrongByte = '?';
    int stray = 0;        // send: this many stray bytes before the header
    char version = '1';   // send: the version character in the header
    int cutPacket = -1;   // send: packet K goes out with only cutAfter payload bytes,
    int cutAfter = 0;     //       then the radio falls silent
    char overflow = 0;    // send: 'd' or 'f': pad with packets of 0xFF until there is
                          //       one more of that kind than radpack's image holds
    int silentFrom = -1;  // from packet K on the radio says nothing
    int closeAt = -1;     // the line is closed when packet K is due
};

struct Options {
    Role role = Role::receive;
    std::vector<std::uint8_t> first, second;  // send: the two images
    Faults faults;
    bool pace = false;   // 4800 baud, 10 bits a byte, both directions
    int settleMs = 300;  // send: pause between radpack setting the line up and the header
    int giveUpMs = -1;   // end a transfer when radpack is silent this long (-1: never)
    // Called on the radio's thread: once radpack has opened the line (at once on a device),
    // and once the radio will send nothing more in this transfer (it fell silent, cut a packet
    // or is about to close the line), so that a test can order its own steps by them.
    std::function<void()> onOpen;
    std::function<void()> onSilent;
};

enum class Outcome {
    complete,        // the whole pack moved and c was sent or received
    refused,         // the header was answered with i
    programStopped,  // radpack ended the transfer (wrong answer, or it stopped answering)
    lineClosed,      // the radio closed the line (fault)
    gaveUp,          // radpack was silent longer than giveUpMs
};

struct Report {
    Outcome outcome = Outcome::programStopped;
    std::string text;                    // one line for the user
    std::vector<std::uint8_t> received;  // every byte radpack sent, in order
    std::vector<std::uint8_t> header;    // receive: the last header packet (17 bytes)
    int headerOffers = 0;
    int firstPackets = 0, secondPackets = 0;
    std::vector<std::uint8_t> first, second;  // receive: the images as they came, whole packets
    // radpack's reply time: from the radio's last byte of a turn to radpack's next byte.
    std::chrono::nanoseconds replyTime{0};
    int replies = 0;
    // From the first byte on the line, either way, to the last.
    std::chrono::nanoseconds lineTime{0};
};

// The radio's end of the line.
class Line {
  public:
    // A new pseudo-terminal; path() is the slave that radpack opens.
    static std::unique_ptr<Line> openPty();
    // A serial device, set to raw 4800 8N1.
    static std::unique_ptr<Line> openDevice(const std::string& path);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    const std::string& path() const { return path_; }
    bool isPty() const { return pty_; }
    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // The cable pulled: radpack's side sees the line go away.
    void hangUp();

  private:
    Line(int fd, std::string path, bool pty) : fd_(fd), path_(std::move(path)), pty_(pty) {}
    int fd_;
    std::string path_;
    bool pty_;
};

// Plays one transfer: waits for radpack to open the line (pseudo-terminal only), runs the
// protocol, and returns once radpack has closed the line again (so nothing it has still to read
// is thrown away), or at once on a device. Throws std::runtime_error when the line fails.
Report serve(Line& line, const Options& options);

// What one transfer came to, in words for the user: the bytes and packets that moved and how it
// ended ("received 188 bytes from radpack: ...; the transfer was complete").
std::string summary(const Report& report, Role role);

// The image sizes radpack keeps, which an overflow fault exceeds.
constexpr int kFirstImageSize = 2048;
constexpr int kSecondImageSize = 6144;

}  // namespace radiosim
