// radpack-tool ports: the serial devices of this machine, one a line, with whether this user may
// use each and, when not, why (and the remedy for a permission); for USB serial adapters,
// whether their latency timer can be set low, as radpack asks on every open.
//   ports [--json]
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/serial.h"
#include "link/serial_devices.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

struct PortLine {
    FoundSerialDevice found;
    bool probed = false;
    LowLatency latency = LowLatency::unsupported;
};

// In JSON: whether low latency is on once asked for, null when the adapter has no such setting
// or was not tried.
nlohmann::json lowLatencyJson(const PortLine& line) {
    if (!line.probed || line.latency == LowLatency::unsupported) return nullptr;
    return line.latency != LowLatency::refused;
}

// The devices present, the USB serial adapters that can be used tried for low latency.
std::vector<PortLine> portLines(const SystemFolders& folders) {
    std::vector<PortLine> lines;
    for (FoundSerialDevice& found : findSerialDevices(folders)) {
        PortLine line{std::move(found)};
        const std::string kernel = std::filesystem::path(line.found.device).filename().string();
        if (line.found.access.ok() && kernel.starts_with("ttyUSB")) {
            DeviceProblem problem;
            line.latency = probeLowLatency(line.found.path, problem);
            // Taken meanwhile, or refused after all: that is what the line says then.
            if (!problem.ok())
                line.found.access = problem;
            else
                line.probed = true;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void printText(const std::vector<PortLine>& lines) {
    for (const PortLine& l : lines) {
        const FoundSerialDevice& f = l.found;
        std::string stable = "-";
        if (!f.stableName.empty()) {
            stable = f.path;
            std::string about = f.maker;
            if (!f.serial.empty()) about += (about.empty() ? "serial " : ", serial ") + f.serial;
            if (!about.empty()) stable += " (" + about + ")";
        }
        std::cout << f.device << "  " << stable << "  "
                  << (f.access.ok() ? "usable" : f.access.text());
        if (l.probed) std::cout << ", " << lowLatencyText(l.latency);
        std::cout << '\n';
    }
}

void printJson(const std::vector<PortLine>& lines) {
    nlohmann::json out = nlohmann::json::array();
    for (const PortLine& l : lines) {
        const FoundSerialDevice& f = l.found;
        nlohmann::json entry = {
            {"device", f.device},
            {"path", f.path},
            {"stableName", f.stableName},
            {"maker", f.maker},
            {"model", f.model},
            {"serial", f.serial},
            {"usable", f.access.ok()},
            {"state", deviceStateWord(f.access.state)},
            {"problem", f.access.reason},
            {"remedy", f.access.remedy},
            {"lowLatency", lowLatencyJson(l)},
        };
        out.push_back(std::move(entry));
    }
    std::cout << out.dump(2) << '\n';
}

int portsCommand(bool json) {
    const std::vector<PortLine> lines = portLines(SystemFolders{});
    if (json)
        printJson(lines);
    else if (lines.empty())
        std::cerr << "radpack-tool: no serial devices found\n";
    else
        printText(lines);
    return 0;
}

void addPortsCommand(CommandLine& line) {
    CLI::App& ports = line.command(line.app(), "ports", "list the serial devices present");
    line.synopsis(ports, {"[--json]"});
    ports.footer(
        "List the serial devices present (/dev/serial/by-id, ttyUSB, ttyACM, and the ttyS ports "
        "that are real UARTs), one a line: the device, its stable name (the one to assign, as it "
        "stays the same in any USB socket), and whether you may use it, or why not. A USB serial "
        "adapter not in use is opened for a moment to try whether its latency timer can be set "
        "low.");
    auto json = std::make_shared<bool>(false);
    ports.add_flag("--json", *json, "print the list as JSON");
    line.action(ports, [json] { return portsCommand(*json); });
}

const ToolCommand portsToolCommand("ports", &addPortsCommand);

}  // namespace
