// Type-ahead in the client list: the letters typed build a search text that leads the focus to
// the first record whose name starts with it, in any letter case. A pause of 1.5 s since the
// last key ends the text, so the next key starts a new one. The clock is passed in (tests give
// their own), and the screen shows the text and moves the focus as this says.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "database/database.h"

class TypeAhead {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // How long the text lasts after its last key.
    static constexpr std::chrono::milliseconds pause{1500};

    explicit TypeAhead(Clock clock);

    // The text typed so far; empty once the pause has passed.
    std::string text() const;

    // `c` typed: the record that the text with `c` added (a new text after the pause) leads to.
    // -1 when no name starts with it: the text stays as it was, and the caller beeps.
    int type(const DataBase& db, char c);
    // Whether `c` would lead somewhere: Space extends the text only then, so that after a
    // whole name it still edits the record found.
    bool leadsOn(const DataBase& db, char c) const;
    // One character less: the record the shorter text leads to; -1 when the text is now empty
    // (or was).
    int back(const DataBase& db);
    void clear();

    // The records changed: their order is looked at again before the next search.
    void listChanged() { orderKnown_ = false; }

  private:
    int search(const DataBase& db, const std::string& text) const;
    bool expired() const;

    Clock clock_;
    std::string text_;
    std::chrono::steady_clock::time_point last_{};
    mutable bool orderKnown_ = false;
    mutable bool inOrder_ = true;
};
