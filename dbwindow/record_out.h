// A record taken out of the database while a change to it is checked against the others (so
// that its own name and serial number do not block the change).
#pragma once

#include <memory>

#include "database/database.h"

// Takes a record out of the database for as long as it lives, and puts it back at its place
// unless the change that needed it out succeeded: no path, an exception included, loses it.
class RecordOut {
  public:
    RecordOut(DataBase& db, ccIndex index) : db_(db), index_(index), rec_(db.at(index)) {
        db_.atRemove(index_);
    }
    ~RecordOut() {
        if (rec_ != nullptr) db_.atInsert(index_, std::move(rec_));
    }
    RecordOut(const RecordOut&) = delete;
    RecordOut& operator=(const RecordOut&) = delete;

    // The change is done: the record goes for good.
    void drop() { rec_.reset(); }

  private:
    DataBase& db_;
    ccIndex index_;
    std::unique_ptr<_dbase_record> rec_;
};
