// radpack-tool pack: pack files for scripts, spreadsheets and the shipped default packs.
//   pack export FILE.E2M [--json|--csv]   the pack as JSON (the whole pack) or CSV (its channels)
//   pack import SOURCE OUT.E2M [--base PACK.E2M] [--no-backup] [--shared]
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
#include "core/printable.h"
#include "pack/pack_check.h"
#include "pack/pack_csv.h"
#include "pack/pack_diff.h"
#include "pack/pack_file.h"
#include "pack/pack_json.h"
#include "stream/file_identity.h"
#include "stream/regular_file.h"
#include "tools/radpack_tool/tool_backup.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

// Far above any real pack source; a bigger file is not one.
constexpr std::uintmax_t kMaxSourceBytes = 4 * 1024 * 1024;

int packExport(const ExportRequest& request) {
    const std::string& file = request.file;

    // The loader reads only a regular file, and says what else it found.
    const std::unique_ptr<version_A> pack = toolLoadPack(file);
    if (!pack) return 1;
    std::cout << (request.csv ? pack_to_csv(*pack) : pack_to_json(*pack));
    std::cout.flush();
    if (!std::cout) return toolFailure("cannot write the pack");
    return 0;
}

struct ImportRequest {
    std::string source;
    std::string out;
    std::string base;
    bool noBackup = false;
    bool shared = false;
};

int packImport(const ImportRequest& request) {
    if (request.source.empty() || request.out.empty())
        return toolUsageError("pack import needs a source and a pack file");
    const std::string& source = request.source;
    const std::string& out = request.out;
    const std::string& baseFile = request.base;
    const bool noBackup = request.noBackup;

    std::error_code ec;
    if (std::filesystem::equivalent(source, out, ec))
        return toolFailure(out + ": is the source itself; nothing written");
    std::string text;
    if (const FileStatus status = readRegularFile(source, kMaxSourceBytes, text); !status.ok())
        return toolFailure(source + ": " + describeFileStatus(status));
    const bool json = isJsonSource(source, text, '{');
    if (json && !baseFile.empty())
        return toolUsageError("--base is for a CSV source: a JSON source is the whole pack");
    std::unique_ptr<version_A> base;
    if (!baseFile.empty() && !(base = toolLoadPack(baseFile)))
        return toolFailure("nothing written to " + out);
    if (const FileStatus status = checkReplaceable(out); !status.ok())
        return toolFailure(out + ": " + describeFileStatus(status) + "; nothing written");
    // The file the import replaces, and no other.
    const FileIdentity target = file_identity(out);
    // What is there must be a pack: a database, its lock file or any other file is not
    // replaced by one.
    if (std::filesystem::exists(out, ec) &&
        load_e2rom_file(out.c_str()).status == PackFileStatus::invalidFormat)
        return toolFailure(out + ": not a radio pack file; nothing written");
    const std::vector<PackOwner> owners = toolPackOwners(out);
    if (!toolMayChangePack(out, owners, request.shared)) return 1;

    std::vector<std::string> problems;
    std::unique_ptr<version_A> pack(json ? pack_from_json(text, problems)
                                         : pack_from_csv(text, problems, base.get()));
    if (!pack) {
        for (const std::string& p : problems)
            std::cerr << "radpack-tool: " << source << ": " << p << '\n';
        return toolFailure("nothing written to " + out);
    }
    // A file another program changed meanwhile, or a link put in its place, is left alone.
    PackFileResult saved = check_unchanged(out.c_str(), target);
    if (saved.ok()) {
        if (!toolKeepBackup(out, noBackup, packBackupsKept, toolBackupOrigin(owners))) return 1;
        saved = save_e2rom_file(out.c_str(), pack.get(), &target);
    }
    if (!saved.ok()) return toolBoxFailure(pack_file_message(saved));
    if (!json && !base)
        std::cerr << "radpack-tool: " << out
                  << ": the configuration, locks and transmit bands are a new pack's (use --base "
                     "PACK.E2M to take them from a pack)\n";
    return 0;
}

struct DiffRequest {
    std::string a;
    std::string b;
};

