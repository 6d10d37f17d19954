// radpack-tool pack: pack files for scripts, spreadsheets and the shipped default packs.
//   pack export FILE.E2M [--json|--csv]   the pack as JSON (the whole pack) or CSV (its channels)
//   pack import SOURCE OUT.E2M [--base PACK.E2M] [--no-backup]
//                                         a pack file from JSON or CSV (pack/pack_json.h,
//                                         pack/pack_csv.h), after the editors' checks; a CSV
//                                         takes everything but the channels from the base
//   pack diff A.E2M B.E2M                 what differs between two packs (pack/pack_diff.h)
//   pack check PACK.E2M [--json]          what the radio would do otherwise than the pack says,
//                                         and what is untidy (pack/pack_check.h)
//   pack print PACK.E2M ...               the configuration report (print_command.cpp)
// The source's kind is told by its extension (.json, .csv), else by its first character.
// An import with any problem lists them all and writes nothing.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cp437.h"
#include "core/decider.h"
#include "pack/pack_check.h"
#include "pack/pack_csv.h"
#include "pack/pack_diff.h"
#include "pack/pack_file.h"
#include "pack/pack_json.h"
#include "stream/regular_file.h"
#include "tools/radpack_tool/tool_backup.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

const char* const usageText =
    "  pack export FILE.E2M [--json|--csv]\n"
    "               print the pack as JSON (the whole pack, the default) or CSV (its channels)\n"
    "  pack import SOURCE OUT.E2M [--base PACK.E2M] [--no-backup]\n"
    "               write the pack file OUT.E2M from a JSON or CSV source; a CSV (channels\n"
    "               only) takes the configuration, locks, transmit bands and labels from\n"
    "               PACK.E2M, else from a new pack; an OUT.E2M it replaces is kept in\n"
    "               backup/ beside it first (--no-backup: not)\n"
    "  pack diff A.E2M B.E2M\n"
    "               list what differs from A to B: channels, labels, transmit bands,\n"
    "               configuration and locks; exit code 0 when equal, 1 when they differ, 2 for a\n"
    "               usage error or a file that cannot be read\n"
    "  pack check PACK.E2M [--json]\n"
    "               list the pack's problems, one a line: errors (a channel transmitting\n"
    "               outside every transmit band, a label position the label list lacks, a\n"
    "               value the radio cannot take) and notes (channels repeating another's\n"
    "               frequencies and mode, unused labels, nothing to scan); --json as one\n"
    "               object; exit code 0 without errors, 1 with errors, 2 for a usage error or\n"
    "               a file that cannot be read\n";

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
    const std::unique_ptr<version_A> pack = toolLoadPack(file);
    if (!pack) return 1;
    std::cout << (request.csv ? pack_to_csv(*pack) : pack_to_json(*pack));
    std::cout.flush();
    if (!std::cout) return toolFailure("cannot write the pack");
    return 0;
}

