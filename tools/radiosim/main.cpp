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
#include <map>
#include <optional>
#include <string>

#include "core/command_line.h"
#include "tools/radiosim/radio_sim.h"

namespace {

const char kDescription[] =
    "Plays a radio for radpack's clone transfer. It creates a pseudo-terminal and prints its "
    "path (the device to give radpack as COM1 or COM2), then serves one transfer.";
const char kDetails[] =
    "Faults: packets count from 0 (the header, every offer of it), then 1, 2, ... for the data "
    "packets; when the radio sends, the closing c is the packet after the last.\n\n"
    "Exit status: 0 when the (last) transfer was complete, 1 when it was not, 2 on a usage "
    "error or a line that cannot be used.";

// Built on the first call and kept for the whole run, so main and usageError work with the same
// parser without passing it through number, readImage and readValues.
CommandLine& commandLine() {
    static CommandLine line("radiosim", kDescription);
    return line;
}

// Global because a signal handler gets no argument of its own. addOptions binds --link straight to
// it; while it is empty, there is no link to make or remove.
std::string linkPath;

// Takes the place of the clean-up at the end of main when a signal ends the program. _exit leaves
// at once, without running destructors or exit handlers, and gives the status of an incomplete
// transfer.
extern "C" void onStop(int) {
    if (!linkPath.empty()) ::unlink(linkPath.c_str());
    ::_exit(1);
}

// Being noreturn, it lets number and readImage use their values right after the check without a
// failure path of their own. The parser supplies the exit status.
[[noreturn]] void usageError(const std::string& what) {
    std::exit(commandLine().usageError(what, std::cerr));
}

// Base 0 lets the user write 0x3F as well as 63, but also makes a leading zero octal: "010" is 8.
// Empty text fails because nothing was consumed, "12x" because something is left over, and a value
// too big for long through errno. The range is tested on the long, before the cast, so the cast
// never cuts a value.
int number(const std::string& option, const std::string& text, int low, int high) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < low || value > high)
        usageError(option + " wants a number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not \"" + text + "\"");
    return static_cast<int>(value);
}

// Only the upper size is checked: a shorter or empty file is passed on at its own length.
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
    // Closing flushes what is still buffered, so the stream is tested only afterwards. A failed
    // open or write also leaves its error in the stream and is reported by the same test.
    out.close();
    if (!out) std::cerr << "radiosim: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

// The options as given, read into radiosim::Options once the words are known to make sense.
struct Words {
    std::string device;
    bool loop = false;
    std::string first;
    std::string second;
    // The parser keeps references to these strings until it runs. A std::map leaves its elements
    // in place as others are added; a container that moves them would leave those references
    // dangling.
    std::map<std::string, std::string> values;  // by option name
};

// Flags and paths are bound to their final variables here; options that need a range or format
// check go into Words as text and wait for readValues. Both objects must outlive the parse.
void addOptions(CLI::App& app, Words& w, radiosim::Options& o) {
    const auto value = [&](const char* name, const char* type, const char* help,
                           const char* group = "Options") {
        // Indexing creates the map entry, which is why readValues can later use at() for the same
        // name.
        app.add_option(name, w.values[name], help)->type_name(type)->group(group);
    };
    app.add_option("--device", w.device,
                   "use this serial device instead of a pseudo-terminal (send starts after the "
                   "settle time; start radpack's Receive first)")
        ->type_name("PATH");
    app.add_option("--link", linkPath,
                   "also make PATH a symbolic link to the pseudo-terminal, so that one setting "
                   "(COM1=PATH in radpack.conf) serves every run")
        ->type_name("PATH");
    app.add_flag("--loop", w.loop, "serve one transfer after another until interrupted");
    app.add_flag("--pace", o.pace,
                 "run both directions at the real 4800-baud line rate (10 bits a byte)");
    value("--settle", "MS", "send: wait MS milliseconds after radpack set the line up (300)");
    value("--give-up", "SECONDS",
          "end a transfer when radpack is silent this long (default: wait for ever)");
    app.add_flag("--incompatible", o.faults.incompatible, "receive: answer the header with i")
        ->group("Faults");
    value("--wrong-header", "N", "receive: answer the first N header offers with the wrong byte",
          "Faults");
    value("--wrong-data", "K", "receive: answer data packet K with the wrong byte", "Faults");
    value("--wrong-byte", "B", "the wrong byte, as a number (0x3F; 0 for a 0x00 answer)", "Faults");
    value("--stray", "N", "send: N stray bytes before the header", "Faults");
    value("--header-version", "C", "send: the version character of the header (1)", "Faults");
    value("--cut", "K:N", "send: send only N payload bytes of packet K, then fall silent",
          "Faults");
    value("--overflow", "d|f",
          "send: add packets of 0xFF until there is one more d (or f) packet than radpack's "
          "image holds (2048 / 6144 bytes)",
          "Faults");
    value("--silent-from", "K", "say nothing from packet K on", "Faults");
    value("--close-at", "K", "close the line when packet K is due", "Faults");
}

