/*
 * Records what passes over the line during a transfer, writes it as a text file and reads such a
 * file back. Bytes and events become entries in one list, in the order they come; byte entries
 * point into a shared byte store, and free texts sit in a list of their own. finish() closes the
 * list and saves it, after which nothing more is recorded. The writer, text() with eventText and
 * hex, and the reader, readTraceFile with parseEvent and parseHex, must agree on the wording, so a
 * change to one needs its match in the other.
 */
#include "link/transfer_trace.h"

#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "stream/regular_file.h"

namespace {

namespace fs = std::filesystem;

// The reader wants the first line to equal this exactly, so changing it makes traces written
// before unreadable.
constexpr const char* kMagic = "radpack transfer trace 1";
// Lines up with the lead text() prints: seven places for the time, a blank, five for the
// direction, a blank. readTraceFile skips this line by comparing it whole.
constexpr const char* kColumns = "     ms dir   data";
// A peer that floods the line cannot make the trace take all memory: beyond this the bytes are
// counted no more (the header says so) while the events are still kept.
constexpr std::size_t kByteLimit = 1 << 20;
// 262144 entries, bytes and events together; only the end record may go in beyond it.
constexpr std::size_t kEntryLimit = 1 << 18;
// A trace file holds about three characters a byte; more than this is no trace of ours.
constexpr std::size_t kFileLimit = 8 << 20;

// The reader looks for these same words. The longest, "event", just fills the five places text()
// gives them.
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
            // Only the prefix: the words of the problem are in texts_, and text() puts them behind
            // it.
            return "port: ";
        case TraceEvent::headerOffered:
            std::snprintf(text, sizeof text, "header offered (%d of %d)", a, b);
            return text;
        case TraceEvent::headerAccepted:
            return "header accepted";
        case TraceEvent::headerRefused:
            return "header refused (i)";
        case TraceEvent::unexpectedAnswer:
            // The mask keeps this to two hex digits even for a negative int: -1 prints as 0xFF.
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
    // %n stores the number of characters read, but only if the scan gets that far, so `used` stays
    // -1 when the text departs from the format earlier. The count of numbers alone would miss a
    // wrong ending.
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
    // "retry (3 offers left)" sets `used` to 21, its full length, and matches; with " x" behind it
    // the length is 23 and it does not. Numbers above 0xFFFF are refused too.
    if (got != values || used != static_cast<int>(text.size()) || x > 0xFFFF || y > 0xFFFF)
        return false;
    a = static_cast<int>(x);
    b = static_cast<int>(y);
    return true;
}

// Sets what, a and b on success and leaves `r` alone on failure. The words of a port problem are
// left for the caller to cut out.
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
    // Each form eventText writes, but for the port's, needs a row here, or the reader refuses the
    // whole file for an unknown event. Typed rows hold only what follows the type letter and its
    // blank.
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
    // In "packet d 3 acknowledged" the letter is at 7, a blank at 8, and the rest, "3
    // acknowledged", starts at 9.
    const bool packet = text.size() > 9 && text.starts_with("packet ") && text[8] == ' ';
    for (const Form& f : forms) {
        int a = 0, b = 0;
        if (f.typed) {
            // `b` and `a` are swapped on purpose: the first number of a packet event is its b,
            // since a is the type letter. The example above gives a = 'd' and b = 3.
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

// 0x4F and 0x0A become "4F 0A", with no blank at the end.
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

// Takes words of exactly two hex digits, checked first so that stoi cannot throw. No bytes at all
// is a failure, which fits the writer: append() makes no record for an empty piece.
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
    // filename() drops the folders, so "images/my radio.bin" gives "my_radio.bin". The cast is
    // needed because isalnum is undefined for negative values.
    for (const char c : fs::path(text).filename().string())
        s += std::isalnum(static_cast<uchar>(c)) || c == '.' || c == '-' || c == '_' ? c : '_';
    return s;
}

}  // namespace

// Keeps a reference to `clock`, which must outlive the trace. The start is noted twice: as wall
// time for the header, and in the clock's milliseconds, from which the records count.
TransferTrace::TransferTrace(TickSource& clock, bool sending, std::string device,
                             std::string record)
    : clock_(clock),
      sending_(sending),
      device_(std::move(device)),
      record_(std::move(record)),
      started_(std::time(nullptr)),
      startMs_(clock.milliseconds()) {
    // Room set aside, not a limit: both still grow up to kEntryLimit and kByteLimit.
    entries_.reserve(2048);
    bytes_.reserve(16384);
}

std::int64_t TransferTrace::now() {
    return clock_.milliseconds() - startMs_;
}

// Makes every entry but the end one, with an empty byte range that append() fills in. A refused
// entry only marks the trace as truncated; the caller is not told.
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

