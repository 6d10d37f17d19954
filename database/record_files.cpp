/*
 * Turns a client record into the path of its pack file, and copies, renames or deletes that file
 * as the record changes. The path is built afresh from the record and the database path, and an
 * empty one stops an operation before it reaches the disk. Failures are shown through tell; copy
 * and rename also return them, so that the caller can take back its change to the database.
 */
#include "database/record_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/decider.h"
#include "core/progress.h"
#include "database/centred_lines.h"
#include "stream/file_moves.h"

namespace {
constexpr const char* e2romExt = "E2M";

// Tests the full 16-bit value: 0x0131 is refused here, though the later cast to char would turn it
// into '1'.
bool letterOrDigit(std::int16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void tell(Decider& decider, const std::string& message) {
    decider.ask(message, mfError | mfOKButton);
}

}  // namespace

std::string get_e2rom_filename(const std::string& dataBaseName, const _dbase_record& rec) {
    if (!letterOrDigit(rec.pack_version)) return {};
    const auto slash = dataBaseName.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : dataBaseName.substr(0, slash + 1);
    // %05u is a minimum width: 123 gives 00123, 1234567 stays whole. The longest name, with ten
    // digits, takes 17 bytes with its zero.
    char base[32];
    std::snprintf(base, sizeof base, "V%c%05u.%s", static_cast<char>(rec.pack_version),
                  static_cast<unsigned>(rec.serial_no), e2romExt);
    return dir + base;
}

std::string pack_unavailable_message(const _dbase_record& rec) {
    char version[48];
    std::snprintf(version, sizeof version, "Pack version %d is damaged",
                  static_cast<int>(rec.pack_version));
    return centredLines({" Radio pack unavailable",
                         std::string(rec.client, strnlen(rec.client, sizeof rec.client)), version});
}

// strncmp stops at the first zero, so bytes left over behind a shorter name do not count as a
// change. Pack version, radio version and times are not compared.
ushort check_changed(const _dbase_record& a, const _dbase_record& b) {
    return std::strncmp(a.client, b.client, sizeof a.client) != 0 || a.selcall_id != b.selcall_id ||
           a.serial_no != b.serial_no;
}

ushort copy_e2rom_file(const std::string& dataBaseName, const _dbase_record& from,
                       const _dbase_record& to, Decider& decider) {
    ProgressText progress("Copying Radio Pack...");
    const std::string source = get_e2rom_filename(dataBaseName, from);
    const std::string target = get_e2rom_filename(dataBaseName, to);
    if (source.empty() || target.empty()) {
        tell(decider, pack_unavailable_message(source.empty() ? from : to));
        return 0;
    }
    const FileCopyResult copied = copy_file_no_replace(source, target);
    switch (copied.status) {
        case FileCopy::ok:
            return 1;
        case FileCopy::cannotRead:
            tell(decider, centredLines({" COPY: Cannot open for read ", " Radio pack file ", source,
                                        copied.reason}));
            break;
        case FileCopy::failed:
            tell(decider, centredLines({" COPY: Cannot open for write ", " Radio pack file ",
                                        target, copied.reason}));
            break;
    }
    return 0;
}

bool rename_e2rom_file(const std::string& dataBaseName, const _dbase_record& from,
                       const _dbase_record& to, Decider& decider) {
    const std::string oldName = get_e2rom_filename(dataBaseName, from);
    const std::string newName = get_e2rom_filename(dataBaseName, to);
    // A change of name or selcall identity alone leaves the path as it was; it must not reach the
    // rename, which refuses a target that exists.
    if (oldName.empty() || newName.empty() || oldName == newName) return true;
    const int err = rename_no_replace(oldName, newName);
    if (err == 0) return true;
    tell(decider, centredLines({"RENAME: Cannot change radio pack file", "From: " + oldName,
                                "To: " + newName, std::strerror(err)}));
    return false;
}

void delete_e2rom_file(const std::string& dataBaseName, const DataBase& db,
                       const _dbase_record& rec, Decider& decider) {
    const std::string name = get_e2rom_filename(dataBaseName, rec);
    if (name.empty()) return;
    // The record itself must already be out of db, or it would match here and its file would stay.
    // Serial number and pack version are enough to compare, since the directory is the same for
    // all records of one database.
    const bool stillNamed = db.firstThat([&](void* item) {
        const auto& other = *static_cast<const _dbase_record*>(item);
        return other.serial_no == rec.serial_no && other.pack_version == rec.pack_version;
    }) != nullptr;
    if (stillNamed) return;
    ProgressText progress("Removing Radio Pack...");
    if (unlink(name.c_str()) != 0) {
        // Saved first, because building the message strings may change errno.
        const int err = errno;
        tell(decider, centredLines({"DELETE: Cannot delete Radio pack file", " " + name,
                                    std::strerror(err)}));
    }
}
