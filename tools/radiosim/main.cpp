// radiosim: plays the radio on a pseudo-terminal (or a serial device) so that radpack's Send
// and Receive can be tried and tested without a radio.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/radiosim/radio_sim.h"

namespace {

const char kUsage[] = R"(usage: radiosim [OPTIONS] receive FIRST SECOND
       radiosim [OPTIONS] send FIRST SECOND

Plays a radio for radpack's clone transfer. It creates a pseudo-terminal and prints its path
(the device to give radpack as COM1 or COM2), then serves one transfer:
  receive   the radio receives a pack (use radpack's Send); the two images that arrive are
            saved to the files FIRST and SECOND
  send      the radio sends the images read from the files FIRST and SECOND (use radpack's
            Receive); it starts once radpack has opened the line

Options:
  --device PATH     use this serial device instead of a pseudo-terminal (send starts after
                    the settle time; start radpack's Receive first)
  --link PATH       also make PATH a symbolic link to the pseudo-terminal, so that one setting
                    (COM1=PATH in radpack.conf) serves every run
  --loop            serve one transfer after another until interrupted
  --pace            run both directions at the real 4800-baud line rate (10 bits a byte)
  --settle MS       send: wait MS milliseconds after radpack set the line up (default 300)
  --give-up SECONDS end a transfer when radpack is silent this long (default: wait for ever)
  --help            show this text

Faults. Packets count from 0 (the header, every offer of it), then 1, 2, ... for the data
packets; when the radio sends, the closing c is the packet after the last.
  --incompatible    receive: answer the header with i
  --wrong-header N  receive: answer the first N header offers with the wrong byte
  --wrong-data K    receive: answer data packet K with the wrong byte
  --wrong-byte B    the wrong byte, as a number (default 0x3F; 0 for a 0x00 answer)
  --stray N         send: N stray bytes before the header
  --version C       send: the version character of the header (default 1)
  --cut K:N         send: send only N payload bytes of packet K, then fall silent
  --overflow d|f    send: add packets of 0xFF until there is one more d (or f) packet than
                    radpack's image holds (2048 / 6144 bytes)
  --silent-from K   say nothing from packet K on
  --close-at K      close the line when packet K is due

Exit status: 0 when the (last) transfer was complete, 1 when it was not, 2 on a usage error
or a line that cannot be used.
)";

// Global because a signal handler gets no arguments of ours. Empty means there is no link to
// remove.
std::string linkPath;

// Removes the link when the run is interrupted. Only unlink() and _exit() are called, which are
// allowed in a signal handler; exit() would run destructors and exit handlers in the middle of
// whatever was interrupted.
extern "C" void onStop(int) {
    if (!linkPath.empty()) ::unlink(linkPath.c_str());
    ::_exit(1);
}

// Never returns, so callers go on without a check of their own.
[[noreturn]] void usageError(const std::string& what) {
    std::cerr << "radiosim: " << what << "\n(radiosim --help shows the options)\n";
    std::exit(2);
}

// Base 0 lets the user write 63, 0x3F or 077 for the same value. Refused are text without digits,
// anything left after the number, and values outside low to high; the bounds are ints, so the cast
// at the end loses nothing.
int number(const std::string& option, const char* text, int low, int high) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        usageError(option + " wants a number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not \"" + text + "\"");
    return static_cast<int>(value);
}

// Only the upper limit is checked: a shorter or empty file is accepted as it is.
std::vector<std::uint8_t> readImage(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) usageError("cannot read " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() > limit)
        usageError(path + " holds " + std::to_string(bytes.size()) + " bytes, more than the " +
                   std::to_string(limit) + " an image can have");
    return bytes;
}

