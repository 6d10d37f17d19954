// radpack-tool trace show: a transfer's trace told readably, one line a packet with what the other
// side answered, and where the transfer stopped.
//   trace show FILE
#include <iostream>
#include <string>
#include <vector>

#include "core/printable.h"
#include "link/transfer_trace.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

const char* const traceUsage =
    "  trace show FILE\n"
    "               tell the trace of a send or receive (written to the trace folder,\n"
    "               $XDG_STATE_HOME/radpack/traces, or to --trace FILE): one line a packet,\n"
    "               what the radio answered, where the transfer stopped\n";

int traceCommand(const std::vector<std::string>& args) {
    if (args.empty()) return toolUsageError("say trace show FILE", traceUsage);
    if (args[0] != "show")
        return toolUsageError("unknown trace command '" + args[0] + "'", traceUsage);
    if (args.size() != 2) return toolUsageError("one trace file, please", traceUsage);
    if (args[1].starts_with("-"))
        return toolUsageError("unknown option '" + args[1] + "'", traceUsage);
    TraceFile trace;
    if (const std::string why = readTraceFile(args[1], trace); !why.empty())
        return toolFailure(why);
    // Traces are files that other people send in: what they hold is shown, never obeyed.
    std::cout << printable(describeTrace(trace)) << std::flush;
    return 0;
}

const ToolCommand traceToolCommand("trace", traceUsage, &traceCommand);

}  // namespace
