#include "database/pack_owners.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "core/centred_lines.h"
#include "core/commands.h"
#include "core/decider.h"
#include "database/database_file.h"
#include "database/record_files.h"

namespace fs = std::filesystem;

namespace {

// Lines of shared pack files a message lists before it only counts the rest.
constexpr std::size_t kListedShares = 8;

// Whether `name` ends in `ext` (upper case) in any letter case, after at least one character.
bool endsIn(const std::string& name, const std::string& ext) {
    if (name.size() <= ext.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i])
            return false;
    return true;
}

bool databaseName(const std::string& name) {
    return endsIn(name, ".HDB");
}

std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string clientName(const _dbase_record& rec) {
    return std::string(rec.client, strnlen(rec.client, sizeof rec.client));
}

std::string folderOf(const std::string& dataBaseName) {
    const std::string dir = fs::path(dataBaseName).parent_path().string();
    return dir.empty() ? "." : dir;
}

std::string ownerText(const PackOwner& owner) {
    return owner.client + " in " + owner.database;
}

}  // namespace

bool is_database_file_name(const std::string& name) {
    return databaseName(name) || endsIn(name, ".HDB.LOCK");
}

FolderPackOwners FolderPackOwners::others(const std::string& dataBaseName) {
    FolderPackOwners owners;
    owners.read(folderOf(dataBaseName), dataBaseName);
    return owners;
}

FolderPackOwners FolderPackOwners::all(const std::string& folder) {
    FolderPackOwners owners;
    owners.read(folder.empty() ? "." : folder, "");
    return owners;
}

void FolderPackOwners::read(const std::string& folder, const std::string& except) {
    // The same database under two names (a link) is read once; the one excepted not at all.
    std::set<std::pair<dev_t, ino_t>> seen;
    struct stat st;
    if (!except.empty() && stat(except.c_str(), &st) == 0) seen.insert({st.st_dev, st.st_ino});
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (databaseName(name)) files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!seen.insert({st.st_dev, st.st_ino}).second) continue;
        const DataBaseReadResult db = read_database_file(file);
        if (db.status != DataBaseRead::ok) continue;
        databases_.push_back(file);
        db.dataBase->forEach([&](const _dbase_record* rec) {
            const std::string pack = get_e2rom_filename(file, *rec);
            if (pack.empty()) return;
            named_.push_back({fileName(pack),
                              {fileName(file), clientName(*rec), rec->serial_no, rec->selcall_id}});
        });
    }
    std::stable_sort(named_.begin(), named_.end(),
                     [](const Named& a, const Named& b) { return a.pack < b.pack; });
}

std::vector<PackOwner> FolderPackOwners::owners(const std::string& packFile) const {
    const std::string pack = fileName(packFile);
    std::vector<PackOwner> out;
    auto it = std::lower_bound(named_.begin(), named_.end(), pack,
                               [](const Named& n, const std::string& p) { return n.pack < p; });
    for (; it != named_.end() && it->pack == pack; ++it)
        out.push_back(it->owner);
    return out;
}

BackupOrigin record_origin(const std::string& dataBaseName, const _dbase_record& rec) {
    BackupOrigin origin;
    origin.database = fileName(dataBaseName);
    origin.client = clientName(rec);
    origin.serial = rec.serial_no;
    origin.selcall = rec.selcall_id;
    return origin;
}

BackupOrigin owner_origin(const PackOwner& owner) {
    BackupOrigin origin;
    origin.database = owner.database;
    origin.client = owner.client;
    origin.serial = owner.serial;
    origin.selcall = owner.selcall;
    return origin;
}

std::string pack_owner_message(const std::string& packFile, const std::vector<PackOwner>& owners) {
    std::string text = centredLines({fileName(packFile)});
    for (std::size_t i = 0; i < owners.size(); ++i)
        text += "\n" + centredLines({(i == 0 ? "belongs to " : "and to ") + ownerText(owners[i])});
    return text;
}

bool pack_file_taken(const std::string& dataBaseName, const _dbase_record& rec, Decider& decider) {
    return pack_file_taken(FolderPackOwners::others(dataBaseName), dataBaseName, rec, decider);
}

bool pack_file_taken(const FolderPackOwners& others, const std::string& dataBaseName,
                     const _dbase_record& rec, Decider& decider) {
    const std::string pack = get_e2rom_filename(dataBaseName, rec);
    if (pack.empty()) return false;
    const std::vector<PackOwner> owners = others.owners(pack);
    if (owners.empty()) return false;
    decider.ask(pack_owner_message(pack, owners), mfError | mfOKButton);
    return true;
}

ushort ask_shared_pack(const std::string& dataBaseName, const _dbase_record& rec,
                       Decider& decider) {
    const std::string pack = get_e2rom_filename(dataBaseName, rec);
    if (pack.empty()) return cmYes;
    const std::vector<PackOwner> owners = FolderPackOwners::others(dataBaseName).owners(pack);
    if (owners.empty()) return cmYes;
    return decider.ask(
               centredLines({fileName(pack), "belongs to " + ownerText(owners.front()) + " too",
                             "Change it for " + clientName(rec) + " ?"}),
               mfWarning | mfYesButton | mfNoButton) == cmYes
               ? cmYes
               : cmNo;
}

std::vector<std::string> shared_pack_lines(const std::string& dataBaseName, const DataBase& db) {
    const FolderPackOwners others = FolderPackOwners::others(dataBaseName);
    std::vector<std::string> lines;
    if (others.databases().empty()) return lines;
    std::vector<std::string> packs;
    db.forEach([&](const _dbase_record* rec) {
        const std::string pack = get_e2rom_filename(dataBaseName, *rec);
        if (!pack.empty()) packs.push_back(pack);
    });
    std::sort(packs.begin(), packs.end());
    packs.erase(std::unique(packs.begin(), packs.end()), packs.end());
    for (const std::string& pack : packs) {
        const std::vector<PackOwner> owners = others.owners(pack);
        if (owners.empty()) continue;
        std::string line = fileName(pack) + "  " + ownerText(owners.front());
        if (owners.size() > 1) line += " and " + std::to_string(owners.size() - 1) + " more";
        lines.push_back(line);
    }
    return lines;
}

std::string shared_packs_message(const std::string& dataBaseName, const DataBase& db) {
    const std::vector<std::string> lines = shared_pack_lines(dataBaseName, db);
    if (lines.empty()) return {};
    std::string text =
        centredLines({lines.size() == 1 ? "A pack file is shared with another database"
                                        : std::to_string(lines.size()) +
                                              " pack files are shared with other databases"});
    for (std::size_t i = 0; i < lines.size() && i < kListedShares; ++i)
        text += "\n" + centredLines({lines[i]});
    if (lines.size() > kListedShares)
        text +=
            "\n" + centredLines({"and " + std::to_string(lines.size() - kListedShares) + " more"});
    text += "\n" + centredLines({"Changes to them are asked first"});
    return text;
}