// Keeps the bytes of each entry in one unbroken run of bytes_. That holds because only the last
// entry ever grows.
void TransferTrace::append(TraceRecord::Kind kind, const uchar* bytes, int count) {
    if (count <= 0 || finished_) return;
    // A piece that does not fit is dropped whole, before any entry is made for it.
    if (bytes_.size() + count > kByteLimit) {
        truncated_ = true;
        return;
    }
    // Bytes that follow bytes the same way, with nothing between, are one record: a packet
    // that went out in pieces reads as one.
    if (entries_.empty() || entries_.back().kind != kind) {
        add(kind, TraceEvent::complete, 0, 0);
        // add() may have refused the entry at its limit. Going on would count these bytes to an
        // entry of another kind, or call back() on an empty list.
        if (entries_.empty() || entries_.back().kind != kind) return;
        // Three bytes out, then two more, make one entry with from 0 and count 5, timed at the
        // first piece; a byte then received starts a new entry with from 5.
        entries_.back().from = static_cast<std::uint32_t>(bytes_.size());
    }
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    entries_.back().count += count;
}

void TransferTrace::note(TraceEvent what, int a, int b) {
    add(TraceRecord::event, what, a, b);
}

// For portProblem only: text() writes the stored words for no other event.
void TransferTrace::note(TraceEvent what, const std::string& text) {
    // The index is taken before the push, so it is that of the text added next. If add() refuses,
    // the text stays behind unused and later indexes still hold.
    add(TraceRecord::event, what, static_cast<int>(texts_.size()), 0);
    texts_.push_back(text);
}

// Returns whether the trace was saved. A second call writes nothing and repeats the first result.
bool TransferTrace::finish(const std::string& endText) {
    if (finished_) return problem_.empty();
    // Pushed directly, not through add(), so that even a trace full of entries gets its end
    // record.
    entries_.push_back(Entry{now(), TraceRecord::end, TraceEvent::complete,
                             static_cast<int>(texts_.size()), 0, 0, 0});
    texts_.push_back(endText);
    finished_ = true;
    return save();
}

std::string TransferTrace::text() const {
    std::string out;
    // An estimate to save regrowing: three characters a byte, 48 for an entry's lead and words,
    // 256 for the header.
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
        // 1234 ms and "out" give "   1234 out   ", and the data follows.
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

// Writes to file_ when that is set, otherwise to a name made up in directory_.
bool TransferTrace::save() {
    const std::string content = text();
    if (!file_.empty()) return stored(storeTraceFile(file_, content));
    // Named by the time the transfer started and the record, so the names sort by age.
    const auto wall = std::chrono::system_clock::now() - std::chrono::milliseconds(now());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    // The part within the second, printed with three digits (7 as 007) so that names from the same
    // second still sort by time.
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
    return stored(storeTraceInFolder(directory_, base, content));
}

// An empty problem means success; it is kept because finish() answers from it when called again.
bool TransferTrace::stored(const TraceStored& result) {
    written_ = result.path;
    problem_ = result.problem;
    return problem_.empty();
}

// Returns an empty string on success, else the message to show. `trace` is filled while reading,
// so after a failure it may hold part of the file; records are added to those already in it.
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
    // Takes `number` by reference, so the message names the line being read when it is called. The
    // magic line is 1.
    const auto damaged = [&](const std::string& why) {
        return path + ": damaged trace, line " + std::to_string(number) + ": " + why;
    };
    bool direction = false;
    while (std::getline(lines, line)) {
        ++number;
        // The blank line text() puts before the column heading ends the header.
        if (line.empty()) break;
        const auto colon = line.find(": ");
        if (colon == std::string::npos) return damaged("not a header line");
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        // Keys not named here are passed over, as the "truncated" line is.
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
        // Nothing may follow the end record, but a file without one is still accepted.
        if (ended) return damaged("a record after the end");
        TraceRecord r;
        char* after = nullptr;
        // strtoll skips the padding before the time and leaves `after` behind its last digit; if
        // it found no number, `after` is still at the start of the line.
        r.ms = std::strtoll(line.c_str(), &after, 10);
        if (after == line.c_str() || r.ms < 0) return damaged("no time");
        std::istringstream rest(after);
        std::string word;
        rest >> word;
        std::string data;
        // Skips the blanks that pad the kind to its width. An end record without words leaves
        // `data` empty, which is accepted.
        std::getline(rest >> std::ws, data);
        if (word == "out" || word == "in") {
            r.kind = word == "out" ? TraceRecord::out : TraceRecord::in;
            if (!parseHex(data, r.bytes)) return damaged("bytes that are not hex");
        } else if (word == "event") {
            r.kind = TraceRecord::event;
            if (!parseEvent(data, r)) return damaged("unknown event \"" + data + "\"");
            // Cuts off "port: ", six characters, so that the record's text is the problem alone.
            if (r.what == TraceEvent::portProblem) data = data.substr(6);
        } else if (word == "end") {
            r.kind = TraceRecord::end;
            ended = true;
        } else {
            return damaged("unknown record \"" + word + "\"");
        }
        // For byte records this is the hex as written, for other events their whole wording.
        r.text = data;
        trace.records.push_back(std::move(r));
    }
    if (lines.bad()) return path + ": cannot be read";
    return "";
}
