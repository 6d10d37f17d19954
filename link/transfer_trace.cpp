#include "link/transfer_trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/xdg.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMagic = "radpack transfer trace 1";
constexpr const char* kColumns = "     ms dir   data";
// A peer that floods the line cannot make the trace take all memory: beyond this the bytes are
// counted no more (the header says so) while the events are still kept.
constexpr std::size_t kByteLimit = 1 << 20;
constexpr std::size_t kEntryLimit = 1 << 18;
// A trace file holds about three characters a byte; more than this is no trace of ours.
constexpr std::size_t kFileLimit = 8 << 20;

const char* kindWord(TraceRecord::Kind kind) {
    switch (kind) {
        case TraceRecord::out:
            return "out";
        case TraceRecord::in:
            return "in";
        case TraceRecord::event:
            return "event";
        case TraceRecord::end:
            break;
    }
    return "end";
}

// The event's line in the file; read back by parseEvent.
std::string eventText(TraceEvent what, int a, int b) {
    char text[96];
    switch (what) {
        case TraceEvent::portProblem:
            return "port: ";
        case TraceEvent::headerOffered:
            std::snprintf(text, sizeof text, "header offered (%d of %d)", a, b);
            return text;
        case TraceEvent::headerAccepted:
            return "header accepted";
        case TraceEvent::headerRefused:
            return "header refused (i)";
        case TraceEvent::unexpectedAnswer:
            std::snprintf(text, sizeof text, "unexpected byte 0x%02X", a & 0xFF);
            return text;
        case TraceEvent::retry:
            std::snprintf(text, sizeof text, "retry (%d offers left)", a);
            return text;
        case TraceEvent::timedOut:
            return "time-out: no byte within 40 ticks";
        case TraceEvent::sendTimedOut:
            return "time-out: a byte could not be sent within 2 ticks";
        case TraceEvent::packetAcknowledged:
            std::snprintf(text, sizeof text, "packet %c %d acknowledged", a, b);
            return text;
        case TraceEvent::packetReceived:
            std::snprintf(text, sizeof text, "packet %c %d received", a, b);
            return text;
        case TraceEvent::headerReceived:
            std::snprintf(text, sizeof text, "header received: version 0x%02X, total %d bytes",
                          a & 0xFF, b);
            return text;
        case TraceEvent::otherVersion:
            std::snprintf(text, sizeof text, "header of protocol version 0x%02X refused (i)",
                          a & 0xFF);
            return text;
        case TraceEvent::imageFull:
            std::snprintf(text, sizeof text, "packet %c not read: the image is full", a);
            return text;
        case TraceEvent::aborted:
            return "stopped by the user (Ctrl-Break)";
        case TraceEvent::overflow:
            return "receive buffer overflow";
        case TraceEvent::complete:
            break;
    }
    return "transfer complete (c)";
}

// `text` is all of `format` (with up to two %u or %x numbers).
bool matches(const std::string& text, const char* format, int values, int& a, int& b) {
    int used = -1;
    unsigned x = 0, y = 0;
    const std::string whole = std::string(format) + "%n";
    int got;
    if (values == 0)
        got = std::sscanf(text.c_str(), whole.c_str(), &used);
    else if (values == 1)
        got = std::sscanf(text.c_str(), whole.c_str(), &x, &used);
    else
        got = std::sscanf(text.c_str(), whole.c_str(), &x, &y, &used);
    if (got != values || used != static_cast<int>(text.size()) || x > 0xFFFF || y > 0xFFFF)
        return false;
    a = static_cast<int>(x);
    b = static_cast<int>(y);
    return true;
}