int packDiff(const DiffRequest& request) {
    if (request.a.empty() || request.b.empty())
        return toolUsageError("pack diff needs two pack files");
    const std::unique_ptr<version_A> a = toolLoadPack(request.a);
    if (!a) return 2;
    const std::unique_ptr<version_A> b = toolLoadPack(request.b);
    if (!b) return 2;
    const std::vector<PackDifference> differences = compare_packs(*a, *b);
    for (const PackDifference& d : differences)
        std::cout << printable(d.text()) << '\n';
    std::cout.flush();
    if (!std::cout) {
        toolFailure("cannot write the differences");
        return 2;
    }
    return differences.empty() ? 0 : 1;
}

struct CheckRequest {
    std::string file;
    bool json = false;
};

// The problems of the pack, as lines or as JSON; the exit code of pack check.
int packCheck(const CheckRequest& request) {
    const std::string& file = request.file;
    if (file.empty()) return toolUsageError("pack check needs a pack file");
    const std::unique_ptr<version_A> pack = toolLoadPack(file);
    if (!pack) return 2;
    const std::vector<PackProblem> problems = check_pack(*pack);
    const std::size_t errors = error_count(problems);
    if (request.json) {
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
    if (!request.json) {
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

void addPackCommands(CommandLine& line) {
    CLI::App& pack =
        line.command(line.app(), "pack", "pack files: export, import, diff, check, print");
    addExportCommand(pack, "the pack as JSON (the whole pack, the default) or CSV (its channels)",
                     "pack", "FILE.E2M", &packExport);

    CLI::App& import = line.command(pack, "import", "write a pack file from JSON or CSV");
    line.synopsis(import, {"SOURCE OUT.E2M [--base PACK.E2M] [--no-backup] [--shared]"});
    import.footer(
        "Write the pack file OUT.E2M from a JSON or CSV source, after the checks of the editors; "
        "every problem is listed and nothing is written on any. A CSV source (channels only) "
        "takes the configuration, locks, transmit bands and labels from PACK.E2M, else from a "
        "new pack. An existing OUT.E2M must be a pack file; it is kept in backup/ beside it "
        "first, and one that records of several databases name is replaced only with "
        "--shared.");
    auto importing = std::make_shared<ImportRequest>();
    import.add_option("source", importing->source)->group("");
    import.add_option("out", importing->out)->group("");
    import.add_option("--base", importing->base, "the pack the rest of a CSV source comes from")
        ->type_name("PACK.E2M");
    import.add_flag("--no-backup", importing->noBackup,
                    "replace OUT.E2M without keeping it in backup/ first");
    import.add_flag("--shared", importing->shared,
                    "replace a pack file that records of several databases name");
    line.action(import, [importing] { return packImport(*importing); });

    CLI::App& diff = line.command(pack, "diff", "list what differs from one pack to another");
    line.synopsis(diff, {"A.E2M B.E2M"});
    diff.footer(
        "List what differs from A to B, one line each: channels, labels, transmit bands, "
        "configuration and locks. Exit code 0 when the packs are equal, 1 when they differ, 2 "
        "for a usage error or a file that cannot be read.");
    auto diffing = std::make_shared<DiffRequest>();
    diff.add_option("a", diffing->a)->group("");
    diff.add_option("b", diffing->b)->group("");
    line.action(diff, [diffing] { return packDiff(*diffing); });

    CLI::App& check = line.command(pack, "check", "list what is wrong with a pack");
    line.synopsis(check, {"PACK.E2M [--json]"});
    check.footer(
        "List the pack's problems, one a line, errors first: errors for what the radio would do "
        "otherwise than the pack says (a channel transmitting outside every transmit band, a "
        "label position the label list lacks, a value the radio cannot take), notes for what is "
        "only untidy (a channel repeating another's frequencies and mode, a label no channel "
        "uses, channels none of which is scanned while the Scan key is free). Exit code 0 "
        "without errors, 1 with errors, 2 for a usage error or a file that cannot be read.");
    auto checking = std::make_shared<CheckRequest>();
    check.add_option("file", checking->file)->group("");
    check.add_flag("--json", checking->json, "the problems as one JSON object");
    line.action(check, [checking] { return packCheck(*checking); });

    addPackPrintCommand(pack);
}

const ToolCommand packToolCommand("pack", &addPackCommands);

}  // namespace
