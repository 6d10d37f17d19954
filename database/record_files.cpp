#include "database/record_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <system_error>

#include "core/decider.h"
#include "core/progress.h"
#include "database/centred_lines.h"
#include "database/database_file.h"
#include "database/db_lock.h"
#include "stream/file_moves.h"

namespace {
constexpr const char* e2romExt = "E2M";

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
    const bool stillNamed = db.firstThat([&](void* item) {
        const auto& other = *static_cast<const _dbase_record*>(item);
        return other.serial_no == rec.serial_no && other.pack_version == rec.pack_version;
    }) != nullptr;
    if (stillNamed) return;
    ProgressText progress("Removing Radio Pack...");
    if (unlink(name.c_str()) != 0) {
        const int err = errno;
        tell(decider, centredLines({"DELETE: Cannot delete Radio pack file", " " + name,
                                    std::strerror(err)}));
    }
}

namespace {
namespace fs = std::filesystem;

// `path` absolute, with its links and dots resolved as far as it exists.
fs::path resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path.lexically_normal() : r;
}

bool isDataBaseName(const fs::path& name) {
    std::string ext = name.extension().string();
    for (char& c : ext)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return ext == ".HDB";
}
}  // namespace

bool database_uses_file(const std::string& dataBaseName, const DataBase& db,
                        const std::string& path) {
    const fs::path target = resolved(path);
    if (target == resolved(dataBaseName) || target == resolved(database_lock_file(dataBaseName)))
        return true;
    // Pack files are named by their records; only a matching name needs its path resolved.
    for (ccIndex i = 0; i < db.getCount(); ++i) {
        const std::string pack = get_e2rom_filename(dataBaseName, *db.record(i));
        if (!pack.empty() && fs::path(pack).filename() == target.filename() &&
            resolved(pack) == target)
            return true;
    }
    return false;
}

std::string database_using_file(const std::string& path, const std::vector<std::string>& named) {
    std::vector<std::string> databases = named;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (isDataBaseName(it->path().filename()) && it->is_regular_file(kind))
            databases.push_back(it->path().lexically_normal().string());
    }
    const DataBase none(0, 1);
    for (const std::string& name : databases) {
        const DataBaseReadResult read = read_database_file(name);
        if (database_uses_file(name, read.dataBase ? *read.dataBase : none, path)) return name;
    }
    return {};
}