bool parseEvent(const std::string& text, TraceRecord& r) {
    if (text.starts_with("port: ")) {
        r.what = TraceEvent::portProblem;
        return true;
    }
    // Packet events name the packet's type letter first: "packet d 3 acknowledged".
    struct Form {
        TraceEvent what;
        const char* format;
        int values;
        bool typed;
    };
    static const Form forms[] = {
        {TraceEvent::headerOffered, "header offered (%u of %u)", 2, false},
        {TraceEvent::headerAccepted, "header accepted", 0, false},
        {TraceEvent::headerRefused, "header refused (i)", 0, false},
        {TraceEvent::unexpectedAnswer, "unexpected byte 0x%x", 1, false},
        {TraceEvent::retry, "retry (%u offers left)", 1, false},
        {TraceEvent::timedOut, "time-out: no byte within 40 ticks", 0, false},
        {TraceEvent::sendTimedOut, "time-out: a byte could not be sent within 2 ticks", 0, false},
        {TraceEvent::packetAcknowledged, "%u acknowledged", 1, true},
        {TraceEvent::packetReceived, "%u received", 1, true},
        {TraceEvent::headerReceived, "header received: version 0x%x, total %u bytes", 2, false},
        {TraceEvent::otherVersion, "header of protocol version 0x%x refused (i)", 1, false},
        {TraceEvent::imageFull, "not read: the image is full", 0, true},
        {TraceEvent::aborted, "stopped by the user (Ctrl-Break)", 0, false},
        {TraceEvent::overflow, "receive buffer overflow", 0, false},
        {TraceEvent::complete, "transfer complete (c)", 0, false},
    };
    const bool packet = text.size() > 9 && text.starts_with("packet ") && text[8] == ' ';
    for (const Form& f : forms) {
        int a = 0, b = 0;
        if (f.typed) {
            if (!packet || !matches(text.substr(9), f.format, f.values, b, a)) continue;
            a = static_cast<uchar>(text[7]);
        } else if (!matches(text, f.format, f.values, a, b)) {
            continue;
        }
        r.what = f.what;
        r.a = a;
        r.b = b;
        return true;
    }
    return false;
}

std::string hex(const uchar* bytes, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

bool parseHex(const std::string& text, std::vector<uchar>& bytes) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (word.size() != 2 || !std::isxdigit(static_cast<uchar>(word[0])) ||
            !std::isxdigit(static_cast<uchar>(word[1])))
            return false;
        bytes.push_back(static_cast<uchar>(std::stoi(word, nullptr, 16)));
    }
    return !bytes.empty();
}

// A file name's share of the record: letters, digits, '.', '-' and '_'.
std::string nameSafe(const std::string& text) {
    std::string s;
    for (const char c : fs::path(text).filename().string())
        s += std::isalnum(static_cast<uchar>(c)) || c == '.' || c == '-' || c == '_' ? c : '_';
    return s;
}

// The traces this module writes: "YYYYMMDD-HHMMSS-mmm-....trace".
bool isTraceName(const std::string& name) {
    if (name.size() < 20 || !name.ends_with(".trace")) return false;
    for (int i = 0; i < 20; ++i) {
        const bool dash = i == 8 || i == 15 || i == 19;
        if (dash ? name[i] != '-' : !std::isdigit(static_cast<uchar>(name[i]))) return false;
    }
    return true;
}

}  // namespace

TransferTrace::TransferTrace(TickSource& clock, bool sending, std::string device,
                             std::string record)
    : clock_(clock),
      sending_(sending),
      device_(std::move(device)),
      record_(std::move(record)),
      started_(std::time(nullptr)),
      startMs_(clock.milliseconds()) {
    entries_.reserve(2048);
    bytes_.reserve(16384);
}

std::int64_t TransferTrace::now() {
    return clock_.milliseconds() - startMs_;
}

void TransferTrace::add(TraceRecord::Kind kind, TraceEvent what, int a, int b) {
    if (finished_ || entries_.size() >= kEntryLimit) {
        truncated_ = true;
        return;
    }
    entries_.push_back(Entry{now(), kind, what, a, b, 0, 0});
}

void TransferTrace::sent(const uchar* bytes, int count) {
    append(TraceRecord::out, bytes, count);
}

void TransferTrace::received(uchar byte) {
    append(TraceRecord::in, &byte, 1);
}

void TransferTrace::append(TraceRecord::Kind kind, const uchar* bytes, int count) {
    if (count <= 0 || finished_) return;
    if (bytes_.size() + count > kByteLimit) {
        truncated_ = true;
        return;
    }
    // Bytes that follow bytes the same way, with nothing between, are one record: a packet
    // that went out in pieces reads as one.
    if (entries_.empty() || entries_.back().kind != kind) {
        add(kind, TraceEvent::complete, 0, 0);
        if (entries_.empty() || entries_.back().kind != kind) return;
        entries_.back().from = static_cast<std::uint32_t>(bytes_.size());
    }
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    entries_.back().count += count;
}

