// The client database in memory: a record's stored form, the orders of compare, and how
// add_record keeps the list ordered and the serial numbers unique.
#include "database/database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "support/dbase_records.h"
#include "support/hex_bytes.h"
#include "support/scripted_decider.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the list order as text, one "client/selcall" entry per record, so a whole order can be
// compared in a single check; a record Carl with selcall 0 becomes "Carl/0".
std::vector<std::string> names(const DataBase& db) {
    std::vector<std::string> out;
    db.forEach([&](const _dbase_record* rec) {
        out.push_back(std::string(rec->client) + "/" + std::to_string(rec->selcall_id));
    });
    return out;
}

TEST(DataBaseItems, TwoCharacterNameIsItsLengthThenSixteenBytes) {
    DataBase db(10, 10);
    const auto rec = newRecord("Al", 123456, 42, 763000000, -1);
    omemstream os;
    db.writeItem(rec.get(), os);
    // The length byte 02 is followed by just the two characters, with no padding. Numbers are
    // stored low byte first: 123456 is 0x0001E240 and becomes 40E20100, and 42 becomes 2A00. 3100
    // holds the '1' and 50 the version that newRecord fills in. The times are signed, so -1 is
    // stored as FFFFFFFF.
    EXPECT_EQ(os.bytes(), hexBytes("02 416C 40E20100 2A00 3100 50 C0747A2D FFFFFFFF"));

    imemstream is(os.bytes());
    // readItem hands back a new object through an untyped result, so the cast restores its type
    // and the unique_ptr frees it at the end of the test.
    std::unique_ptr<_dbase_record> back(static_cast<_dbase_record*>(db.readItem(is)));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(fields(*back), RecordFields("Al", 123456, 42, '1', 0x50, 763000000, -1));
}

TEST(DataBaseItems, NameLongerThanTheFieldIsAFailedRead) {
    DataBase db(10, 10);
    // A length byte of 30, 30 characters, then the other fields.
    Bytes bytes(1 + 30 + 16, 0);
    bytes[0] = 30;
    std::fill_n(bytes.begin() + 1, 30, 'x');
    imemstream is(bytes);
    // A failed read has to show in both places: there is no record to use, and the stream stays
    // failed for whoever reads on from it.
    EXPECT_EQ(db.readItem(is), nullptr);
    EXPECT_TRUE(is.fail());
}