// The options given, into `o`; a value out of its range ends the program with a usage error.
void readValues(const CLI::App& app, const Words& w, radiosim::Options& o) {
    // Asks the parser whether the option was used instead of testing for empty text, so an omitted
    // option leaves the default in `o` alone, while an explicit 0 is still applied.
    const auto given = [&](const char* name) -> const std::string* {
        return app.count(name) > 0 ? &w.values.at(name) : nullptr;
    };
    if (const auto* v = given("--settle")) o.settleMs = number("--settle", *v, 0, 60000);
    // Seconds become milliseconds; the upper limit, one day, gives 86400000, which still fits an
    // int.
    if (const auto* v = given("--give-up")) o.giveUpMs = number("--give-up", *v, 1, 86400) * 1000;
    if (const auto* v = given("--wrong-header"))
        o.faults.wrongHeader = number("--wrong-header", *v, 0, INT_MAX);
    // Starts at 1 because packet 0 is the header, which --wrong-header covers.
    if (const auto* v = given("--wrong-data"))
        o.faults.wrongData = number("--wrong-data", *v, 1, INT_MAX);
    if (const auto* v = given("--wrong-byte"))
        o.faults.wrongByte = static_cast<std::uint8_t>(number("--wrong-byte", *v, 0, 255));
    if (const auto* v = given("--stray")) o.faults.stray = number("--stray", *v, 0, 100000);
    if (const auto* v = given("--header-version")) {
        // Counts bytes, so one character that takes several bytes in UTF-8 is refused too.
        if (v->size() != 1) usageError("--header-version wants one character");
        o.faults.version = (*v)[0];
    }
    if (const auto* v = given("--cut")) {
        const auto colon = v->find(':');
        if (colon == std::string::npos) usageError("--cut wants K:N, for example 1:10");
        // "1:10" splits into packet 1 and 10 payload bytes. An empty half, as in "1:", or a second
        // colon, as in "1:2:3", is refused by number.
        o.faults.cutPacket = number("--cut", v->substr(0, colon), 0, INT_MAX);
        o.faults.cutAfter = number("--cut", v->substr(colon + 1), 0, 15);
    }
    if (const auto* v = given("--overflow")) {
        if (*v != "d" && *v != "f") usageError("--overflow wants d or f");
        o.faults.overflow = (*v)[0];
    }
    if (const auto* v = given("--silent-from"))
        o.faults.silentFrom = number("--silent-from", *v, 0, INT_MAX);
    if (const auto* v = given("--close-at"))
        o.faults.closeAt = number("--close-at", *v, 0, INT_MAX);
}

}  // namespace