void TransferTrace::note(TraceEvent what, int a, int b) {
    add(TraceRecord::event, what, a, b);
}

void TransferTrace::note(TraceEvent what, const std::string& text) {
    add(TraceRecord::event, what, static_cast<int>(texts_.size()), 0);
    texts_.push_back(text);
}

bool TransferTrace::finish(const std::string& endText) {
    if (finished_) return problem_.empty();
    entries_.push_back(Entry{now(), TraceRecord::end, TraceEvent::complete,
                             static_cast<int>(texts_.size()), 0, 0, 0});
    texts_.push_back(endText);
    finished_ = true;
    return save();
}

std::string TransferTrace::text() const {
    std::string out;
    out.reserve(bytes_.size() * 3 + entries_.size() * 48 + 256);
    out += kMagic;
    out += '\n';
    out += sending_ ? "transfer: send\n" : "transfer: receive\n";
    char when[32];
    std::tm local{};
    localtime_r(&started_, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    out += std::string("started: ") + when + '\n';
    out += "device: " + device_ + '\n';
    if (!record_.empty()) out += "record: " + record_ + '\n';
    if (truncated_)
        out += "truncated: the line brought more than the trace keeps; the rest is not here\n";
    out += '\n';
    out += kColumns;
    out += '\n';
    for (const Entry& e : entries_) {
        char lead[40];
        std::snprintf(lead, sizeof lead, "%7" PRId64 " %-5s ", e.ms, kindWord(e.kind));
        out += lead;
        switch (e.kind) {
            case TraceRecord::out:
            case TraceRecord::in:
                out += hex(bytes_.data() + e.from, e.count);
                break;
            case TraceRecord::event:
                out += eventText(e.what, e.a, e.b);
                if (e.what == TraceEvent::portProblem) out += texts_[e.a];
                break;
            case TraceRecord::end:
                out += texts_[e.a];
                break;
        }
        out += '\n';
    }
    return out;
}

bool TransferTrace::fail(const std::string& reason, const std::string& where) {
    // The reason first: a screen line too short for the path still shows it.
    problem_ = "the trace could not be written (" + reason + "): " + where;
    return false;
}

bool TransferTrace::save() {
    const std::string content = text();
    if (!file_.empty()) {
        if (const FileStatus status = checkReplaceable(file_); !status.ok()) {
            return fail(describeFileStatus(status), file_);
        }
        SafeFileWriter out(file_);
        if (out.write(content.data(), content.size()) && out.commit()) {
            written_ = file_;
            return true;
        }
        return fail(errorText(out.error()), file_);
    }
    if (directory_.empty()) {
        return fail("HOME is not set", "no folder for it");
    }
    std::error_code ec;
    fs::create_directories(directory_, ec);
    if (ec) {
        return fail(ec.message(), directory_);
    }
    // Named by the time the transfer started and the record, so the names sort by age.
    const auto wall = std::chrono::system_clock::now() - std::chrono::milliseconds(now());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    const int millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() %
        1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    char stem[48];
    std::snprintf(stem, sizeof stem, "%s-%03d-%s", stamp, millis, sending_ ? "send" : "receive");
    std::string base = stem;
    if (!record_.empty()) base += "-" + nameSafe(record_);
    int err = 0;
    for (int n = 1; n <= 20 && written_.empty(); ++n) {
        const std::string name = base + (n > 1 ? "-" + std::to_string(n) : "") + ".trace";
        const std::string path = (fs::path(directory_) / name).string();
        SafeFileWriter out(path);
        if (out.write(content.data(), content.size()) && out.commitNew()) {
            written_ = path;
            break;
        }
        err = out.error();
        if (err != EEXIST) break;
    }
    if (written_.empty()) {
        return fail(errorText(err), directory_);
    }
    // The newest are kept; others' files in the folder are left alone.
    std::vector<std::string> traces;
    for (const auto& entry : fs::directory_iterator(directory_, ec)) {
        const std::string name = entry.path().filename().string();
        if (isTraceName(name) && entry.is_regular_file(ec)) traces.push_back(name);
    }
    std::sort(traces.begin(), traces.end());
    for (std::size_t i = 0; i + kTracesKept < traces.size(); ++i)
        fs::remove(fs::path(directory_) / traces[i], ec);
    return true;
}

std::string traceDirectory() {
    const std::string state = xdgDirectory("XDG_STATE_HOME", ".local/state", ::getenv);
    return state.empty() ? state : state + "/radpack/traces";
}

std::string readTraceFile(const std::string& path, TraceFile& trace) {
    std::string bytes;
    const FileStatus status = readRegularFile(path, kFileLimit, bytes);
    if (status.check == FileCheck::tooBig)
        return path + ": not a radpack transfer trace (bigger than any trace)";
    if (!status.ok()) {
        if (status.check == FileCheck::notRegular)
            return "cannot read " + path + ", it " + describeFileStatus(status);
        return "cannot read " + path + " (" + describeFileStatus(status) + ")";
    }
    std::istringstream lines(bytes);
    std::string line;
    if (!std::getline(lines, line) || line != kMagic)
        return path + ": not a radpack transfer trace";
    int number = 1;
    const auto damaged = [&](const std::string& why) {
        return path + ": damaged trace, line " + std::to_string(number) + ": " + why;
    };
    bool direction = false;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty()) break;
        const auto colon = line.find(": ");
        if (colon == std::string::npos) return damaged("not a header line");
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "transfer") {
            if (value != "send" && value != "receive") return damaged("unknown transfer");
            trace.sending = value == "send";
            direction = true;
        } else if (key == "started") {
            trace.started = value;
        } else if (key == "device") {
            trace.device = value;
        } else if (key == "record") {
            trace.record = value;
        }
    }
    if (!direction) return path + ": damaged trace: the header does not say send or receive";
    bool ended = false;
    while (std::getline(lines, line)) {
        ++number;
        if (line == kColumns || line.empty()) continue;
        if (ended) return damaged("a record after the end");
        TraceRecord r;
        char* after = nullptr;
        r.ms = std::strtoll(line.c_str(), &after, 10);
        if (after == line.c_str() || r.ms < 0) return damaged("no time");
        std::istringstream rest(after);
        std::string word;
        rest >> word;
        std::string data;
        std::getline(rest >> std::ws, data);
        if (word == "out" || word == "in") {
            r.kind = word == "out" ? TraceRecord::out : TraceRecord::in;
            if (!parseHex(data, r.bytes)) return damaged("bytes that are not hex");
        } else if (word == "event") {
            r.kind = TraceRecord::event;
            if (!parseEvent(data, r)) return damaged("unknown event \"" + data + "\"");
            if (r.what == TraceEvent::portProblem) data = data.substr(6);
        } else if (word == "end") {
            r.kind = TraceRecord::end;
            ended = true;
        } else {
            return damaged("unknown record \"" + word + "\"");
        }
        r.text = data;
        trace.records.push_back(std::move(r));
    }
    if (lines.bad()) return path + ": cannot be read";
    return "";
}

