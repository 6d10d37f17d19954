// radpack-tool db: the client database for scripts and spreadsheets.
//   db export FILE.HDB [--json|--csv]          the records as JSON or CSV (database_text.h)
//   db import SOURCE OUT.HDB [--replace] [--no-backup] [--pack DEFAULT]
//                                              a database built from such JSON or CSV, each
//                                              record given a pack file
//   db find FILE.HDB TEXT                      the records a name fragment, serial number or
//                                              selcall identity finds (record_search.h)
// An import with any problem lists them all and writes nothing; it never replaces a database
// unless asked, and then keeps the old one in backup/ beside it first. Nor does it give a record
// a serial number whose pack file a record of another database in the folder names.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/decider.h"
#include "database/database_file.h"
#include "database/database_text.h"
#include "database/db_lock.h"
#include "database/pack_owners.h"
#include "database/record_files.h"
#include "database/record_search.h"
#include "pack/new_pack_file.h"
#include "pack/pack_file.h"
#include "stream/file_helpers.h"
#include "stream/file_identity.h"
#include "stream/file_moves.h"
#include "stream/opstream.h"
#include "stream/regular_file.h"
#include "stream/safe_file.h"
#include "tools/radpack_tool/tool_backup.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

// A source of 16380 records with long names stays far below this.
constexpr std::size_t kMaxSourceBytes = 16 * 1024 * 1024;
// Records refused for another database's pack file that are named one by one; the rest are
// counted.
constexpr int kToldTaken = 20;

int dbExport(const ExportRequest& request) {
    const std::string& file = request.file;

    const std::unique_ptr<DataBase> db = toolReadDatabase(file);
    if (!db) return 1;
    std::cout << (request.csv ? database_to_csv(*db) : database_to_json(*db));
    std::cout.flush();
    if (!std::cout) return toolFailure("cannot write the records");
    return 0;
}

// Writes `bytes` as the file `path`: replacing the file `existing` describes, or only as a new
// file. The reason when it could not.
std::string writeWhole(const std::string& path, const void* bytes, std::size_t size,
                       const FileIdentity& existing, bool replace) {
    SafeFileWriter writer(path, existing);
    if (writer.ok() && writer.write(bytes, size) &&
        (replace ? writer.commit() : writer.commitNew()))
        return {};
    if (writer.conflict() != FileChange::none)
        return describe_change(writer.conflict(), writer.found());
    return std::strerror(writer.error());
}

// What a record without a pack file gets: one of the default packs, or a copy of a pack file.
struct PackSource {
    int defaultPack = 0;
    std::string file;  // a pack file, instead of a default pack
    std::string name;  // as the user is told
};

// Reads --pack's value; an empty string when it names a pack, else why not.
// A default pack is looked for in `folder` first, as when the pack files are made.
std::string choosePackSource(const std::string& choice, const std::string& folder,
                             PackSource& source) {
    const int number = default_pack_number(choice.empty() ? default_pack_titles[0] : choice);
    if (number >= 0) {
        source.defaultPack = number;
        source.name = default_pack_titles[static_cast<std::size_t>(number)];
        // A default pack file that cannot be read is found before anything is written.
        if (number == 0) return "";
        const std::string shipped = findDataFile(
            default_pack_name(static_cast<ushort>(number), defaultPackVersion), folder);
        if (const PackLoadResult loaded = load_e2rom_file(shipped.c_str()); !loaded.ok())
            return plainMessageText(pack_file_message(loaded));
        return "";
    }
    std::error_code ec;
    if (!std::filesystem::exists(choice, ec)) {
        std::string names;
        for (const std::string& title : default_pack_titles)
            names += (names.empty() ? "" : ", ") + ("\"" + title + "\"");
        return "--pack wants one of " + names + " or a pack file, not \"" + choice + "\"";
    }
    if (const PackLoadResult loaded = load_e2rom_file(choice.c_str()); !loaded.ok())
        return plainMessageText(pack_file_message(loaded));
    source.file = choice;
    source.name = choice;
    return "";
}

// Tells each record of `db` whose pack file a record of another database in the folder of `out`
// names; true when there is none.
bool packFilesFree(const std::string& out, const DataBase& db) {
    const FolderPackOwners others = FolderPackOwners::others(out);
    int taken = 0;
    db.forEach([&](const _dbase_record* rec) {
        const std::string pack = get_e2rom_filename(out, *rec);
        if (pack.empty()) return;
        const std::vector<PackOwner> owners = others.owners(pack);
        if (owners.empty()) return;
        if (++taken <= kToldTaken) toolBoxFailure(pack_owner_message(pack, owners));
    });
    if (taken > kToldTaken)
        toolFailure("and " + std::to_string(taken - kToldTaken) +
                    " more pack files of other "
                    "databases in the folder");
    return taken == 0;
}

