// Finding records: type-ahead by the start of the name (first match in list order, any letter
// case, no match, Backspace, the pause in virtual time), the binary search agreeing with a plain
// scan, and Find by a name fragment, a serial number and a selcall identity in a full database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/record_search.h"
#include "database/type_ahead.h"
#include "support/dbase_records.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using namespace std::chrono_literals;

// The records of `names` in the list's order, as add_record keeps it; serial numbers from 1.
std::unique_ptr<DataBase> databaseOf(const std::vector<const char*>& names) {
    auto db = std::make_unique<DataBase>(10, 10);
    for (const char* name : names)
        db->insert(newRecord(name, static_cast<std::uint32_t>(db->getCount() + 1), 0));
    return db;
}

// A clock the test moves.
struct VirtualClock {
    std::chrono::steady_clock::time_point now{};
    TypeAhead::Clock clock() {
        return [this] { return now; };
    }
};

std::string nameAt(const DataBase& db, int index) {
    return index < 0 ? "(none)" : db.record(index)->client;
}

// Names of mixed letter case, stored in the list's byte-wise order: capitals first.
const std::vector<const char*> kNames = {
    "ABC Marine", "Abbot",   "Coastal Patrol", "Coastguard", "Harbour Master",
    "Zeta",       "abalone", "coastwatch",     "\x90lise",   "\x82mile"};  // Élise, émile

TEST(TypeAhead, EachKeyFocusesTheFirstRecordInListOrderWhoseNameStartsWithTheText) {
    const auto owned = databaseOf(kNames);
    const DataBase& db = *owned;
    VirtualClock t;
    TypeAhead ahead(t.clock());
    struct Step {
        char key;  // '\b' Backspace
        const char* focus;
        const char* text;
    };
    const Step steps[] = {
        {'c', "Coastal Patrol", "c"},      {'O', "Coastal Patrol", "cO"},
        {'a', "Coastal Patrol", "cOa"},    {'s', "Coastal Patrol", "cOas"},
        {'t', "Coastal Patrol", "cOast"},  {'w', "coastwatch", "cOastw"},
        {'x', "(none)", "cOastw"},  // nothing: the text stays, the caller beeps
        {'\b', "Coastal Patrol", "cOast"}, {'g', "Coastguard", "cOastg"},
        {'\b', "Coastal Patrol", "cOast"}, {'\b', "Coastal Patrol", "cOas"},
        {'\b', "Coastal Patrol", "cOa"},   {'\b', "Coastal Patrol", "cO"},
        {'\b', "Coastal Patrol", "c"},     {'\b', "(none)", ""},
        {'a', "ABC Marine", "a"},  // before "Abbot" and "abalone" in the list
        {'b', "ABC Marine", "ab"},         {'a', "abalone", "aba"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("after ") + (s.key == '\b' ? "Backspace" : std::string(1, s.key)));
        const int found = s.key == '\b' ? ahead.back(db) : ahead.type(db, s.key);
        EXPECT_EQ(nameAt(db, found), s.focus);
        EXPECT_EQ(ahead.text(), s.text);
        t.now += 100ms;
    }
}

TEST(TypeAhead, APauseOrClearEndsTheText) {
    const auto owned = databaseOf(kNames);
    const DataBase& db = *owned;
    VirtualClock t;
    TypeAhead ahead(t.clock());
    EXPECT_EQ(nameAt(db, ahead.type(db, 'h')), "Harbour Master");
    t.now += 1400ms;
    EXPECT_EQ(ahead.text(), "h");
    EXPECT_EQ(nameAt(db, ahead.type(db, 'a')), "Harbour Master");
    t.now += 1499ms;
    EXPECT_EQ(ahead.text(), "ha");
    t.now += 1ms;
    EXPECT_EQ(ahead.text(), "");
    EXPECT_EQ(ahead.back(db), -1);                       // nothing left to shorten
    EXPECT_EQ(nameAt(db, ahead.type(db, 'z')), "Zeta");  // a new text
    EXPECT_EQ(ahead.text(), "z");
    // A key that finds nothing keeps the text alive.
    t.now += 1000ms;
    EXPECT_EQ(ahead.type(db, 'q'), -1);
    t.now += 1000ms;
    EXPECT_EQ(ahead.text(), "z");
    ahead.clear();
    EXPECT_EQ(ahead.text(), "");
    // After the pause a key that finds nothing leaves no text.
    EXPECT_EQ(ahead.type(db, 'q'), -1);
    EXPECT_EQ(ahead.text(), "");
}

TEST(TypeAhead, SpaceLeadsOnOnlyWhereANameGoesOn) {
    const auto owned = databaseOf(kNames);
    const DataBase& db = *owned;
    VirtualClock t;
    TypeAhead ahead(t.clock());
    EXPECT_FALSE(ahead.leadsOn(db, ' '));  // no text: Space edits
    for (char c : std::string("coastal"))
        ahead.type(db, c);
    EXPECT_TRUE(ahead.leadsOn(db, ' '));
    ahead.clear();
    for (char c : std::string("zeta"))
        ahead.type(db, c);
    EXPECT_FALSE(ahead.leadsOn(db, ' '));
}