namespace {

std::string byteName(uchar b) {
    char text[16];
    if (b >= 0x20 && b < 0x7F)
        std::snprintf(text, sizeof text, "%c (0x%02X)", b, b);
    else
        std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// The lines of describeTrace, one a packet.
class Teller {
  public:
    explicit Teller(bool sending) : sending_(sending) {}

    void out(const TraceRecord& r) {
        if (sending_) {
            const uchar type = r.bytes[0];
            if (type == 'h' || type == 'd' || type == 'f') {
                flush();
                open(r.ms, type == 'h' ? "header" : packetName(type, ++sentOf_[type == 'f']));
                if (type == 'h') detail_ = offer_;
                offer_.clear();
                if (r.bytes.size() < 17)
                    detail_ += (detail_.empty() ? "" : ", ") + std::string("only ") +
                               std::to_string(r.bytes.size()) + " of 17 bytes went out";
                return;
            }
            if (type == 'c' && r.bytes.size() == 1) {
                flush();
                open(r.ms, "c");
                detail_ = "end of the data";
                answer_ = "none expected";
                flush();
                return;
            }
        } else if (open_ && answer_.empty() && r.bytes.size() == 1) {
            answer_ = r.bytes[0] == 'a'   ? "a"
                      : r.bytes[0] == 'i' ? "i, incompatible"
                                          : byteName(r.bytes[0]);
            flush();
            return;
        }
        flush();
        open(r.ms, "sent");
        detail_ = std::to_string(r.bytes.size()) + " bytes";
        flush();
    }

    void in(const TraceRecord& r) {
        if (sending_ && open_) {
            answerBytes_.insert(answerBytes_.end(), r.bytes.begin(), r.bytes.end());
            return;
        }
        if (incoming_.empty()) incomingMs_ = r.ms;
        incoming_.insert(incoming_.end(), r.bytes.begin(), r.bytes.end());
    }

    void event(const TraceRecord& r) {
        switch (r.what) {
            case TraceEvent::portProblem:
                flush();
                lines_ += "  port: " + r.text + "\n";
                return;
            case TraceEvent::headerOffered:
                offer_ = "offer " + std::to_string(r.a) + " of " + std::to_string(r.b);
                return;
            case TraceEvent::headerAccepted:
                answer_ = "a, accepted";
                accepted_ = "the header";
                return;
            case TraceEvent::headerRefused:
                answer_ = "i, incompatible";
                return;
            case TraceEvent::unexpectedAnswer:
                if (sending_) {
                    answer_ = byteName(static_cast<uchar>(r.a)) + ", not understood";
                } else {
                    // Answered below when the receive goes on (a stray a), else it ended here.
                    receivedLine(r.ms, "?");
                    detail_ = byteName(static_cast<uchar>(r.a)) + " where a packet should begin";
                }
                return;
            case TraceEvent::retry:
                answer_ += "; offered again";
                return;
            case TraceEvent::timedOut:
                if (sending_) {
                    answer_ = "nothing (time-out)";
                } else {
                    const bool nothing = incoming_.empty();
                    receivedLine(nothing ? r.ms : incomingMs_, cutName());
                    detail_ = nothing ? "nothing came" : cut_;
                    answer_ = "none (time-out)";
                    flush();
                }
                return;
            case TraceEvent::sendTimedOut:
                answer_ = "could not be sent (time-out)";
                return;
            case TraceEvent::packetAcknowledged:
                answer_ = "a";
                accepted_ = packetName(static_cast<uchar>(r.a), r.b);
                return;
            case TraceEvent::packetReceived:
                receivedOf_[r.a == 'f'] = r.b;
                receivedLine(incomingMs_, packetName(static_cast<uchar>(r.a), r.b));
                accepted_ = what_;
                return;
            case TraceEvent::headerReceived: {
                headerSeen_ = true;
                receivedLine(incomingMs_, "header");
                char text[64];
                std::snprintf(text, sizeof text, "version 0x%02X, %d bytes announced", r.a, r.b);
                detail_ = text;
                return;
            }
            case TraceEvent::otherVersion: {
                headerSeen_ = true;
                receivedLine(incomingMs_, "header");
                char text[64];
                std::snprintf(text, sizeof text, "protocol version 0x%02X", r.a);
                detail_ = text;
                return;
            }
            case TraceEvent::imageFull:
                receivedLine(incomingMs_, std::string(1, static_cast<char>(r.a)));
                detail_ = "one packet more than the image holds";
                answer_ = "not read";
                flush();
                return;
            case TraceEvent::aborted:
                if (!open_) open(r.ms, "break");
                answer_ = "stopped by the user (Ctrl-Break)";
                flush();
                return;
            case TraceEvent::overflow:
                if (!open_) open(r.ms, "overflow");
                answer_ = "receive buffer overflow";
                flush();
                return;
            case TraceEvent::complete:
                if (!sending_) {
                    receivedLine(incomingMs_, "c");
                    detail_ = "end of the data";
                    answer_ = "none expected";
                }
                flush();
                return;
        }
    }

    void end(const TraceRecord& r) {
        flush();
        const bool success = r.text.starts_with("Transfer SUCCESSFUL");
        char at[32];
        std::snprintf(at, sizeof at, "%" PRId64 " ms", r.ms);
        if (success) {
            lines_ += std::string("Ended at ") + at + ": " + r.text + "\n";
            return;
        }
        lines_ += std::string("Stopped at ") + at + ": " + r.text + "\n";
        lines_ += "  last packet " + std::string(sending_ ? "acknowledged" : "received whole") +
                  ": " + (accepted_.empty() ? "none" : accepted_) + "\n";
        ended_ = true;
    }

    std::string finish() {
        flush();
        if (!ended_ && lines_.find("Ended at") == std::string::npos)
            lines_ +=
                "The trace ends without an end text (the program stopped during the "
                "transfer).\n";
        return lines_;
    }

  private:
    static std::string packetName(uchar type, int number) {
        return std::string(1, static_cast<char>(type)) + " " + std::to_string(number);
    }

    // A line for what came in since the last answer: stray bytes before a header get a line
    // of their own.
    void receivedLine(std::int64_t ms, const std::string& what) {
        flush();
        cut_ = describeCut();
        if (what == "header" && incoming_.size() > 17) {
            open(incomingMs_, "stray");
            detail_ = std::to_string(incoming_.size() - 17) + " bytes before the header";
            answer_ = "ignored";
            flush();
        }
        open(ms, what);
        incoming_.clear();
    }

    // What came of a packet that stopped short; receivedLine keeps it in cut_.
    std::string describeCut() const {
        if (incoming_.empty()) return {};
        const uchar type = incoming_[0];
        if (type == 'h' || type == 'd' || type == 'f')
            return "cut off after " + std::to_string(incoming_.size() - 1) + " of 16 bytes";
        return std::to_string(incoming_.size()) + " bytes that are no packet";
    }
    // The packet a time-out cut short, or the one that was awaited.
    std::string cutName() const {
        const uchar type = incoming_.empty() ? 0 : incoming_[0];
        if (type == 'd' || type == 'f') return packetName(type, receivedOf_[type == 'f'] + 1);
        return headerSeen_ || type == 'h' ? (type == 'h' ? "header" : "packet") : "header";
    }

    void open(std::int64_t ms, const std::string& what) {
        open_ = true;
        ms_ = ms;
        what_ = what;
        detail_.clear();
        answer_.clear();
        answerBytes_.clear();
    }

    void flush() {
        if (!open_) return;
        if (answer_.empty() && !answerBytes_.empty()) answer_ = byteName(answerBytes_[0]);
        if (sending_ && answerBytes_.size() > 1)
            answer_ += " (and " + std::to_string(answerBytes_.size() - 1) + " bytes more)";
        char lead[48];
        std::snprintf(lead, sizeof lead, "%7" PRId64 " ms  %-7s ", ms_, what_.c_str());
        std::string line = lead;
        line += detail_;
        if (!answer_.empty()) {
            line.resize(std::max<std::size_t>(line.size() + 2, 56), ' ');
            line += std::string(sending_ ? "radio: " : "answer: ") + answer_;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines_ += line + "\n";
        open_ = false;
    }

    bool sending_;
    std::string lines_;
    bool open_ = false;
    std::int64_t ms_ = 0;
    std::string what_, detail_, answer_, offer_, accepted_;
    std::vector<uchar> answerBytes_;
    std::vector<uchar> incoming_;
    std::int64_t incomingMs_ = 0;
    int sentOf_[2] = {0, 0};
    int receivedOf_[2] = {0, 0};
    bool ended_ = false;
    bool headerSeen_ = false;
    std::string cut_;
};

}  // namespace

std::string describeTrace(const TraceFile& trace) {
    std::string head = trace.sending ? "Send to the radio" : "Receive from the radio";
    if (!trace.device.empty()) head += " on " + trace.device;
    if (!trace.started.empty()) head += ", started " + trace.started;
    if (!trace.record.empty()) head += ", record " + trace.record;
    Teller teller(trace.sending);
    for (const TraceRecord& r : trace.records) {
        switch (r.kind) {
            case TraceRecord::out:
                teller.out(r);
                break;
            case TraceRecord::in:
                teller.in(r);
                break;
            case TraceRecord::event:
                teller.event(r);
                break;
            case TraceRecord::end:
                teller.end(r);
                break;
        }
    }
    return head + "\n" + teller.finish();
}
