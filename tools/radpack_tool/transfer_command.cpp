// radpack-tool send and receive: a pack cloned to or from a radio without the screen, through
// the same clone engine and image conversions as the program's transfer dialog.
//   send PACK.E2M --device DEV --selcall N [--image-dir DIR] [--trace FILE]
//   send --image-dir DIR --device DEV [--trace FILE]
//   receive PACK.E2M --device DEV [--expect-selcall N] [--accept-mismatch] [--image-dir DIR]
//           [--trace FILE]
// Progress goes to standard error; Ctrl-C (SIGINT) stops a transfer as Ctrl-Break does on
// screen. The exit code is 0 only after a complete transfer, and for a receive only once the
// pack file holds the radio's content. Every transfer leaves a trace (the trace folder, or
// --trace FILE); one that cannot be written is reported and changes nothing else.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"
#include "core/system_error.h"
#include "database/dbase_record.h"
#include "link/clone_session.h"
#include "link/device_config.h"
#include "link/poll_waiter.h"
#include "link/transfer_trace.h"
#include "pack/pack_check.h"
#include "pack/pack_file.h"
#include "pack/radio_image.h"
#include "pack/received_pack.h"
#include "pack/version_a.h"
#include "stream/file_identity.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"
#include "tools/radpack_tool/tool_backup.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* firstImageName = "first.img";
constexpr const char* secondImageName = "second.img";

struct TransferOptions {
    std::string pack;
    std::string device;
    std::string imageDir;
    std::string trace;
    // --selcall N of a send, --expect-selcall N of a receive.
    std::string selcallText;
    bool selcallGiven = false;
    long selcall = -1;
    bool acceptMismatch = false;
    bool noBackup = false;
    bool shared = false;
};

// An empty string when the options make sense (the selcall identity read), else why not.
std::string check(TransferOptions& o, bool sending) {
    if (o.selcallGiven) {
        char* end = nullptr;
        o.selcall = std::strtol(o.selcallText.c_str(), &end, 10);
        if (o.selcallText.empty() || *end != '\0' || o.selcall < 0 || o.selcall > 9999)
            return std::string(sending ? "--selcall" : "--expect-selcall") +
                   " wants a number from 0 to 9999, not \"" + o.selcallText + "\"";
    }
    if (o.device.empty()) return "no device given (--device DEV)";
    if (sending && o.pack.empty() && o.imageDir.empty()) return "no pack file given";
    if (!sending && o.pack.empty()) return "no pack file given";
    // The pack does not hold the radio's selcall identity, and a wrong one would readdress it.
    if (sending && !o.pack.empty() && o.selcall < 0)
        return "the pack holds no selcall identity: give the radio's with --selcall N";
    return "";
}

// The device DEV names: COM1 or COM2 as configured (its messages then begin with the port's
// name), else the path itself, named in messages as given.
SerialDevice deviceFor(const std::string& device) {
    if (device != "COM1" && device != "COM2") return {device, ""};
    const DeviceConfig config = DeviceConfig::load(::getenv);
    for (const std::string& problem : config.problems())
        std::cerr << "radpack-tool: " << problem << '\n';
    return config.comPort(device == "COM1" ? 1 : 2);
}

// The transfer dialog's lines as lines of text on standard error.
class StderrDisplay : public CloneDisplay {
  public:
    StderrDisplay() : tty_(::isatty(STDERR_FILENO) == 1) {}

