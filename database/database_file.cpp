/*
 * Moves a DataBase between memory and its file, and turns the outcome into texts for the user. The
 * writers share write_database, which frames the object with two marker words, and they ask the
 * stream for errors only after closing it; the readers accept the object only with both words
 * around it. A reload joins the two directions: the records in memory go to a backup, the file is
 * read into a fresh DataBase, and its records then move into the old object.
 */
#include "database/database_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/centred_lines.h"
#include "core/commands.h"
#include "core/decider.h"
#include "core/progress.h"
#include "stream/backup_index.h"
#include "stream/file_helpers.h"
#include "stream/fpstream.h"

// The backup made by reload_database uses this too, so its content has the layout of a database
// file and read_database can take it back.
void write_database(opstream& os, DataBase& db) {
    os.writeWord(dataBaseBracket);
    os.writeObjectPointer(&db);
    os.writeWord(dataBaseBracket);
}

bool write_database_file(const std::string& fileName, DataBase& db) {
    ofpstream os(fileName);
    write_database(os, db);
    os.close();
    // Asked after close(), so an error that shows up only while the file is being finished counts
    // as well.
    return os.good();
}

DataBaseSave save_database_file(const std::string& fileName, DataBase& db, const FileIdentity* read,
                                Replace rule) {
    const ProgressText progress("Updating Records...");
    ofpstream os;
    if (read != nullptr)
        os.open(fileName, *read, rule);
    else
        os.open(fileName);
    write_database(os, db);
    os.close();
    DataBaseSave saved;
    saved.ok = os.good();
    saved.change = os.conflict();
    saved.found = os.found();
    saved.written = os.written();
    return saved;
}

DataBaseConflict ask_database_conflict(const std::string& fileName, FileChange change,
                                       const FileIdentity& found, Decider& decider) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    const ushort answer = decider.ask(
        centredLines({" " + name + " " + describe_change(change, found),
                      "Reload it (your unsaved changes are kept in backup/) or overwrite it ? ",
                      "Yes reloads it, No overwrites it"}),
        mfWarning | mfYesButton | mfNoButton | mfCancelButton);
    if (answer == cmYes) return DataBaseConflict::reload;
    if (answer == cmNo) return DataBaseConflict::overwrite;
    // Cancel lands here, and so does any answer other than Yes or No: neither the file nor the
    // records are touched without a clear choice.
    return DataBaseConflict::later;
}

// The order protects both copies: backup first, then the read into a separate DataBase, and db is
// emptied only once that read succeeded. When the backup fails, `read` keeps its starting value
// readError, so ok() is false.
DataBaseReload reload_database(const std::string& fileName, DataBase& db, mode_t mode,
                               std::time_t when) {
    DataBaseReload reload;
    omemstream os;
    write_database(os, db);
    const std::vector<std::uint8_t>& bytes = os.bytes();
    // The mask keeps the permission bits and drops a file type, as st_mode carries it: 0100644
    // becomes 0644.
    reload.kept = backup_bytes(fileName, std::string(bytes.begin(), bytes.end()), when,
                               BackupOrigin{}, {}, static_cast<int>(mode & 0777));
    if (reload.kept.status != BackupStatus::ok) return reload;
    DataBaseReadResult read = read_database_file(fileName);
    reload.read = read.status;
    reload.reason = read.reason;
    if (read.status != DataBaseRead::ok) return reload;
    reload.identity = read.identity;
    // The records move over; the database object stays the one the window shows.
    DataBase& fresh = *read.dataBase;
    db.freeAll();
    // Inserting by position takes over the order of the file without comparing records. During the
    // loop both collections point to the same records.
    for (ccIndex i = 0; i < fresh.getCount(); ++i)
        db.atInsert(i, std::unique_ptr<_dbase_record>(fresh.record(i)));
    // Empties `fresh` without freeing its items; otherwise its destructor would free the records
    // db now owns.
    fresh.removeAll();
    return reload;
}

std::string database_reload_message(const DataBaseReload& reload, const std::string& fileName) {
    if (reload.kept.status != BackupStatus::ok)
        return backup_message(reload.kept) + "\n\003Your changes stay unsaved";
    if (reload.read != DataBaseRead::ok) {
        std::string text = database_read_message(reload.read, fileName, reload.reason);
        // Of the statuses left here only missing gives an empty text, so an absent file gets its
        // own wording.
        if (text.empty()) text = centredLines({fileName, "was removed by another program"});
        return text + "\n\003Your changes are kept in\n\003" + reload.kept.backup;
    }
    return centredLines({fileName, "reloaded", "Your changes are kept in", reload.kept.backup});
}

std::string database_save_message(const std::string& fileName) {
    return centredLines({" Error writing file", fileName});
}