TEST(DataBaseCompare, EveryKeyOrdersAndEndsWithTheSerialNumber) {
    struct Case {
        DBSortKey key;
        _dbase_record a, b;
        // Just the sign counts, as the size of the result of compare is not part of its contract
        // here.
        int sign;  // of compare(a, b)
    };
    // Copies the record out of its unique_ptr, so that each Case owns its two records and can live
    // in a vector.
    auto rec = [](const char* name, std::uint32_t serial, std::uint16_t selcall,
                  std::int32_t created, std::int32_t modified) {
        std::unique_ptr<_dbase_record> r(newRecord(name, serial, selcall, created, modified));
        return *r;
    };
    // Each tie is broken by the next field, and the rows are chosen so that a later field would
    // give the opposite answer. With equal names, selcall 20 against 3 gives +1 although serial 1
    // is below 2; it is a comparison of numbers, since as text "20" would come before "3". For
    // dbsSelcall the name follows, then the serial; for dbsCreated the name, then selcall, then
    // serial. The last row passes a key value outside the named ones, which must still give an
    // order.
    const std::vector<Case> cases = {
        {dbsName, rec("Bob", 1, 0, 0, 0), rec("bob", 2, 0, 0, 0), -1},  // byte-wise: B < b
        {dbsName, rec("Al", 1, 20, 0, 0), rec("Al", 2, 3, 0, 0), +1},
        {dbsName, rec("Al", 9, 3, 0, 0), rec("Al", 2, 3, 0, 0), +1},
        {dbsName, rec("Al", 2, 3, 0, 0), rec("Al", 2, 3, 0, 0), -1},         // never equal
        {dbsName, rec("\x81ller", 1, 0, 0, 0), rec("zed", 2, 0, 0, 0), +1},  // 0x81 > 'z'
        {dbsSerial, rec("Zed", 1, 9, 9, 9), rec("Al", 2, 0, 0, 0), -1},
        {dbsSerial, rec("Al", 7, 0, 0, 0), rec("Al", 7, 0, 0, 0), -1},
        {dbsSelcall, rec("Zed", 9, 1, 0, 0), rec("Al", 1, 2, 0, 0), -1},
        {dbsSelcall, rec("Zed", 1, 2, 0, 0), rec("Al", 9, 2, 0, 0), +1},
        {dbsSelcall, rec("Al", 5, 2, 0, 0), rec("Al", 4, 2, 0, 0), +1},
        {dbsCreated, rec("Zed", 9, 9, -5, 0), rec("Al", 1, 1, 3, 0), -1},  // signed
        {dbsCreated, rec("Al", 9, 9, 3, 0), rec("Bob", 1, 1, 3, 0), -1},
        {dbsCreated, rec("Al", 1, 9, 3, 0), rec("Al", 9, 1, 3, 0), +1},
        {dbsCreated, rec("Al", 5, 1, 3, 0), rec("Al", 4, 1, 3, 0), +1},
        {dbsModified, rec("Zed", 9, 9, 0, 7), rec("Al", 1, 1, 0, 6), +1},
        {dbsModified, rec("Al", 9, 1, 0, 7), rec("Al", 1, 2, 9, 7), -1},
        {static_cast<DBSortKey>(9), rec("Al", 9, 20, 0, 0), rec("Al", 1, 3, 0, 0), +1},
    };
    DataBase db(10, 10);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The vector is const, so a copy provides records that can be passed to compare by
        // non-const pointer.
        Case c = cases[i];
        db.setSortKey(c.key);
        const int result = db.compare(&c.a, &c.b);
        // Reduces the result to -1, 0 or 1. No case expects 0, so a compare that called two
        // records equal would fail here.
        EXPECT_EQ(result > 0 ? 1 : (result < 0 ? -1 : 0), c.sign);
    }
}

TEST(AddRecord, KeepsTheNameThenSelcallOrder) {
    ScriptedDecider decider;
    DataBase db(10, 10);
    struct Step {
        const char* name;
        std::uint16_t selcall;
        int index;
    };
    // Each index is the place at the moment of adding. "Bob" goes before "bob" because capitals
    // have lower byte values, and Al/3 goes before Al/20. Carl then finds Al/3, Al/20, Bob, bob
    // and lands between the last two, at 3.
    const Step steps[] = {
        {"bob", 1, 0}, {"Bob", 1, 0}, {"Al", 20, 0}, {"Al", 3, 0}, {"Carl", 0, 3}};
    std::uint32_t serial = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        int index = -1;
        // The record passed in is a temporary that dies at the end of this statement, yet names()
        // reads the list afterwards, so add_record must store a copy of its own.
        EXPECT_EQ(db.add_record(*newRecord(s.name, serial++, s.selcall), index, decider), cmOK);
        EXPECT_EQ(index, s.index);
    }
    EXPECT_EQ(names(db), (std::vector<std::string>{"Al/3", "Al/20", "Bob/1", "Carl/0", "bob/1"}));
    // An add without a clash asks and reports nothing.
    EXPECT_TRUE(decider.shown.empty());
}

