// radpack-tool db: the client database for scripts and spreadsheets.
//   db export FILE.HDB [--json|--csv]
// JSON is an array of objects, CSV a header line and one line per record (RFC 4180: CR LF line
// ends, fields with commas, quotes or line breaks quoted). Both give the records in their
// stored order with the fields client, serial_no, selcall_id, pack_version, version, created,
// modified (times as the stored calendar seconds), then created_utc and modified_utc (the same
// times as ISO 8601 text in UTC). Names are converted from code page 437 to UTF-8;
// pack_version is the version character ("1"), version the radio version byte as a number.
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "database/database_file.h"
#include "core/csv.h"
#include "tools/radpack_tool/tool_command.h"

namespace {

const char* const usageText =
    "  db export FILE.HDB [--json|--csv]\n"
    "               print the client records as JSON (the default) or CSV\n";

int usageError(const std::string& text) {
    return toolUsageError(text, usageText);
}

std::string utcText(std::int32_t seconds) {
    const std::time_t t = seconds;
    std::tm utc{};
    char text[32];
    gmtime_r(&t, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The character the code stands for; a code that is no character is given as its number.
std::string packVersionText(std::int16_t code) {
    if (code < 1 || code > 255) return std::to_string(code);
    return cp437ToUtf8(std::string(1, static_cast<char>(code)));
}

nlohmann::ordered_json recordJson(const _dbase_record& rec) {
    // The fields are copied out: the record is packed, and json takes its values by reference.
    nlohmann::ordered_json j;
    j["client"] = cp437ToUtf8(rec.client);
    j["serial_no"] = std::uint32_t{rec.serial_no};
    j["selcall_id"] = std::uint16_t{rec.selcall_id};
    j["pack_version"] = packVersionText(rec.pack_version);
    j["version"] = std::uint8_t{rec.version};
    j["created"] = std::int32_t{rec.created};
    j["modified"] = std::int32_t{rec.modified};
    j["created_utc"] = utcText(rec.created);
    j["modified_utc"] = utcText(rec.modified);
    return j;
}

void writeJson(const DataBase& db, std::ostream& out) {
    auto records = nlohmann::ordered_json::array();
    db.forEach([&](const _dbase_record* rec) { records.push_back(recordJson(*rec)); });
    out << records.dump(2) << '\n';
}

void writeCsv(const DataBase& db, std::ostream& out) {
    out << "client,serial_no,selcall_id,pack_version,version,created,modified,created_utc,"
           "modified_utc\r\n";
    db.forEach([&](const _dbase_record* item) {
        const _dbase_record& rec = *item;
        out << csvField(cp437ToUtf8(rec.client)) << ',' << rec.serial_no << ',' << rec.selcall_id
            << ',' << csvField(packVersionText(rec.pack_version)) << ','
            << static_cast<int>(rec.version) << ',' << rec.created << ',' << rec.modified << ','
            << utcText(rec.created) << ',' << utcText(rec.modified) << "\r\n";
    });
}

int dbExport(const std::vector<std::string>& args) {
    ExportRequest request;
    if (int code = parseExportRequest(args, "database", usageText, request)) return code;
    const std::string& file = request.file;

    DataBaseReadResult read = read_database_file(file);
    if (read.status == DataBaseRead::missing) return toolFailure("no database file " + file);
    if (read.status != DataBaseRead::ok)
        return toolBoxFailure(database_read_message(read.status, file));
    if (request.csv)
        writeCsv(*read.dataBase, std::cout);
    else
        writeJson(*read.dataBase, std::cout);
    std::cout.flush();
    if (!std::cout) return toolFailure("cannot write the records");
    return 0;
}

int dbCommand(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("db needs a subcommand");
    if (args[0] == "export") return dbExport({args.begin() + 1, args.end()});
    return usageError("unknown db subcommand '" + args[0] + "'");
}

const ToolCommand dbToolCommand("db", usageText, &dbCommand);

}  // namespace