// Everything that can be checked from the words and the input images comes before the line is
// opened, except that --link needs a pseudo-terminal, which is asked of the open line. The path is
// printed last, when the line and any link exist.
int main(int argc, char** argv) {
    radiosim::Options o;
    Words w;
    CommandLine& words = commandLine();
    CLI::App& app = words.app();
    app.footer(kDetails);
    words.synopsis(app, {"[OPTIONS] receive FIRST SECOND", "[OPTIONS] send FIRST SECOND"});
    addOptions(app, w, o);
    CLI::App& receive = words.command(
        app, "receive",
        "the radio receives a pack (use radpack's Send); the two images that arrive are saved "
        "to the files FIRST and SECOND");
    CLI::App& send = words.command(app, "send",
                                   "the radio sends the images read from the files FIRST and "
                                   "SECOND (use radpack's Receive); it starts once radpack has "
                                   "opened the line");
    // Both roles fill the same two strings: input files for send, output files for receive. The
    // empty group hides them from the option list, as the synopsis already shows them.
    for (CLI::App* role : {&receive, &send}) {
        words.synopsis(*role, {"FIRST SECOND [OPTIONS]"});
        role->footer("The options are those that radiosim --help lists.");
        role->add_option("first", w.first)->group("");
        role->add_option("second", w.second)->group("");
    }
    // A value here means the parse has already settled the run, and is its exit status.
    if (const std::optional<int> done = words.parse(argc, argv, std::cout, std::cerr)) return *done;
    // When no subcommand was given, the chosen one is the top-level app itself.
    if (&words.chosen() == &app || w.first.empty() || w.second.empty())
        usageError("say receive FIRST SECOND or send FIRST SECOND");
    readValues(app, w, o);
    const std::string& device = w.device;
    const bool loop = w.loop;
    o.role = &words.chosen() == &receive ? radiosim::Role::receive : radiosim::Role::send;
    // For receive the two names are outputs, so they are not read and need not exist yet.
    if (o.role == radiosim::Role::send) {
        o.first = readImage(w.first, radiosim::kFirstImageSize);
        o.second = readImage(w.second, radiosim::kSecondImageSize);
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
        // lstat looks at the link itself, so a leftover link is found even when the terminal it
        // pointed to is gone.
        struct stat st;
        // Replace only a link left by an earlier run, never a real file.
        if (::lstat(linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(linkPath.c_str());
        // Fails if anything still stands at that path, such as a real file kept by the check
        // above.
        if (::symlink(line->path().c_str(), linkPath.c_str()) != 0) {
            std::cerr << "radiosim: cannot make the link " << linkPath << ": "
                      << std::strerror(errno) << "\n";
            return 2;
        }
    }
    // Installed only after the link is made: onStop unlinks linkPath unconditionally, and earlier
    // it could delete a real file that the code above refuses to replace.
    signal(SIGINT, onStop);
    signal(SIGTERM, onStop);
    signal(SIGHUP, onStop);
    // endl flushes, so a script reading through a pipe gets the path before the program starts
    // waiting.
    std::cout << line->path() << std::endl;

    // The path alone goes to standard output, for scripts; the words to standard error.
    const std::string waitingFor =
        o.role == radiosim::Role::receive
            ? "radpack to send a pack (Send in radpack, or radpack-tool send --device " +
                  line->path() + ")"
            : "radpack to open the line for a Receive (Receive in radpack, or radpack-tool "
              "receive --device " +
                  line->path() + "); the pack goes as soon as it does";
    // With --loop each transfer overwrites this, so the exit status tells of the last one only.
    int status = 1;
    do {
        std::cerr << "radiosim: waiting on " << line->path() << " for " << waitingFor << "\n";
        radiosim::Report report;
        try {
            report = radiosim::serve(*line, o);
        } catch (const std::exception& e) {
            // An exception ends the run even with --loop; break rather than return, so that the
            // link is still removed below.
            std::cerr << "radiosim: " << e.what() << "\n";
            status = 2;
            break;
        }
        std::cerr << "radiosim: " << radiosim::summary(report, o.role) << "\n";
        status = report.outcome == radiosim::Outcome::complete ? 0 : 1;
        // Images are saved only after a complete transfer, so a broken one leaves earlier files
        // untouched. If the first cannot be written, the second is not tried.
        if (status == 0 && o.role == radiosim::Role::receive &&
            !(writeImage(w.first, report.first) && writeImage(w.second, report.second)))
            status = 1;
    } while (loop && line->isOpen());
    if (!linkPath.empty()) ::unlink(linkPath.c_str());
    return status;
}
