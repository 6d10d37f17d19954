// radpack-tool db: the client database for scripts and spreadsheets.
//   db export FILE.HDB [--json|--csv]          the records as JSON or CSV (database_text.h)
//   db import SOURCE OUT.HDB [--replace] [--no-backup]
//                                              a database built from such JSON or CSV
//   db find FILE.HDB TEXT                      the records a name fragment, serial number or
//                                              selcall identity finds (record_search.h)
// An import with any problem lists them all and writes nothing; it never replaces a database
// unless asked, and then keeps the old one in backup/ beside it first.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "database/database_file.h"
#include "database/database_text.h"
#include "database/db_lock.h"
#include "database/record_files.h"
#include "database/record_search.h"
#include "stream/file_helpers.h"
#include "stream/opstream.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"
#include "tools/radpack_tool/tool_backup.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

// A source of 16380 records with long names stays far below this.
constexpr std::size_t kMaxSourceBytes = 16 * 1024 * 1024;

int dbExport(const ExportRequest& request) {
    const std::string& file = request.file;

    const std::unique_ptr<DataBase> db = toolReadDatabase(file);
    if (!db) return 1;
    std::cout << (request.csv ? database_to_csv(*db) : database_to_json(*db));
    std::cout.flush();
    if (!std::cout) return toolFailure("cannot write the records");
    return 0;
}

// Writes `bytes` as the file `path`: replacing it, or only as a new file.
bool writeWhole(const std::string& path, const void* bytes, std::size_t size, bool replace,
                int& error) {
    SafeFileWriter writer(path);
    const bool done = writer.ok() && writer.write(bytes, size) &&
                      (replace ? writer.commit() : writer.commitNew());
    error = writer.error();
    return done;
}

// Says how many records have no pack file beside the database yet: radpack opens a record's
// pack for Customize, Send, Receive and Print.
void notePackFiles(const std::string& out, const DataBase& db) {
    int missing = 0;
    std::string first;
    db.forEach([&](const _dbase_record* rec) {
        const std::string pack = get_e2rom_filename(out, *rec);
        if (pack.empty() || fileExists(pack.c_str())) return;
        if (missing++ == 0) first = pack;
    });
    if (missing > 0)
        std::cerr << "radpack-tool: " << out << ": " << missing
                  << (missing == 1 ? " record has" : " records have")
                  << " no pack file beside it yet (" << first << (missing > 1 ? ", ..." : "")
                  << ")\n";
}

struct ImportRequest {
    std::string source;
    std::string out;
    bool replace = false;
    bool noBackup = false;
};

int dbImport(const ImportRequest& request) {
    if (request.source.empty() || request.out.empty())
        return toolUsageError("db import needs a source and a database file");
    const std::string& source = request.source;
    const std::string& out = request.out;
    const bool replace = request.replace;
    const bool noBackup = request.noBackup;

    std::error_code ec;
    if (std::filesystem::equivalent(source, out, ec))
        return toolFailure(out + ": is the source itself; nothing written");
    std::string text;
    if (const FileStatus status = readRegularFile(source, kMaxSourceBytes, text); !status.ok())
        return toolFailure(source + ": " + describeFileStatus(status));
    if (const FileStatus status = checkReplaceable(out); !status.ok())
        return toolFailure(out + ": " + describeFileStatus(status) + "; nothing written");
    const bool exists = std::filesystem::exists(out, ec);
    if (exists && !replace)
        return toolFailure(out + ": exists; nothing written (--replace replaces it)");

    const auto now = static_cast<std::int32_t>(std::time(nullptr));
    DataBaseImport imported = isJsonSource(source, text, '[') ? database_from_json(text, now)
                                                              : database_from_csv(text, now);
    if (!imported.ok()) {
        for (const std::string& p : imported.problems)
            std::cerr << "radpack-tool: " << source << ": " << p << '\n';
        return toolFailure("nothing written to " + out);
    }

    // A radpack that has the database open would write its own records over these. A new
    // file needs no lock: it is written only if it still does not exist.
    DataBaseLockResult lock;
    if (exists) {
        lock = lock_database(out);
        if (lock.status == DataBaseLockStatus::inUse)
            return toolBoxFailure(database_lock_message(lock, out));
    }

    int error = 0;
    if (exists && !toolKeepBackup(out, noBackup, databaseBackupsKept)) return 1;
    omemstream os;
    write_database(os, *imported.dataBase);
    if (!writeWhole(out, os.bytes().data(), os.bytes().size(), exists, error))
        return toolFailure(out + ": " + std::strerror(error) + "; nothing written");
    std::cout << imported.dataBase->getCount() << " records written to " << out
              << (exists && !noBackup ? " (the old database is kept in backup/)" : "") << '\n';
    notePackFiles(out, *imported.dataBase);
    return 0;
}