namespace {
// The string "Test Database" as the framework writes it: its length byte, then the text. Read
// as the first word, the length byte and the 'T'.
constexpr std::string_view testText = "\x0dTest Database";
// 0x0d in the low byte and 'T' (0x54) in the high byte give 0x540d, which cannot be mistaken for
// dataBaseBracket.
constexpr ushort testTextWord = 0x0d | 'T' << 8;

// After the first word: the rest of the test text, and nothing behind it.
bool restIsTestText(ipstream& is) {
    char rest[testText.size() - 2];
    is.readBytes(rest, sizeof rest);
    if (is.fail() || std::string_view(rest, sizeof rest) != testText.substr(2)) return false;
    // One more read has to fail: it proves that the file ends here. A true result therefore leaves
    // the stream in a failed state.
    is.readByte();
    return is.fail();
}

constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
    constexpr auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

DataBaseReadResult read_database(ipstream& is) {
    DataBaseReadResult result;
    const ushort first = is.readWord();
    // When the word matches but the rest does not, control falls to the next test, where 0x540d
    // differs from 0x1234 and the result is invalidFormat.
    if (first == testTextWord && restIsTestText(is)) {
        result.status = DataBaseRead::ok;
        result.dataBase = std::make_unique<DataBase>(10, 10);
        return result;
    }
    if (first != dataBaseBracket) {
        result.status = DataBaseRead::invalidFormat;
        return result;
    }
    DataBase* db = nullptr;
    is >> db;
    // The database is the first object of the file, so a non-null one was built here.
    std::unique_ptr<DataBase> read(db);
    // A failed object read puts 0 here rather than reading on; 0 never equals the bracket.
    const ushort closing = is.fail() ? 0 : is.readWord();
    // A null database pointer is no database either.
    if (is.fail() || closing != dataBaseBracket || read == nullptr) {
        result.status = DataBaseRead::readError;
        return result;
    }
    result.status = DataBaseRead::ok;
    result.dataBase = std::move(read);
    return result;
}

DataBaseReadResult read_database_file(const std::string& fileName) {
    ifpstream is(fileName);
    if (!is.isOpen()) {
        DataBaseReadResult result;
        result.status = is.openStatus().check == FileCheck::missing ? DataBaseRead::missing
                                                                    : DataBaseRead::cannotOpen;
        result.reason = describeFileStatus(is.openStatus());
        return result;
    }
    DataBaseReadResult result = read_database(is);
    result.identity = is.identity();
    return result;
}

std::string database_read_message(DataBaseRead status, const std::string& fileName,
                                  const std::string& reason) {
    switch (status) {
        case DataBaseRead::cannotOpen:
            if (!reason.empty()) return centredLines({" Cannot open Database", fileName, reason});
            return centredLines({" Cannot open Database", fileName});
        case DataBaseRead::invalidFormat:
            return centredLines({"", "Invalid database file format ", fileName});
        case DataBaseRead::readError:
            return centredLines({"", "Error reading database file", fileName});
        case DataBaseRead::ok:
        case DataBaseRead::missing:
            break;
    }
    return {};
}

DataBaseCreate create_database_file(const std::string& fileName, DataBase& db) {
    ofpstream os(fileName);
    if (!os.isOpen()) return DataBaseCreate::cannotCreate;
    write_database(os, db);
    os.close();
    return os.good() ? DataBaseCreate::ok : DataBaseCreate::cannotWrite;
}

std::string database_create_message(DataBaseCreate status, const std::string& fileName) {
    switch (status) {
        case DataBaseCreate::cannotCreate:
            return centredLines({"Unable to create Database ", fileName});
        case DataBaseCreate::cannotWrite:
            return centredLines({"Unable to write to Database", fileName});
        case DataBaseCreate::ok:
            break;
    }
    return {};
}

std::string resolve_database_name(const std::string& name, std::string_view directoryMask) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return name;
    if (fs::is_directory(name, ec)) {
        std::string dir = name;
        if (dir.back() != '/') dir += '/';
        return dir + std::string(directoryMask);
    }
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and keeps its name.
    if (fs::exists(fs::symlink_status(name, ec))) return name;
    const fs::path typed(name);
    const fs::path dir = typed.parent_path();
    const std::string file = typed.filename().string();
    std::string found;
    int matches = 0;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        std::error_code entryError;
        if (!sameIgnoringCase(entry, file) || !it->is_regular_file(entryError)) continue;
        found = entry;
        ++matches;
    }
    // With CLIENTS.HDB and Clients.hdb side by side, "clients.hdb" gives two matches, and no
    // choice is made between them.
    if (matches != 1) return name;
    // An empty `dir` adds nothing, so a bare name stays bare: "clients.hdb" gives "CLIENTS.HDB",
    // not "./CLIENTS.HDB".
    return (dir / found).string();
}