bool writeImage(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may only show here; the stream is tested after it
    // for that reason.
    out.close();
    if (!out) std::cerr << "radiosim: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    radiosim::Options o;
    std::string device;
    bool loop = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not see it as an option or
        // word. It is taken even when it starts with '-'. The name in the message comes from a,
        // which was copied before i moved.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(a + " wants a value");
            return argv[++i];
        };
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--device") {
            device = value();
        } else if (a == "--link") {
            linkPath = value();
        } else if (a == "--loop") {
            loop = true;
        } else if (a == "--pace") {
            o.pace = true;
        } else if (a == "--settle") {
            o.settleMs = number(a, value(), 0, 60000);
        } else if (a == "--give-up") {
            // The upper bound of one day gives 86400000 milliseconds, which still fits an int.
            o.giveUpMs = number(a, value(), 1, 86400) * 1000;
        } else if (a == "--incompatible") {
            o.faults.incompatible = true;
        } else if (a == "--wrong-header") {
            o.faults.wrongHeader = number(a, value(), 0, INT_MAX);
        } else if (a == "--wrong-data") {
            // Starts at 1 because packet 0 is the header, which has --wrong-header.
            o.faults.wrongData = number(a, value(), 1, INT_MAX);
        } else if (a == "--wrong-byte") {
            o.faults.wrongByte = static_cast<std::uint8_t>(number(a, value(), 0, 255));
        } else if (a == "--stray") {
            o.faults.stray = number(a, value(), 0, 100000);
        } else if (a == "--version") {
            const std::string v = value();
            // Counts bytes, so a character that UTF-8 writes in several bytes is refused too.
            if (v.size() != 1) usageError("--version wants one character");
            o.faults.version = v[0];
        } else if (a == "--cut") {
            const std::string v = value();
            const auto colon = v.find(':');
            if (colon == std::string::npos) usageError("--cut wants K:N, for example 1:10");
            // "1:10" sets cutPacket to 1 and cutAfter to 10. An empty part, as in "1:", is refused
            // by number().
            o.faults.cutPacket = number(a, v.substr(0, colon).c_str(), 0, INT_MAX);
            o.faults.cutAfter = number(a, v.substr(colon + 1).c_str(), 0, 15);
        } else if (a == "--overflow") {
            const std::string v = value();
            if (v != "d" && v != "f") usageError("--overflow wants d or f");
            o.faults.overflow = v[0];
        } else if (a == "--silent-from") {
            o.faults.silentFrom = number(a, value(), 0, INT_MAX);
        } else if (a == "--close-at") {
            // A lone "-" is not an option and counts as a word. A file whose name starts with '-'
            // has to be given with a path, such as ./-name.
            o.faults.closeAt = number(a, value(), 0, INT_MAX);
        } else if (a.size() > 1 && a[0] == '-') {
            usageError("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    // The words are collected apart from the options, so the two can be mixed in any order.
    if (words.size() != 3 || (words[0] != "receive" && words[0] != "send"))
        usageError("say receive FIRST SECOND or send FIRST SECOND");
    o.role = words[0] == "receive" ? radiosim::Role::receive : radiosim::Role::send;
    // Read before the line is opened, so an unreadable or oversized image ends the run before a
    // pseudo-terminal or link exists.
    if (o.role == radiosim::Role::send) {
        o.first = readImage(words[1], radiosim::kFirstImageSize);
        o.second = readImage(words[2], radiosim::kSecondImageSize);
    }

    std::unique_ptr<radiosim::Line> line;
    try {
        line = device.empty() ? radiosim::Line::openPty() : radiosim::Line::openDevice(device);
    } catch (const std::exception& e) {
        std::cerr << "radiosim: " << e.what() << "\n";
        return 2;
    }
    if (!linkPath.empty()) {
        if (!line->isPty()) usageError("--link goes with a pseudo-terminal, not --device");
        // lstat() looks at the link itself, so a link whose pseudo-terminal is gone is still found
        // and replaced; stat() would fail on it.
        struct stat st;
        // Replace only a link left by an earlier run, never a real file.
        if (::lstat(linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(linkPath.c_str());
        // If something other than a link has the name, it was left in place and this call fails,
        // which ends the run.
        if (::symlink(line->path().c_str(), linkPath.c_str()) != 0) {
            std::cerr << "radiosim: cannot make the link " << linkPath << ": "
                      << std::strerror(errno) << "\n";
            return 2;
        }
    }
    // Set only now, when linkPath no longer changes and the link is made, so the handler never
    // reads the string while it is being assigned.
    signal(SIGINT, onStop);
    signal(SIGTERM, onStop);
    signal(SIGHUP, onStop);
    // The flush matters: a script reading through a pipe needs the path before serve() starts to
    // wait.
    std::cout << line->path() << std::endl;

    // The path alone goes to standard output, for scripts; the words to standard error.
    const std::string waitingFor =
        o.role == radiosim::Role::receive
            ? "radpack to send a pack (Send in radpack, or radpack-tool send --device " +
                  line->path() + ")"
            : "radpack to open the line for a Receive (Receive in radpack, or radpack-tool "
              "receive --device " +
                  line->path() + "); the pack goes as soon as it does";
    int status = 1;
    // Runs once without --loop. With it, the status returned is that of the last transfer, not of
    // the worst.
    do {
        std::cerr << "radiosim: waiting on " << line->path() << " for " << waitingFor << "\n";
        radiosim::Report report;
        try {
            report = radiosim::serve(*line, o);
        } catch (const std::exception& e) {
            std::cerr << "radiosim: " << e.what() << "\n";
            status = 2;
            // Leaves the loop even with --loop, but still passes the removal of the link below.
            break;
        }
        std::cerr << "radiosim: " << radiosim::summary(report, o.role) << "\n";
        status = report.outcome == radiosim::Outcome::complete ? 0 : 1;
        // Images are saved only from a complete transfer, and the second only if the first could
        // be written. With --loop each complete transfer replaces the same two files.
        if (status == 0 && o.role == radiosim::Role::receive &&
            !(writeImage(words[1], report.first) && writeImage(words[2], report.second)))
            status = 1;
    } while (loop && line->isOpen());
    // The normal end removes the link here; an interrupted run does it in onStop().
    if (!linkPath.empty()) ::unlink(linkPath.c_str());
    return status;
}
