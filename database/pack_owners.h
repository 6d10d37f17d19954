// Whose a pack file is. A pack file is named after its record's serial number alone and lies
// beside the database, so the databases of one folder share the names of their pack files: the
// records of every database there (every "*.HDB", in any letter case) must be read before a pack
// file is made, moved, copied over or removed, and a pack file that another database's record
// names is left alone. A database that cannot be read names no pack file (radpack cannot open it
// either).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "stream/backup_index.h"

class Decider;

// Whether `name` (without a folder) is the name of a database ("A.HDB", "clients.hdb") or of
// a database's lock file ("A.HDB.lock").
bool is_database_file_name(const std::string& name);

// A record of a database in the folder, as the owner of a pack file.
struct PackOwner {
    std::string database;  // the database file's name, without its folder ("A.HDB")
    std::string client;
    std::uint32_t serial = 0;
    std::uint16_t selcall = 0;
};

// The pack files that the records of a folder's databases name.
class FolderPackOwners {
  public:
    // Reads every database of the folder of `dataBaseName` but that database itself (under
    // whatever name or link it is found).
    static FolderPackOwners others(const std::string& dataBaseName);
    // Reads every database of `folder`.
    static FolderPackOwners all(const std::string& folder);

    // The records that name the pack file `packFile` (a file of the folder): none, one, or, for
    // a pack file that databases made by older versions share, several.
    std::vector<PackOwner> owners(const std::string& packFile) const;
    // The database files read.
    const std::vector<std::string>& databases() const { return databases_; }

  private:
    void read(const std::string& folder, const std::string& except);

    struct Named {
        std::string pack;  // the pack file's name, without its folder
        PackOwner owner;
    };
    std::vector<Named> named_;  // sorted by pack
    std::vector<std::string> databases_;
};

// The backup index's name for a record of the database `dataBaseName`.
BackupOrigin record_origin(const std::string& dataBaseName, const _dbase_record& rec);
BackupOrigin owner_origin(const PackOwner& owner);

// "V100500.E2M" / "belongs to Alice in A.HDB", and a line "and to Bob in B.HDB" for each
// further owner; every line centred.
std::string pack_owner_message(const std::string& packFile, const std::vector<PackOwner>& owners);

// Whether the pack file of `rec`, a record of the database `dataBaseName` that is about to have
// that pack file made or take it over, is named by a record of another database of the folder:
// then that is told (pack_owner_message) and the answer is true.
bool pack_file_taken(const std::string& dataBaseName, const _dbase_record& rec, Decider& decider);
// The same with the other databases of the folder already read.
bool pack_file_taken(const FolderPackOwners& others, const std::string& dataBaseName,
                     const _dbase_record& rec, Decider& decider);

// Before a command changes the pack of `rec`: when another database's record names the same
// pack file (databases of older versions could share one), asks whether to change it all the
// same. cmYes to go on (also when no other record names it), cmNo to leave it.
ushort ask_shared_pack(const std::string& dataBaseName, const _dbase_record& rec, Decider& decider);

// The pack files that records of `db` (the database `dataBaseName`) share with records of the
// other databases of its folder, one line each ("V100500.E2M  Alice in A.HDB"), in the order of
// the pack names.
std::vector<std::string> shared_pack_lines(const std::string& dataBaseName, const DataBase& db);
// The message told once when such a database is opened; empty when it shares no pack file.
std::string shared_packs_message(const std::string& dataBaseName, const DataBase& db);