int packImport(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string baseFile;
    bool noBackup = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-backup") {
            noBackup = true;
        } else if (args[i] == "--base") {
            if (i + 1 == args.size()) return usageError("--base needs a pack file");
            baseFile = args[++i];
        } else if (args[i].starts_with("--")) {
            return usageError("unknown option '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) return usageError("pack import needs a source and a pack file");
    const std::string& source = files[0];
    const std::string& out = files[1];

    std::error_code ec;
    if (std::filesystem::equivalent(source, out, ec))
        return toolFailure(out + ": is the source itself; nothing written");
    std::string text;
    if (const FileStatus status = readRegularFile(source, kMaxSourceBytes, text); !status.ok())
        return toolFailure(source + ": " + describeFileStatus(status));
    const bool json = isJsonSource(source, text, '{');
    if (json && !baseFile.empty())
        return usageError("--base is for a CSV source: a JSON source is the whole pack");
    std::unique_ptr<version_A> base;
    if (!baseFile.empty() && !(base = toolLoadPack(baseFile)))
        return toolFailure("nothing written to " + out);
    if (const FileStatus status = checkReplaceable(out); !status.ok())
        return toolFailure(out + ": " + describeFileStatus(status) + "; nothing written");

    std::vector<std::string> problems;
    std::unique_ptr<version_A> pack(json ? pack_from_json(text, problems)
                                         : pack_from_csv(text, problems, base.get()));
    if (!pack) {
        for (const std::string& p : problems)
            std::cerr << "radpack-tool: " << source << ": " << p << '\n';
        return toolFailure("nothing written to " + out);
    }
    if (!toolKeepBackup(out, noBackup)) return 1;
    const PackFileResult saved = save_e2rom_file(out.c_str(), pack.get());
    if (!saved.ok()) return toolBoxFailure(pack_file_message(saved));
    if (!json && !base)
        std::cerr << "radpack-tool: " << out
                  << ": the configuration, locks and transmit bands are a new pack's (use --base "
                     "PACK.E2M to take them from a pack)\n";
    return 0;
}

int packDiff(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (arg.starts_with("--")) return usageError("unknown option '" + arg + "'");
    if (args.size() != 2) return usageError("pack diff needs two pack files");
    const std::unique_ptr<version_A> a = toolLoadPack(args[0]);
    if (!a) return 2;
    const std::unique_ptr<version_A> b = toolLoadPack(args[1]);
    if (!b) return 2;
    const std::vector<PackDifference> differences = compare_packs(*a, *b);
    for (const PackDifference& d : differences)
        std::cout << d.text() << '\n';
    std::cout.flush();
    if (!std::cout) {
        toolFailure("cannot write the differences");
        return 2;
    }
    return differences.empty() ? 0 : 1;
}

// The problems of the pack in `file`, as lines or as JSON; the exit code of pack check.
int packCheck(const std::string& file, bool json) {
    const std::unique_ptr<version_A> pack = toolLoadPack(file);
    if (!pack) return 2;
    const std::vector<PackProblem> problems = check_pack(*pack);
    const std::size_t errors = error_count(problems);
    if (json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const PackProblem& p : problems) {
            nlohmann::ordered_json item = {{"severity", severity_name(p.severity)},
                                           {"rule", rule_name(p.rule)},
                                           {"where", cp437ToUtf8(p.where)}};
            if (p.channel) item["channel"] = *p.channel;
            item["message"] = cp437ToUtf8(p.what);
            list.push_back(std::move(item));
        }
        const nlohmann::ordered_json out = {{"file", file},
                                            {"errors", errors},
                                            {"notes", problems.size() - errors},
                                            {"problems", std::move(list)}};
        std::cout << out.dump(2) << '\n';
    } else {
        for (const PackProblem& p : problems)
            std::cout << severity_name(p.severity) << ": " << cp437ToUtf8(p.text()) << '\n';
    }
    std::cout.flush();
    if (!std::cout) {
        toolFailure("cannot write the problems");
        return 2;
    }
    if (!json) {
        const auto count = [](std::size_t n, const char* what) {
            return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
        };
        std::cerr << "radpack-tool: " << file << ": "
                  << (problems.empty()
                          ? std::string("no problems")
                          : count(errors, "error") + ", " + count(problems.size() - errors, "note"))
                  << '\n';
    }
    return errors > 0 ? 1 : 0;
}

int packCheckCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg.starts_with("--"))
            return usageError("unknown option '" + arg + "'");
        else
            files.push_back(arg);
    }
    if (files.size() != 1) return usageError("pack check needs one pack file");
    return packCheck(files[0], json);
}

int packCommand(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("pack needs a subcommand");
    if (args[0] == "export") return packExport({args.begin() + 1, args.end()});
    if (args[0] == "import") return packImport({args.begin() + 1, args.end()});
    if (args[0] == "diff") return packDiff({args.begin() + 1, args.end()});
    if (args[0] == "check") return packCheckCommand({args.begin() + 1, args.end()});
    if (args[0] == "print") return packPrint({args.begin() + 1, args.end()});
    return usageError("unknown pack subcommand '" + args[0] + "'");
}

// packPrintUsage is a constant, set before any of this file's objects are made.
const std::string groupUsage = std::string(usageText) + packPrintUsage;
const ToolCommand packToolCommand("pack", groupUsage.c_str(), &packCommand);

}  // namespace
