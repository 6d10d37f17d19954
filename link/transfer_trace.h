// The trace of one clone transfer: every byte either way with its time, and what the protocol
// made of it (header offered, packet acknowledged, retry, time-out, the end text), so that a
// technician can send it in when a radio misbehaves. The transfer only appends to memory; the
// file is written once, when the transfer has ended, so tracing costs the line nothing.
//
// The file is text, one record a line after a few header lines:
//
//     radpack transfer trace 1
//     transfer: send
//     started: 2026-12-24 06:15:30
//     device: COM1 /dev/ttyS0
//     record: V100012
//
//         ms dir   data
//          0 event header offered (1 of 5)
//          0 out   68 02 31 02 87 00 00 00 00 00 00 00 00 00 00 00 00
//         36 in    61
//         36 event header accepted
//       2250 end   TIMED OUT on response. Press any key
//
// Times count from the start of the transfer on the transfer's own clock. This unit records a
// transfer and holds the file's format both ways (text(), readTraceFile); the file is stored
// by stream/trace_folder.h and told readably by radpack-tool's trace show
// (tools/radpack_tool/trace_description.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/types.h"
#include "link/tick_source.h"
#include "stream/trace_folder.h"

// What the protocol did, as the trace records it.
enum class TraceEvent : uchar {
    portProblem,         // the port cannot be used (the text says why)
    headerOffered,       // a: the offer (1..5), b: the offers in all
    headerAccepted,      // the radio answered the header with a
    headerRefused,       // the radio answered the header with i
    unexpectedAnswer,    // a: the byte the radio answered with
    retry,               // the header goes out again; a: offers left
    timedOut,            // no byte came within the byte limit
    sendTimedOut,        // a byte could not be sent within its limit
    packetAcknowledged,  // a: the type (d or f), b: its number within the type
    packetReceived,      // a: the type, b: its number
    headerReceived,      // a: the version byte shown, b: the total announced
    otherVersion,        // a: the header's protocol version, answered with i
    imageFull,           // a: the type of a packet the image has no room for
    aborted,             // the user's break
    overflow,            // the receive buffer overflowed
    complete,            // the closing c went out or came in
};

// One line of a trace as read back.
struct TraceRecord {
    enum Kind { out, in, event, end } kind = event;
    std::int64_t ms = 0;
    std::vector<uchar> bytes;                // out, in
    TraceEvent what = TraceEvent::complete;  // event
    int a = 0, b = 0;                        // event
    std::string text;                        // event: the line as written; end: the end text
};

// A trace file as read back.
struct TraceFile {
    bool sending = false;
    std::string started, device, record;
    std::vector<TraceRecord> records;
};

class TransferTrace {
  public:
    // A trace of a send (or receive) on the device named `device` ("COM1 /dev/ttyS0"), for the
    // record `record` (a serial number or pack file name; may be empty), timed on `clock`.
    TransferTrace(TickSource& clock, bool sending, std::string device, std::string record);

    // Where finish() writes it: the file `path` (replaced), or a new file in the trace
    // directory named by the start time and the record, the newest kTracesKept kept there.
    void writeTo(std::string path) { file_ = std::move(path); }
    void writeToDirectory(std::string directory) { directory_ = std::move(directory); }

    // Recording, from the transfer.
    void sent(const uchar* bytes, int count);
    void received(uchar byte);
    void note(TraceEvent what, int a = 0, int b = 0);
    void note(TraceEvent what, const std::string& text);
    // The end text, then the file is written (once). Returns whether it was.
    bool finish(const std::string& endText);

    bool finished() const { return finished_; }
    // After finish(): the file written, or why it could not be ("the trace could not be
    // written (Permission denied): /path").
    const std::string& path() const { return written_; }
    const std::string& problem() const { return problem_; }

    // The trace as its file holds it.
    std::string text() const;

  private:
    struct Entry {
        std::int64_t ms;
        TraceRecord::Kind kind;
        TraceEvent what;
        int a, b;
        std::uint32_t from, count;  // out, in: bytes_[from, from + count); texts_[a] for texts
    };
    void add(TraceRecord::Kind kind, TraceEvent what, int a, int b);
    // Bytes one way: joined to the record before when that went the same way.
    void append(TraceRecord::Kind kind, const uchar* bytes, int count);
    std::int64_t now();
    bool save();
    // Takes the storing's answer: the file written, or the problem.
    bool stored(const TraceStored& result);

    TickSource& clock_;
    bool sending_;
    std::string device_, record_;
    std::time_t started_;
    std::int64_t startMs_;
    std::vector<Entry> entries_;
    std::vector<uchar> bytes_;
    std::vector<std::string> texts_;
    bool truncated_ = false;
    bool finished_ = false;
    std::string file_, directory_, written_, problem_;
};

// Reads a trace file (at most a few megabytes): an empty string and `trace` filled, or why it
// cannot be read as a trace.
std::string readTraceFile(const std::string& path, TraceFile& trace);
