// Where transfer traces are stored: a trace written to a file of the user's choosing, or as a new
// file in the trace folder, where the newest kTracesKept are kept. Text in, a path or the
// reason out; the trace's own format is the recorder's (link/transfer_trace.h).
#pragma once

#include <string>

constexpr int kTracesKept = 20;

// The file written, or, with an empty path, why not ("the trace could not be written
// (Permission denied): /path").
struct TraceStored {
    std::string path;
    std::string problem;
};

// $XDG_STATE_HOME/radpack/traces, else ~/.local/state/radpack/traces; "" when neither is set.
std::string traceDirectory();

// Whether `name` is the name of a trace that storeTraceInFolder writes:
// "YYYYMMDD-HHMMSS-mmm-....trace".
bool isTraceName(const std::string& name);

// `content` as the file `path`, replacing it (never a FIFO or device of that name).
TraceStored storeTraceFile(const std::string& path, const std::string& content);

// `content` as a new file `base`.trace in `directory` (made when missing; base-2.trace and so on
// when the name is taken); then only the newest kTracesKept traces there are kept, and others'
// files are left alone. An empty `directory` is no folder for it (no HOME).
TraceStored storeTraceInFolder(const std::string& directory, const std::string& base,
                               const std::string& content);
