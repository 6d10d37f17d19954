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

namespace {

namespace fs = std::filesystem;

struct PrintRequest {
    std::string pack;
    std::string output;
    std::string database;
    std::string lines;
    bool linesGiven = false;
    bool outputGiven = false;
    bool databaseGiven = false;
    int linesPerPage = 66;
};

// An empty string when the request makes sense (its page length read), else why not.
std::string check(PrintRequest& r) {
    if (r.linesGiven) {
        char* end = nullptr;
        const long n = std::strtol(r.lines.c_str(), &end, 10);
        if (r.lines.empty() || *end != '\0' || n < 0 || n > 99)
            return "--lines wants a number from 0 to 99, not '" + r.lines + "'";
        r.linesPerPage = static_cast<int>(n);
    }
    if (r.outputGiven && r.output.empty()) return "--output wants a file";
    if (r.databaseGiven && r.database.empty()) return "--db wants a database file";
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

namespace {

int packPrint(PrintRequest& request) {
    if (const std::string problem = check(request); !problem.empty())
        return toolUsageError(problem);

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
    const short done = print(*pack, record, *output, request.linesPerPage);
    if (!output->close(done != 0))
        return toolBoxFailure(print_failure_message(output->name(), output->reason()));
    return 0;
}

}  // namespace

void addPackPrintCommand(CLI::App& pack) {
    CommandLine& line = toolCommandLine();
    CLI::App& command = line.command(pack, "print", "write the configuration report of a pack");
    line.synopsis(command, {"PACK.E2M [--lines N] [--output FILE] [--db FILE.HDB]"});
    command.footer(
        "Write the pack's configuration report as radpack prints it (CR LF line ends, a form "
        "feed at each page end) to standard output or FILE: a report file is replaced only by a "
        "whole report, a device or FIFO is written directly. The client details come from the "
        "record of FILE.HDB whose pack file this is; without --db, from the pack file's name "
        "(V100123.E2M is serial number 123) and its modification time.");
    auto request = std::make_shared<PrintRequest>();
    command.add_option("pack", request->pack)->group("");
    CLI::Option* lines = command
                             .add_option("--lines", request->lines,
                                         "N lines a page (66; 0 breaks pages only before the "
                                         "channel table and at the end)")
                             ->type_name("N");
    CLI::Option* output =
        command.add_option("--output", request->output, "write the report to FILE")
            ->type_name("FILE");
    CLI::Option* db =
        command.add_option("--db", request->database, "the client details from this database")
            ->type_name("FILE.HDB");
    line.action(command, [request, lines, output, db] {
        request->linesGiven = lines->count() > 0;
        request->outputGiven = output->count() > 0;
        request->databaseGiven = db->count() > 0;
        return packPrint(*request);
    });
}
