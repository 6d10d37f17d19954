// radpack-tool trace show: a transfer's trace told readably, one line a packet with what the other
// side answered, and where the transfer stopped.
//   trace show FILE
#include <iostream>
#include <memory>
#include <string>

#include "core/printable.h"
#include "link/transfer_trace.h"
#include "tools/radpack_tool/tool_command.h"
#include "tools/radpack_tool/trace_description.h"

namespace {

int traceShow(const std::string& file) {
    if (file.empty()) return toolUsageError("no trace file given");
    TraceFile trace;
    if (const std::string why = readTraceFile(file, trace); !why.empty()) return toolFailure(why);
    // Traces are files that other people send in: what they hold is shown, never obeyed.
    std::cout << printable(describeTrace(trace)) << std::flush;
    return 0;
}

void addTraceCommands(CommandLine& line) {
    CLI::App& trace = line.command(line.app(), "trace", "transfer traces: show");
    CLI::App& show = line.command(trace, "show", "tell the trace of a send or receive");
    line.synopsis(show, {"FILE"});
    show.footer(
        "Tell the trace of a send or receive (written to the trace folder, "
        "$XDG_STATE_HOME/radpack/traces, or to --trace FILE): one line a packet, what the radio "
        "answered, where the transfer stopped.");
    auto file = std::make_shared<std::string>();
    show.add_option("file", *file)->group("");
    line.action(show, [file] { return traceShow(*file); });
}

const ToolCommand traceToolCommand("trace", &addTraceCommands);

}  // namespace
