// Fuzz target: arbitrary bytes as a database file. The reader must accept the content as a
// whole or not at all; what it accepts must write back and read again to the same records and
// the same bytes, and every sort order must work on it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/commands.h"
#include "core/decider.h"
#include "database/database_file.h"

namespace {

// Names compare as the text before their terminator: a stored name may hold a zero byte.
bool sameRecords(const DataBase& a, const DataBase& b) {
    if (a.getCount() != b.getCount()) return false;
    for (ccIndex i = 0; i < a.getCount(); ++i) {
        const _dbase_record& x = *a.record(i);
        const _dbase_record& y = *b.record(i);
        if (std::strncmp(x.client, y.client, sizeof x.client) != 0 ||
            std::memcmp(&x.serial_no, &y.serial_no, sizeof x - sizeof x.client) != 0)
            return false;
    }
    return true;
}

class AnswerNo : public Decider {
  public:
    ushort ask(const std::string&, ushort) override { return cmNo; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imemstream is({data, size});
    DataBaseReadResult read = read_database(is);
    if (read.status != DataBaseRead::ok) {
        if (read.dataBase != nullptr) std::abort();
        return 0;
    }
    DataBase& db = *read.dataBase;
    for (ccIndex i = 0; i < db.getCount(); ++i)
        if (strnlen(db.record(i)->client, sizeof db.record(i)->client) >= 30) std::abort();

    omemstream os;
    write_database(os, db);
    imemstream again(os.bytes());
    DataBaseReadResult back = read_database(again);
    if (os.fail() || back.status != DataBaseRead::ok || !sameRecords(db, *back.dataBase))
        std::abort();
    // Read from a database file, the records write to the same bytes every time (the file
    // of the old test text reads as a new database, with a new one's ten slots).
    omemstream second;
    write_database(second, *back.dataBase);
    if (db.getLimit() == db.getCount() && second.bytes() != os.bytes()) std::abort();

    for (ushort key = dbsName; key <= dbsModified + 1; ++key) {
        db.setSortKey(static_cast<DBSortKey>(key));
        for (ccIndex i = 1; i < db.getCount(); ++i)
            db.compare(db.record(i - 1), db.record(i));
    }
    if (db.getCount() > 0) {
        // A copy clashes with its original: refused, and the database is unchanged.
        const _dbase_record copy = *db.record(0);
        const ccIndex count = db.getCount();
        int index = -1;
        AnswerNo decider;
        if (db.add_record(copy, index, decider) == cmOK || db.getCount() != count) std::abort();
    }
    return 0;
}