    void showStatus(const char* text) override {
        // Nothing waits for a key here.
        std::string line = text;
        for (const char* tail : {" - press any key", ". Press any key"})
            if (line.ends_with(tail)) line.resize(line.size() - std::string(tail).size());
        say(line);
    }
    // The version the radio's transfer header carries, not the radio's own version byte
    // (which the receive prints at the end).
    void showVersion(char version) override {
        const auto code = static_cast<unsigned char>(version);
        char text[8];
        std::snprintf(text, sizeof text, code >= 0x20 && code < 0x7F ? "%c" : "0x%02X", code);
        say(std::string("Version: ") + text + " (the transfer header's version byte)");
    }
    void showTotal(int total) override {
        total_ = total;
        say("Total Bytes: " + std::to_string(total));
    }
    // On a terminal one line counts up; otherwise a line for every tenth of the total.
    void showProgress(int progress) override {
        if (total_ <= 0) return;
        const int tenth = progress * 10 / total_;
        if (!tty_ && tenth == lastTenth_) return;
        lastTenth_ = tenth;
        std::cerr << (tty_ ? "\r" : "") << "radpack-tool: " << progress << " of " << total_
                  << " bytes" << (tty_ ? "" : "\n") << std::flush;
        open_ = tty_;
    }

  private:
    void say(const std::string& line) {
        std::cerr << (open_ ? "\n" : "") << "radpack-tool: " << line << '\n';
        open_ = false;
    }

    bool tty_;
    bool open_ = false;  // a progress line without its line end
    int total_ = 0;
    int lastTenth_ = -1;
};

// The device as a trace names it.
std::string traceDevice(const SerialDevice& device) {
    return device.name.empty() ? device.path : device.name + " " + device.path;
}

// A trace for the transfer: into --trace FILE, else a new file in the trace folder named after
// the pack file (or the image folder).
std::unique_ptr<TransferTrace> traceFor(const TransferOptions& o, bool sending,
                                        const SerialDevice& device) {
    const std::string record = o.pack.empty() ? fs::path(o.imageDir).filename().string()
                                              : fs::path(o.pack).filename().string();
    auto trace =
        std::make_unique<TransferTrace>(biosTickSource(), sending, traceDevice(device), record);
    if (o.trace.empty())
        trace->writeToDirectory(traceDirectory());
    else
        trace->writeTo(o.trace);
    return trace;
}

// Where the trace went, or (once) why it could not be written: never a failed transfer.
void reportTrace(const TransferTrace& trace) {
    if (!trace.finished()) return;
    if (trace.problem().empty())
        std::cerr << "radpack-tool: trace: " << trace.path() << '\n';
    else
        std::cerr << "radpack-tool: warning: " << trace.problem() << '\n';
}

// Runs the transfer as the dialog does when its first paint comes and, for a send, the key that
// starts it; true when it completed. A port that cannot be used is reported at once.
bool transfer(CloneSession& session, StderrDisplay& display) {
    if (!session.port().problem().empty()) {
        toolFailure("cannot use the device: " + session.port().problem());
        return false;
    }
    if (session.sending()) {
        display.showTotal(session.total());
        session.onDefault();  // armed
    }
    session.onDefault();
    if (const CloneTimeoutHint hint = timeout_hint(session); !hint.tried.empty())
        std::cerr << "radpack-tool: " << hint.tried << "\nradpack-tool: " << hint.check << '\n';
    if (session.trace() != nullptr) reportTrace(*session.trace());
    return session.state() == csComplete;
}

// Why a file cannot be used, to follow its name: ", it is a FIFO, not a regular file" or
// " (Permission denied)".
std::string because(const FileStatus& status) {
    if (status.check == FileCheck::notRegular || status.check == FileCheck::tooBig)
        return ", it " + describeFileStatus(status);
    return " (" + describeFileStatus(status) + ")";
}

// Empty when the image is kept in `path`, else why not.
std::string saveImage(const fs::path& path, const std::vector<uchar>& image, short count) {
    // A FIFO or device of that name is left alone rather than replaced.
    if (const FileStatus status = checkReplaceable(path.string()); !status.ok())
        return "cannot write " + path.string() + because(status);
    SafeFileWriter out(path.string());
    if (out.write(image.data(), static_cast<std::size_t>(count)) && out.commit()) return "";
    const int err = out.error();
    return "cannot write " + path.string() +
           (err ? std::string(" (") + std::strerror(err) + ")" : "");
}