struct FindRequest {
    std::string file;
    std::string text;
};

// Prints the records found, one a line: the client's name, serial number, selcall identity and
// pack file. 0 when any was found, 1 when none, 2 when the database cannot be read.
int dbFind(const FindRequest& request) {
    if (request.file.empty() || request.text.empty())
        return toolUsageError("db find needs a database file and a text to find");
    const std::unique_ptr<DataBase> db = toolReadDatabase(request.file);
    if (!db) return 2;
    // Names are code page 437, the text typed UTF-8.
    std::string text;
    char32_t bad = 0;
    if (utf8ToCp437(request.text, text, bad) != Utf8Convert::ok) {
        std::cerr << "radpack-tool: no record has \"" << request.text
                  << "\": a name cannot hold its characters\n";
        return 1;
    }
    const std::vector<RecordMatch> matches = find_records(*db, text);
    for (const RecordMatch& m : matches) {
        const _dbase_record& rec = *db->record(m.index);
        // Padded as code page 437, where each character is one column.
        char line[64];
        std::snprintf(line, sizeof line, "%-29.29s  %7u  %04u  ", rec.client,
                      static_cast<unsigned>(rec.serial_no), static_cast<unsigned>(rec.selcall_id));
        std::cout << cp437ToUtf8(line) << get_e2rom_filename(request.file, rec) << '\n';
    }
    std::cout.flush();
    if (!std::cout) {
        toolFailure("cannot write the records");
        return 2;
    }
    if (matches.empty()) std::cerr << "radpack-tool: no record has \"" << request.text << "\"\n";
    return matches.empty() ? 1 : 0;
}

void addDbCommands(CommandLine& line) {
    CLI::App& db = line.command(line.app(), "db", "the client database: export, import, find");
    addExportCommand(db, "the client records as JSON (the default) or CSV", "database", "FILE.HDB",
                     &dbExport);

    CLI::App& import = line.command(db, "import", "write a database from JSON or CSV");
    line.synopsis(import, {"SOURCE OUT.HDB [--replace] [--no-backup]"});
    import.footer(
        "Write the database OUT.HDB from the JSON or CSV that db export prints (a client list "
        "kept in a spreadsheet). Every problem is listed with its place, and on any problem "
        "nothing is written. An existing OUT.HDB is replaced only with --replace, which keeps it "
        "in backup/ beside it first.");
    auto request = std::make_shared<ImportRequest>();
    import.add_option("source", request->source)->group("");
    import.add_option("out", request->out)->group("");
    import.add_flag("--replace", request->replace, "replace an existing OUT.HDB");
    import.add_flag("--no-backup", request->noBackup,
                    "replace it without keeping it in backup/ first");
    line.action(import, [request] { return dbImport(*request); });

    CLI::App& find = line.command(db, "find", "the records of a client or a radio");
    line.synopsis(find, {"FILE.HDB TEXT"});
    find.footer(
        "Print the records that TEXT finds, one a line: the client's name, serial number, "
        "selcall identity and pack file. TEXT is a part of the client's name (any letter case) "
        "or a serial number or selcall identity; the records with that number come first. Exit "
        "code 0 when a record was found, 1 when none was, 2 for a usage error or a database "
        "that cannot be read.");
    auto finding = std::make_shared<FindRequest>();
    find.add_option("file", finding->file)->group("");
    find.add_option("text", finding->text)->group("");
    line.action(find, [finding] { return dbFind(*finding); });
}

const ToolCommand dbToolCommand("db", &addDbCommands);

}  // namespace
