// A record taken out of the database while a change to it is checked against the others (so
// that its own name and serial number do not block the change), and the notices of a change
// that failed, held until the list is as it was again.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"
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

// The notices (OK-only boxes) of a rule that runs while the database holds a record only
// tentatively: each is answered OK at once and told later, once the tentative record is gone,
// so that the list behind the box shows the records as they are.
class HeldMessages : public Decider {
  public:
    ushort ask(const std::string& message, ushort options) override {
        held_.emplace_back(message, options);
        return cmOK;
    }
    // Tells the held notices to `to`, in order.
    void tell(Decider& to) {
        for (const auto& [message, options] : std::exchange(held_, {}))
            to.ask(message, options);
    }

  private:
    std::vector<std::pair<std::string, ushort>> held_;
};