// Gives every record of `db` that has no pack file beside the database `out` one made from
// `source`, so that radpack opens each record's pack; true when every record has one now.
bool makePackFiles(const std::string& out, const DataBase& db, const PackSource& source) {
    int made = 0, failed = 0;
    db.forEach([&](const _dbase_record* rec) {
        const std::string pack = get_e2rom_filename(out, *rec);
        if (pack.empty() || fileExists(pack.c_str())) return;
        PackFileResult result;
        if (source.file.empty()) {
            result = create_new_pack_file(pack, rec->pack_version,
                                          static_cast<ushort>(source.defaultPack))
                         .result;
        } else if (const FileCopyResult copied = copy_file_no_replace(source.file, pack);
                   !copied.ok()) {
            result.status = PackFileStatus::cannotCreate;
            result.file = pack;
            result.reason = copied.reason;
        }
        if (result.ok()) {
            ++made;
        } else {
            toolBoxFailure(pack_file_message(result));
            ++failed;
        }
    });
    if (made > 0)
        std::cout << made << (made == 1 ? " pack file" : " pack files") << " made from "
                  << source.name << '\n';
    if (failed == 0) return true;
    toolFailure(out + ": " + std::to_string(failed) +
                (failed == 1 ? " record has" : " records have") +
                " no pack file (radpack offers to make one when it is used)");
    return false;
}

struct ImportRequest {
    std::string source;
    std::string out;
    bool replace = false;
    bool noBackup = false;
    std::string pack;  // --pack: empty for the empty pack
};

int dbImport(const ImportRequest& request) {
    if (request.source.empty() || request.out.empty())
        return toolUsageError("db import needs a source and a database file");
    const std::string& source = request.source;
    const std::string& out = request.out;
    const bool replace = request.replace;
    const bool noBackup = request.noBackup;
    PackSource packs;
    if (const std::string why = choosePackSource(
            request.pack, std::filesystem::path(out).parent_path().string(), packs);
        !why.empty())
        return toolUsageError(why);

    std::error_code ec;
    if (std::filesystem::equivalent(source, out, ec))
        return toolFailure(out + ": is the source itself; nothing written");
    std::string text;
    if (const FileStatus status = readRegularFile(source, kMaxSourceBytes, text); !status.ok())
        return toolFailure(source + ": " + describeFileStatus(status));
    if (const FileStatus status = checkReplaceable(out); !status.ok())
        return toolFailure(out + ": " + describeFileStatus(status) + "; nothing written");
    const bool exists = std::filesystem::exists(out, ec);
    // The database the import replaces, and no other: one that another program writes
    // meanwhile, or a link put in its place, is left alone.
    const FileIdentity existing = file_identity(out);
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
    if (!packFilesFree(out, *imported.dataBase)) return toolFailure("nothing written to " + out);

    // A radpack that has the database open would write its own records over these. A new
    // file needs no lock: it is written only if it still does not exist.
    DataBaseLockResult lock;
    if (exists) {
        lock = lock_database(out);
        if (lock.status == DataBaseLockStatus::inUse)
            return toolBoxFailure(database_lock_message(lock, out));
    }

    if (exists && !toolKeepBackup(out, noBackup, databaseBackupsKept)) return 1;
    omemstream os;
    write_database(os, *imported.dataBase);
    if (const std::string why =
            writeWhole(out, os.bytes().data(), os.bytes().size(), existing, exists);
        !why.empty())
        return toolFailure(out + ": " + why + "; nothing written");
    std::cout << imported.dataBase->getCount() << " records written to " << out
              << (exists && !noBackup ? " (the old database is kept in backup/)" : "") << '\n';
    return makePackFiles(out, *imported.dataBase, packs) ? 0 : 1;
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
    line.synopsis(import, {"SOURCE OUT.HDB [--replace] [--no-backup] [--pack DEFAULT]"});
    import.footer(
        "Write the database OUT.HDB from the JSON or CSV that db export prints (a client list "
        "kept in a spreadsheet). Every problem is listed with its place, and on any problem "
        "nothing is written, nor for a serial number whose pack file a record of another "
        "database in the folder names. An existing OUT.HDB is replaced only with --replace, "
        "which keeps it in backup/ beside it first. Every record without a pack file gets one "
        "made from DEFAULT: \"Empty Pack\" (the default), \"ITU Marine\", \"Aust Marine\", "
        "\"Aust LandPack\", or a pack file.");
    auto request = std::make_shared<ImportRequest>();
    import.add_option("source", request->source)->group("");
    import.add_option("out", request->out)->group("");
    import.add_flag("--replace", request->replace, "replace an existing OUT.HDB");
    import.add_flag("--no-backup", request->noBackup,
                    "replace it without keeping it in backup/ first");
    import
        .add_option("--pack", request->pack,
                    "what the records' new pack files are made from: a default pack by its "
                    "name, or a pack file")
        ->type_name("DEFAULT");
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
