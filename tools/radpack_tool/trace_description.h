// A transfer's trace told readably, for radpack-tool trace show: one line a packet with what
// the other side answered, and where the transfer stopped.
#pragma once

#include <string>

#include "link/transfer_trace.h"

// The trace told readably: one line a packet, what the other side answered, where it stopped.
std::string describeTrace(const TraceFile& trace);
