/*
 * Keeps the typed text with the time of its last key; text() treats a stale text as empty, so no
 * timer is needed. The check of the list's order is remembered until listChanged().
 */
#include "database/type_ahead.h"

#include "database/record_search.h"

TypeAhead::TypeAhead(Clock clock) : clock_(std::move(clock)) {}

bool TypeAhead::expired() const {
    return text_.empty() || clock_() - last_ >= pause;
}

std::string TypeAhead::text() const {
    return expired() ? std::string() : text_;
}

int TypeAhead::search(const DataBase& db, const std::string& text) const {
    if (!orderKnown_) {
        inOrder_ = in_name_order(db);
        orderKnown_ = true;
    }
    return first_name_match(db, text, inOrder_);
}

int TypeAhead::type(const DataBase& db, char c) {
    const std::string current = text();
    const int found = search(db, current + c);
    // With "AB" typed, an X that finds nothing leaves "AB"; after the pause `current` is empty, so
    // the old text goes here.
    text_ = found >= 0 ? current + c : current;
    // A key that finds nothing still counts as typing: the text lasts from it.
    last_ = clock_();
    return found;
}

bool TypeAhead::leadsOn(const DataBase& db, char c) const {
    return !text().empty() && search(db, text() + c) >= 0;
}

int TypeAhead::back(const DataBase& db) {
    std::string shorter = text();
    if (shorter.empty()) return -1;
    shorter.pop_back();
    text_ = shorter;
    last_ = clock_();
    return shorter.empty() ? -1 : search(db, shorter);
}

void TypeAhead::clear() {
    text_.clear();
}
