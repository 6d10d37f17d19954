// radpack-tool pack print: the configuration report of a pack, as the program prints it.
//   pack print PACK.E2M [--lines N] [--output FILE] [--db FILE.HDB]
// The report goes to standard output unless --output names a file (replaced only by a whole
// report) or a device or FIFO (written directly). The client details come from the record of
// --db whose pack file this is; without it, the serial number from a pack file name like
// V100123.E2M, no client name, and the pack file's modification time as both dates.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/database_file.h"
#include "database/record_files.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "print/print_output.h"
#include "print/va_report.h"
#include "tools/radpack_tool/tool_command.h"

const char* const packPrintUsage =
    "  pack print PACK.E2M [--lines N] [--output FILE] [--db FILE.HDB]\n"
    "               write the pack's configuration report (CR LF line ends, a form feed at\n"
    "               each page end) to standard output or FILE, N lines a page (66; 0 for no\n"
    "               page breaks but the ones before the channel table and at the end); the\n"
    "               client details from the record of FILE.HDB whose pack file this is\n";

namespace {

namespace fs = std::filesystem;

int usageError(const std::string& text) {
    return toolUsageError(text, packPrintUsage);
}

struct PrintRequest {
    std::string pack;
    std::string output;
    std::string database;
    int lines = 66;
};

// An empty string when the words make sense, else why not.
std::string parse(const std::vector<std::string>& args, PrintRequest& r) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--lines") {
            std::string text;
            if (!value(text)) return "--lines wants a number";
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || n < 0 || n > 99)
                return "--lines wants a number from 0 to 99, not '" + text + "'";
            r.lines = static_cast<int>(n);
        } else if (a == "--output") {
            if (!value(r.output) || r.output.empty()) return "--output wants a file";
        } else if (a == "--db") {
            if (!value(r.database) || r.database.empty()) return "--db wants a database file";
        } else if (a.starts_with("--")) {
            return "unknown option '" + a + "'";
        } else if (!r.pack.empty()) {
            return "one pack file at a time";
        } else {
            r.pack = a;
        }
    }
    return r.pack.empty() ? "no pack file given" : "";
}

// The record of `database` whose pack file is `pack` (by its file name); 0 when found.
int recordFromDatabase(const std::string& database, const std::string& pack, _dbase_record& rec) {
    const std::unique_ptr<DataBase> db = toolReadDatabase(database);
    if (!db) return 1;
    const std::string name = fs::path(pack).filename().string();
    const _dbase_record* found = nullptr;
    db->forEach([&](const _dbase_record* r) {
        if (found == nullptr && get_e2rom_filename("", *r) == name) found = r;
    });
    if (found == nullptr)
        return toolFailure("no record of " + database + " has the pack file " + name);
    rec = *found;
    return 0;
}

// The record a pack file alone gives: the serial number of its name, its modification time.
_dbase_record recordFromPackFile(const std::string& pack) {
    _dbase_record rec;
    rec.pack_version = defaultPackVersion;
    rec.version = defaultRadioVersion;
    const std::string stem = fs::path(pack).stem().string();
    if (stem.size() >= 3 && (stem[0] == 'V' || stem[0] == 'v') &&
        stem.find_first_not_of("0123456789", 2) == std::string::npos && stem.size() <= 11) {
        rec.pack_version = static_cast<unsigned char>(stem[1]);
        rec.serial_no = static_cast<std::uint32_t>(std::strtoul(stem.c_str() + 2, nullptr, 10));
    }
    struct stat st;
    if (::stat(pack.c_str(), &st) == 0) rec.created = rec.modified = static_cast<int>(st.st_mtime);
    return rec;
}

}  // namespace

int packPrint(const std::vector<std::string>& args) {
    PrintRequest request;
    if (const std::string problem = parse(args, request); !problem.empty())
        return usageError(problem);

    const std::unique_ptr<version_A> pack = toolLoadPack(request.pack);
    if (!pack) return 1;

    _dbase_record record = recordFromPackFile(request.pack);
    if (!request.database.empty()) {
        if (int code = recordFromDatabase(request.database, request.pack, record)) return code;
    }

    std::unique_ptr<PrintOutput> output;
    if (request.output.empty()) {
        output = print_to_descriptor(STDOUT_FILENO, "standard output");
    } else {
        std::error_code ec;
        if (fs::equivalent(request.output, request.pack, ec))
            return toolFailure(request.output + ": is an input of the report; nothing written");
        // As the program's Printer File dialog: never a database, its lock file or a pack file
        // one of its records owns, of --db or of any database beside the output.
        std::vector<std::string> named;
        if (!request.database.empty()) named.push_back(request.database);
        if (const std::string user = database_using_file(request.output, named); !user.empty())
            return toolFailure(request.output + ": used by the database " + user +
                               "; nothing written");
        PrintOpenResult opened = open_print_file(request.output);
        if (!opened.ok()) return toolBoxFailure(print_failure_message(opened.name, opened.reason));
        output = std::move(opened.output);
    }
    const short done = print(*pack, record, *output, request.lines);
    if (!output->close(done != 0))
        return toolBoxFailure(print_failure_message(output->name(), output->reason()));
    return 0;
}