std::string saveImages(const std::string& dir, const std::vector<uchar>& first, short firstCount,
                       const std::vector<uchar>& second, short secondCount) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string why = saveImage(fs::path(dir) / firstImageName, first, firstCount);
    if (why.empty()) why = saveImage(fs::path(dir) / secondImageName, second, secondCount);
    return why;
}

bool loadImage(const fs::path& path, std::vector<uchar>& image, short& count) {
    std::string bytes;
    const FileStatus status = readRegularFile(path.string(), image.size(), bytes);
    switch (status.check) {
        case FileCheck::ok:
            break;
        case FileCheck::tooBig:
            toolFailure(path.string() + ": not an image (at most " + std::to_string(image.size()) +
                        " bytes)");
            return false;
        case FileCheck::notRegular:
        case FileCheck::missing:
        case FileCheck::failed:
            toolFailure("cannot read " + path.string() + because(status));
            return false;
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    count = static_cast<short>(bytes.size());
    return true;
}

int sendCommand(TransferOptions& o) {
    if (const std::string why = check(o, true); !why.empty()) return toolUsageError(why);

    std::vector<uchar> first(va_first_image_size), second(va_second_image_size);
    short firstCount = 0, secondCount = 0;
    if (!o.pack.empty()) {
        const auto pack = toolLoadPack(o.pack);
        if (!pack) return 1;
        if (const ImageProblem problem = image_problem(*pack); problem.found())
            return toolFailure(o.pack + ": " + problem.text() + "; nothing sent");
        // Sent as asked, but not without a word: the radio would not do all the pack says.
        if (const std::size_t errors = error_count(check_pack(*pack)); errors > 0)
            std::cerr << "radpack-tool: warning: " << o.pack << " has " << errors
                      << (errors == 1 ? " error" : " errors") << " (radpack-tool pack check "
                      << o.pack << " lists them); sending it as it is\n";
        const auto selcall = static_cast<ushort>(o.selcall);
        pack->data_to_radio(first.data(), second.data(), firstCount, secondCount, selcall);
        if (!o.imageDir.empty()) {
            // Nothing has been sent yet: better not at all than without the copy asked for.
            const std::string why = saveImages(o.imageDir, first, firstCount, second, secondCount);
            if (!why.empty()) return toolFailure(why);
        }
    } else if (!loadImage(fs::path(o.imageDir) / firstImageName, first, firstCount) ||
               !loadImage(fs::path(o.imageDir) / secondImageName, second, secondCount)) {
        return 1;
    }

    const SerialDevice device = deviceFor(o.device);
    const auto trace = traceFor(o, true, device);
    TSystemError::installBreakHandler();
    PollWaiter waiter;
    StderrDisplay display;
    CloneSession session('1', first.data(), second.data(), firstCount, secondCount, device, True,
                         display, waiter, biosTickSource(), userBreak(), trace.get());
    if (transfer(session, display)) return 0;
    // Once data packets went out the radio has begun to overwrite its memory.
    if (session.progress() > 0)
        return toolFailure(
            "the radio may hold an incomplete pack now; send the pack again before using it");
    return toolFailure("the radio was not programmed");
}

int receiveCommand(TransferOptions& o) {
    if (const std::string why = check(o, false); !why.empty()) return toolUsageError(why);

    // A FIFO or device named as the pack is refused before anything opens it.
    if (const FileStatus status = checkReplaceable(o.pack); !status.ok())
        return toolFailure(o.pack + ": cannot be written" + because(status));
    std::error_code ec;
    const bool exists = fs::exists(o.pack, ec);
    // The pack file as it is now: the one the received pack may replace, and no other.
    FileIdentity loaded = file_identity(o.pack);
    auto pack = exists ? toolLoadPack(o.pack, &loaded) : std::make_unique<version_A>();
    if (!pack) return 1;
    // Found out now rather than after the radio has sent everything.
    {
        SafeFileWriter probe(o.pack);
        const bool writable = probe.ok();
        const int error = probe.error();
        probe.abandon();
        if (!writable)
            return toolFailure(o.pack + ": cannot be written (" + std::strerror(error) + ")");
    }
    // The old pack is kept before it is replaced; a backup folder that cannot take it stops
    // the receive before the radio is asked, as does a pack file several databases name.
    const std::vector<PackOwner> owners = toolPackOwners(o.pack);
    if (!toolMayChangePack(o.pack, owners, o.shared)) return 1;
    if (!toolCheckBackup(o.pack, o.noBackup)) return 1;

    std::vector<uchar> first(va_first_image_size), second(va_second_image_size);
    short firstCount = 0, secondCount = 0;
    bool complete;
    {
        const SerialDevice device = deviceFor(o.device);
        const auto trace = traceFor(o, false, device);
        TSystemError::installBreakHandler();
        PollWaiter waiter;
        StderrDisplay display;
        CloneSession session('1', first.data(), second.data(), 0, 0, device, False, display, waiter,
                             biosTickSource(), userBreak(), trace.get());
        complete = transfer(session, display);
        session.get_counts(firstCount, secondCount);
    }  // the port is closed before anything is written
    // What comes of a receive, in this order: the images are kept first, also after a failed
    // transfer (that is when they tell most); a failure to keep them is only a warning, for it
    // changes nothing about the pack. The pack is written only after a complete transfer whose
    // data was accepted, and the exit code says that alone: 0 when the pack holds the radio's
    // content (whether or not the images were kept), 1 when it was left unchanged.
    if (!o.imageDir.empty()) {
        const std::string why = saveImages(o.imageDir, first, firstCount, second, secondCount);
        if (!why.empty()) std::cerr << "radpack-tool: warning: " << why << '\n';
    }
    if (!complete) return toolFailure("the transfer did not complete; " + o.pack + " not changed");

    // The checks of the received images are shown; --accept-mismatch answers them Yes.
    class ReceiveDecider : public Decider {
      public:
        explicit ReceiveDecider(bool accept) : accept_(accept) {}
        ushort ask(const std::string& msg, ushort options) override {
            const ushort safe = textDecider().ask(msg, options);  // shows it
            if (!accept_ || !(options & mfYesButton)) return safe;
            std::cerr << "radpack-tool: answered Yes (--accept-mismatch)\n";
            return cmYes;
        }

      private:
        bool accept_;
    } decider(o.acceptMismatch);
    RadioIdentity radio;
    const ushort converted =
        pack->data_from_radio(first.data(), second.data(), firstCount, secondCount, radio, decider);
    if (converted != cmYes)
        return toolFailure("the radio's data was refused; " + o.pack +
                           " not changed (--accept-mismatch takes it anyway)");
    // Another client's radio is not read into this pack; what it sent is kept aside.
    if (o.selcall >= 0 && radio.selcall_id != o.selcall) {
        char why[96];
        std::snprintf(why, sizeof why, "the radio has selcall %04u, not %04ld (--expect-selcall); ",
                      static_cast<unsigned>(radio.selcall_id), o.selcall);
        std::string kept;
        if (!o.noBackup) {
            const BackupResult result =
                keep_received_pack(o.pack, *pack, toolBackupOrigin(owners), std::time(nullptr));
            kept = result.ok() ? "; the radio's pack is kept as " + result.backup
                               : "; the radio's pack cannot be kept (" + result.reason + ")";
        }
        return toolFailure(why + o.pack + " not changed" + kept);
    }
    // Another program's pack file is neither kept as the record's backup nor replaced: should
    // it have changed the file meanwhile, or put a link in its place, the radio's pack is kept
    // in backup/ instead.
    PackFileResult saved = check_unchanged(o.pack.c_str(), loaded);
    if (saved.ok()) {
        if (!toolKeepBackup(o.pack, o.noBackup, packBackupsKept, toolBackupOrigin(owners)))
            return 1;
        saved = save_e2rom_file(o.pack.c_str(), pack.get(), &loaded);
    }
    if (!saved.ok()) {
        toolBoxFailure(pack_file_message(saved));
        if (saved.status == PackFileStatus::changed)
            textDecider().ask(received_pack_message(keep_received_pack(
                                  o.pack, *pack, toolBackupOrigin(owners), std::time(nullptr))),
                              mfInformation | mfOKButton);
        return 1;
    }

    std::printf("version 0x%02X (the radio's version byte: model and option pack)\nselcall %u\n",
                radio.version, radio.selcall_id);
    std::fflush(stdout);
    return 0;
}

// The options send and receive share.
std::shared_ptr<TransferOptions> addTransferOptions(CLI::App& command) {
    auto o = std::make_shared<TransferOptions>();
    command.add_option("pack", o->pack)->group("");
    command
        .add_option("--device", o->device,
                    "the serial device: a path, or COM1 or COM2 as configured")
        ->type_name("DEV");
    command
        .add_option("--image-dir", o->imageDir,
                    "keep the images as DIR/first.img and DIR/second.img")
        ->type_name("DIR");
    command
        .add_option("--trace", o->trace,
                    "the transfer's trace (default: a new file in $XDG_STATE_HOME/radpack/traces)")
        ->type_name("FILE");
    return o;
}

void addSendCommand(CommandLine& line) {
    CLI::App& send = line.command(line.app(), "send", "program a radio with a pack");
    line.synopsis(send, {"PACK.E2M --device DEV --selcall N [--image-dir DIR] [--trace FILE]",
                         "--image-dir DIR --device DEV [--trace FILE]"});
    send.footer(
        "Program the radio on the serial device DEV with the pack and the selcall identity N, or "
        "with the images DIR/first.img and DIR/second.img. With a pack, --image-dir keeps the "
        "images sent there.");
    const auto o = addTransferOptions(send);
    CLI::Option* selcall =
        send.add_option("--selcall", o->selcallText, "the radio's selcall identity (0-9999)")
            ->type_name("N");
    line.action(send, [o, selcall] {
        o->selcallGiven = selcall->count() > 0;
        return sendCommand(*o);
    });
}

void addReceiveCommand(CommandLine& line) {
    CLI::App& receive = line.command(line.app(), "receive", "read a radio into a pack file");
    line.synopsis(receive, {"PACK.E2M --device DEV [--expect-selcall N] [--accept-mismatch] "
                            "[--image-dir DIR] [--trace FILE] [--no-backup] [--shared]"});
    receive.footer(
        "Read the radio on DEV into the pack file (a new pack when the file does not exist) and "
        "print the radio's version byte (model and option pack) and selcall identity. The pack "
        "file it replaces is kept in backup/ beside it first; one that records of several "
        "databases name is replaced only with --shared. With --expect-selcall N a radio with "
        "another selcall identity is refused (exit code 1): the pack file is left as it was, and "
        "what the radio sent is kept in backup/.");
    const auto o = addTransferOptions(receive);
    CLI::Option* expected =
        receive
            .add_option("--expect-selcall", o->selcallText,
                        "refuse a radio whose selcall identity is not N (0-9999)")
            ->type_name("N");
    receive.add_flag("--accept-mismatch", o->acceptMismatch,
                     "take data whose checksum or radio type does not match");
    receive.add_flag("--no-backup", o->noBackup,
                     "replace the pack file without keeping it in backup/ first");
    receive.add_flag("--shared", o->shared,
                     "replace a pack file that records of several databases name");
    line.action(receive, [o, expected] {
        o->selcallGiven = expected->count() > 0;
        return receiveCommand(*o);
    });
}

const ToolCommand sendToolCommand("send", &addSendCommand);
const ToolCommand receiveToolCommand("receive", &addReceiveCommand);

}  // namespace