TEST(TypeAhead, AccentedCapitalsMatchTheirSmallLetters) {
    const auto owned = databaseOf(kNames);
    const DataBase& db = *owned;
    EXPECT_EQ(nameAt(db, first_name_match(db, "\x82l", true)), "\x90lise");
    EXPECT_EQ(nameAt(db, first_name_match(db, "\x90M", true)), "\x82mile");
    EXPECT_EQ(nameAt(db, first_name_match(db, "", true)), "ABC Marine");
    EXPECT_EQ(first_name_match(DataBase(10, 10), "a", true), -1);
}

TEST(TypeAhead, AListOutOfNameOrderIsSearchedWholeAndChangesAreSeen) {
    // A file keeps the order it was written in.
    DataBase db(10, 10);
    for (const char* name : {"Zeta", "Coastal Patrol", "Abbot", "coastwatch"})
        db.atInsert(db.getCount(),
                    newRecord(name, static_cast<std::uint32_t>(db.getCount() + 1), 0));
    EXPECT_FALSE(in_name_order(db));
    VirtualClock t;
    TypeAhead ahead(t.clock());
    EXPECT_EQ(nameAt(db, ahead.type(db, 'a')), "Abbot");
    ahead.clear();
    EXPECT_EQ(nameAt(db, ahead.type(db, 'c')), "Coastal Patrol");
    ahead.clear();
    db.atFree(1);
    ahead.listChanged();
    EXPECT_EQ(nameAt(db, ahead.type(db, 'c')), "coastwatch");
}

TEST(TypeAhead, TheBinarySearchFindsWhatAScanFinds) {
    // Names over a small alphabet of both cases, so that many ways of writing a prefix occur.
    std::mt19937 random(26);
    const std::string letters = "aAbB\x82\x90 ";
    DataBase db(10, 10);
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < length; ++k)
            name += letters[random() % letters.size()];
        db.insert(newRecord(name.c_str(), static_cast<std::uint32_t>(i + 1), 0));
    }
    ASSERT_TRUE(in_name_order(db));
    for (int i = 0; i < 2000; ++i) {
        std::string prefix;
        const int length = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < length; ++k)
            prefix += letters[random() % letters.size()];
        ASSERT_EQ(first_name_match(db, prefix, true), first_name_match(db, prefix, false))
            << "prefix \"" << prefix << "\"";
    }
}

// ---------------------------------------------------------------- Find

// 16380 records, the collection's maximum, in name order: Client 2 Office, then "Client aaa" on
// (the letters count i) with serial number i + 1 and selcall (7i) mod 10000, then Coastal
// Patrol and Tug 0002.
std::unique_ptr<DataBase> fullDatabase() {
    auto db = std::make_unique<DataBase>(10, 10);
    db->atInsert(0, newRecord("Client 2 Office", 9999997, 3));
    for (int i = 0; i < maxCollectionSize - 3; ++i) {
        const char name[] = {'C',
                             'l',
                             'i',
                             'e',
                             'n',
                             't',
                             ' ',
                             static_cast<char>('a' + i / 676),
                             static_cast<char>('a' + i / 26 % 26),
                             static_cast<char>('a' + i % 26),
                             '\0'};
        db->atInsert(db->getCount(), newRecord(name, static_cast<std::uint32_t>(i + 1),
                                               static_cast<std::uint16_t>(7 * i % 10000)));
    }
    db->atInsert(db->getCount(), newRecord("Coastal Patrol", 9999999, 2));
    db->atInsert(db->getCount(), newRecord("Tug 0002", 9999998, 5));
    return db;
}

std::vector<std::string> found(const DataBase& db, const char* text) {
    std::vector<std::string> out;
    for (const RecordMatch& m : find_records(db, text))
        out.push_back(std::string(db.record(m.index)->client) + (m.name ? " name" : "") +
                      (m.serial ? " serial" : "") + (m.selcall ? " selcall" : ""));
    return out;
}

TEST(Find, ByNameFragmentSerialNumberOrSelcallInAFullDatabase) {
    const auto owned = fullDatabase();
    const DataBase& db = *owned;
    ASSERT_TRUE(in_name_order(db));
    EXPECT_THAT(found(db, "  patrol "), ElementsAre("Coastal Patrol name"));
    EXPECT_THAT(found(db, "9999999"), ElementsAre("Coastal Patrol serial"));
    EXPECT_THAT(found(db, "12346"), ElementsAre("Client sgv serial"));  // no selcall so long
    // Serial number 2, selcall 2 (7 * 4286 and 7 * 14286 end in 0002), and a name.
    EXPECT_THAT(found(db, "0002"),
                ElementsAre("Client aab serial", "Client giw selcall", "Client vdm selcall",
                            "Coastal Patrol selcall", "Tug 0002 name"));
    EXPECT_THAT(found(db, "5"), ElementsAre("Client aae serial", "Client ilv selcall",
                                            "Client xgl selcall", "Tug 0002 selcall"));
    EXPECT_EQ(found(db, "CLIENT ").size(), static_cast<std::size_t>(maxCollectionSize - 2));
    EXPECT_EQ(db.getCount(), maxCollectionSize);
    EXPECT_THAT(found(db, "nobody"), IsEmpty());
    EXPECT_THAT(found(db, "   "), IsEmpty());
    EXPECT_THAT(found(db, "123456789012"), IsEmpty());  // no field holds so many digits
}

}  // namespace
