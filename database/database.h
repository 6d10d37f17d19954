// The client database in memory: the client records kept in the order of the list the user
// sees (name, then selcall identity), with unique serial numbers. Persistent as " DataBase":
// a sorted collection whose items are the records in their stored form.
#pragma once

#include "core/types.h"
#include "database/dbase_record.h"
#include "stream/collection.h"

class Decider;

// The orders compare() can give; each ends with the serial number, so no two records compare
// equal.
enum DBSortKey : ushort {
    dbsName = 0,      // client name, selcall identity, serial number
    dbsSerial = 1,    // serial number
    dbsSelcall = 2,   // selcall identity, client name, serial number
    dbsCreated = 3,   // creation time, client name, selcall identity, serial number
    dbsModified = 4,  // modification time, client name, selcall identity, serial number
};

class DataBase : public TypedCollection<_dbase_record, TSortedCollection> {
  public:
    DataBase(ushort aLimit, ushort aDelta);

    // Two records by sortKey; an unknown key orders as dbsName.
    int compare(void* key1, void* key2) override;
    const char* streamableName() const override;
    // One record: the name as a string, then serial number, selcall identity, pack version,
    // radio version and the two times.
    void* readItem(ipstream& is) override;
    void writeItem(void* item, opstream& os) override;
    virtual void setSortKey(DBSortKey key);

    // Inserts a copy of `rec` at its place in the list order (cmOK; `index` is where it went).
    // A serial number already present is refused with a message (cmYes: let the user edit
    // again); a name and selcall identity already present ask whether to edit again (cmYes or
    // cmNo); a full database is refused with a message (cmNo). The messages and the question
    // go to `decider`.
    ushort add_record(const _dbase_record& rec, int& index, Decider& decider);

    _dbase_record* record(ccIndex index) const { return at(index); }

    static TStreamable* build();

    DBSortKey sortKey = dbsName;
};