TEST(AddRecord, ADuplicateSerialNumberIsRefused) {
    DataBase db(10, 10);
    int index = -1;
    ScriptedDecider quiet;
    db.add_record(*newRecord("Al", 100, 1), index, quiet);
    db.add_record(*newRecord("Bob", 200, 2), index, quiet);
    // Another name, and also a clash of name and selcall: the serial number is reported.
    for (const char* name : {"Carl", "Bob"}) {
        SCOPED_TRACE(name);
        ScriptedDecider script({cmOK});
        // Reset before the call, so the check below shows that a refused record leaves the
        // caller's index as it was.
        index = -1;
        // cmYes sends the caller back to editing, the same result as a yes to "Edit record again
        // ?" in the next test, although this message offers just an OK button.
        EXPECT_EQ(db.add_record(*newRecord(name, 200, 2), index, script), cmYes);
        EXPECT_EQ(index, -1);
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].text, "\x03 Serial number must be unique !");
        EXPECT_EQ(script.shown[0].options, mfError | mfOKButton);
        EXPECT_EQ(db.getCount(), 2);
    }
}

TEST(AddRecord, TheSameNameAndSelcallAsksWhetherToEditAgain) {
    DataBase db(10, 10);
    int index = -1;
    ScriptedDecider quiet;
    db.add_record(*newRecord("Al", 100, 7), index, quiet);
    struct Case {
        ushort answer, result;
    };
    // The serial 101 is free, so name and selcall alone cause the clash. Closing the question with
    // cmCancel counts as no: the result is cmNo, and cmCancel itself never reaches the caller.
    for (const Case c : {Case{cmYes, cmYes}, Case{cmNo, cmNo}, Case{cmCancel, cmNo}}) {
        SCOPED_TRACE(c.answer);
        ScriptedDecider script({c.answer});
        EXPECT_EQ(db.add_record(*newRecord("Al", 101, 7), index, script), c.result);
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].text,
                  "\x03 Record already exists !\n\x03"
                  "Edit record again ?");
        EXPECT_EQ(script.shown[0].options, mfInformation | mfYesButton | mfNoButton);
        EXPECT_EQ(db.getCount(), 1);
    }
}

TEST(AddRecord, InsertsAfterTheLastRecordThatSortsBeforeInAStoredOrder) {
    // A file may hold records out of order; a new one goes after the last that sorts before it.
    DataBase db(10, 10);
    // atInsert puts a record exactly where it is told, without sorting or checking, which is how
    // this out-of-order list can be built.
    db.atInsert(0, newRecord("Dan", 1, 0));
    db.atInsert(1, newRecord("Al", 2, 0));
    db.atInsert(2, newRecord("Eve", 3, 0));
    ScriptedDecider quiet;
    int index = -1;
    EXPECT_EQ(db.add_record(*newRecord("Bob", 4, 0), index, quiet), cmOK);
    // Bob sorts after Al, which is at 1, and before Dan and Eve, so it goes to 2. A search that
    // stopped at the first larger record would have put it at 0, in front of Dan.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(names(db), (std::vector<std::string>{"Dan/0", "Al/0", "Bob/0", "Eve/0"}));
}

TEST(AddRecord, AFullDatabaseRefusesWithAMessage) {
    DataBase db(10, 10);
    // Filled through atInsert, since add_record would refuse the repeated name and selcall. The
    // serials run from 1 to the maximum of 16380.
    for (ccIndex i = 0; i < maxCollectionSize; ++i)
        ASSERT_TRUE(db.atInsert(i, newRecord("Client", static_cast<std::uint32_t>(i + 1), 0)));
    ScriptedDecider script({cmOK});
    int index = -1;
    // Serial 99999 and the name are both new, so the full list is the sole reason to refuse. The
    // result is cmNo, not the cmYes of a serial clash, because editing the record again could not
    // help.
    EXPECT_EQ(db.add_record(*newRecord("Another", 99999, 0), index, script), cmNo);
    EXPECT_EQ(db.getCount(), maxCollectionSize);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text,
              "\x03 Database is full !\n\x03"
              "16380 records at most");
    EXPECT_EQ(script.shown[0].options, mfError | mfOKButton);
}

}  // namespace
