// radpack-tool pack: pack files for scripts, spreadsheets and the shipped default packs.
//   pack export FILE.E2M [--json|--csv]   the pack as JSON (the whole pack) or CSV (its channels)
//   pack import SOURCE OUT.E2M            a pack file from JSON or CSV (pack/pack_json.h,
//                                         pack/pack_csv.h), after the editors' checks
//   pack print PACK.E2M ...               the configuration report (print_command.cpp)
// The source's kind is told by its extension (.json, .csv), else by its first character.
// An import with any problem lists them all and writes nothing.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "pack/pack_csv.h"
#include "pack/pack_file.h"
#include "pack/pack_json.h"
#include "stream/regular_file.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

const char* const usageText =
    "  pack export FILE.E2M [--json|--csv]\n"
    "               print the pack as JSON (the whole pack, the default) or CSV (its channels)\n"
    "  pack import SOURCE OUT.E2M\n"
    "               write the pack file OUT.E2M from a JSON or CSV source\n";

// Far above any real pack source; a bigger file is not one.
constexpr std::uintmax_t kMaxSourceBytes = 4 * 1024 * 1024;

int usageError(const std::string& text) {
    return toolUsageError(text, usageText);
}

int packExport(const std::vector<std::string>& args) {
    ExportRequest request;
    if (int code = parseExportRequest(args, "pack", usageText, request)) return code;
    const std::string& file = request.file;

    // The loader reads only a regular file, and says what else it found.
    const PackLoadResult loaded = load_e2rom_file(file.c_str());
    if (!loaded.ok()) return toolBoxFailure(pack_file_message(loaded));
    auto* pack = dynamic_cast<version_A*>(loaded.pack.get());
    if (pack == nullptr) return toolFailure(file + ": not a version 1 pack");
    std::cout << (request.csv ? pack_to_csv(*pack) : pack_to_json(*pack));
    std::cout.flush();
    if (!std::cout) return toolFailure("cannot write the pack");
    return 0;
}

bool isJson(const std::string& source, const std::string& text) {
    std::string ext = std::filesystem::path(source).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".json") return true;
    if (ext == ".csv") return false;
    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t first = text.find_first_not_of(" \t\r\n", start);
    return first != std::string::npos && text[first] == '{';
}

int packImport(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (arg.starts_with("--")) return usageError("unknown option '" + arg + "'");
    if (args.size() != 2) return usageError("pack import needs a source and a pack file");
    const std::string& source = args[0];
    const std::string& out = args[1];

    std::error_code ec;
    if (std::filesystem::equivalent(source, out, ec))
        return toolFailure(out + ": is the source itself; nothing written");
    std::string text;
    if (const FileStatus status = readRegularFile(source, kMaxSourceBytes, text); !status.ok())
        return toolFailure(source + ": " + describeFileStatus(status));
    if (const FileStatus status = checkReplaceable(out); !status.ok())
        return toolFailure(out + ": " + describeFileStatus(status) + "; nothing written");

    std::vector<std::string> problems;
    std::unique_ptr<version_A> pack(isJson(source, text) ? pack_from_json(text, problems)
                                                         : pack_from_csv(text, problems));
    if (!pack) {
        for (const std::string& p : problems)
            std::cerr << "radpack-tool: " << source << ": " << p << '\n';
        return toolFailure("nothing written to " + out);
    }
    const PackFileResult saved = save_e2rom_file(out.c_str(), pack.get());
    return saved.ok() ? 0 : toolBoxFailure(pack_file_message(saved));
}

int packCommand(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("pack needs a subcommand");
    if (args[0] == "export") return packExport({args.begin() + 1, args.end()});
    if (args[0] == "import") return packImport({args.begin() + 1, args.end()});
    if (args[0] == "print") return packPrint({args.begin() + 1, args.end()});
    return usageError("unknown pack subcommand '" + args[0] + "'");
}

// packPrintUsage is a constant, set before any of this file's objects are made.
const std::string groupUsage = std::string(usageText) + packPrintUsage;
const ToolCommand packToolCommand("pack", groupUsage.c_str(), &packCommand);

}  // namespace
