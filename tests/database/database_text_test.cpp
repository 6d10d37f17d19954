// The client records as JSON and CSV text and back: what the export writes builds the same
// database file, and an import with problems lists every one with its place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"
#include "database/database_file.h"
#include "database/database_text.h"
#include "stream/opstream.h"
#include "support/dbase_records.h"

namespace {

// A fixed clock handed to the import, so the times it fills in for missing columns can be
// predicted.
constexpr std::int32_t kNow = 1700000000;

// Serializes the database into memory exactly as it would go to disk, so comparing two results
// covers every stored field and the order of the records as well.
std::vector<std::uint8_t> fileBytes(DataBase& db) {
    omemstream os;
    write_database(os, db);
    return os.bytes();
}

// Made as the record dialog makes them: through add_record, so in the list order.
std::unique_ptr<DataBase> sampleDataBase() {
    auto db = std::make_unique<DataBase>(10, 10);
    int index = 0;
    // The values are picked to be hard on a text format: a byte above 0x7F, a comma, a quote,
    // blanks at both ends of a name, the highest serial and selcall numbers, and the two extremes
    // of a 32-bit time.
    for (auto& rec : {newRecord("M\x81ller, J", 7, 1, 1000, 2000),
                      newRecord("A\"b", 3, 2, 763000000, -1), newRecord(" blanks ", 12, 3),
                      newRecord("Smith Marine", 9999999, 9999, INT32_MIN, INT32_MAX)})
        EXPECT_EQ(db->add_record(*rec, index, textDecider()), cmOK);
    // The list is sorted by now: the blank comes before 'A', then 'M', then 'S', so record 2 is
    // the M\x81ller one. Its version differs from the 0x50 of the others, so an import that filled
    // in the default instead of reading the column would be noticed.
    db->record(2)->version = 0x53;
    return db;
}

TEST(DataBaseText, ExportThenImportGivesTheSameFile) {
    auto db = sampleDataBase();
    for (bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "CSV" : "JSON");
        const DataBaseImport back = csv ? database_from_csv(database_to_csv(*db), kNow)
                                        : database_from_json(database_to_json(*db), kNow);
        // Must stop the test on failure, because the next line uses the imported database.
        // problems[0] is evaluated just when the check fails, when there is a problem to show.
        ASSERT_TRUE(back.ok()) << back.problems[0];
        EXPECT_EQ(fileBytes(*back.dataBase), fileBytes(*db));
    }
}

TEST(DataBaseText, TheFewestColumnsTakeANewRecordsValuesInTheListOrder) {
    // Column names match in any letter case and any order, and the empty line between the records
    // is skipped.
    const DataBaseImport csv =
        database_from_csv("Selcall_ID,CLIENT,serial_no\r\n12,Zed,5\r\n\r\n3,Abel,6\r\n", kNow);
    ASSERT_TRUE(csv.ok()) << csv.problems[0];
    ASSERT_EQ(csv.dataBase->getCount(), 2);
    // Abel comes second in the text but first in the database, because the import keeps the name
    // order. Both times are kNow, as neither column is given.
    EXPECT_EQ(fields(*csv.dataBase->record(0)), fields(*newRecord("Abel", 6, 3, kNow, kNow)));
    EXPECT_EQ(fields(*csv.dataBase->record(1)), fields(*newRecord("Zed", 5, 12, kNow, kNow)));

    // From the UTC text alone; modified follows created.
    const DataBaseImport json = database_from_json(
        R"([{"client": "Abel", "serial_no": 6, "selcall_id": 3, // a comment
             "created_utc": "1994-03-07T00:26:40Z"}])",
        kNow);
    // The JSON text holds a // comment that ends at the line break inside the raw string. Joining
    // those two lines would turn created_utc and the closing brackets into part of the comment.
    ASSERT_TRUE(json.ok()) << json.problems[0];
    // 1994-03-07T00:26:40Z is 763000000 seconds after 1970. kNow appears in neither time once a
    // created time is given.
    EXPECT_EQ(fields(*json.dataBase->record(0)),
              fields(*newRecord("Abel", 6, 3, 763000000, 763000000)));
}

struct ImportCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits, without blanks.
    const char* name;
    bool json;
    std::string text;
    // The order matters too: a JSON key given twice is listed ahead of the other problems, so
    // [3].client comes before [0] in JsonKeyTwiceAfterOtherElements.
    std::vector<std::string> problems;
};

class DataBaseImportProblems : public ::testing::TestWithParam<ImportCase> {};

TEST_P(DataBaseImportProblems, AreAllListedWithTheirPlace) {
    const ImportCase& c = GetParam();
    const DataBaseImport got =
        c.json ? database_from_json(c.text, kNow) : database_from_csv(c.text, kNow);
    // Compares the whole list, so a missing, extra or reordered message fails, not just a changed
    // one.
    EXPECT_EQ(got.problems, c.problems);
    EXPECT_FALSE(got.ok());
}

// Seven columns, the number that the short line "B,4" is measured against. A plain string, so that
// the CsvFields text can be joined on behind it.
const std::string kHeader = "client,serial_no,selcall_id,pack_version,version,created,created_utc";

INSTANTIATE_TEST_SUITE_P(
    Cases, DataBaseImportProblems,
    ::testing::Values(
        ImportCase{
            "CsvHeader",
            false,
            "client,serial,selcall_id,client\n",
            {"line 1: unknown column \"serial\"", "line 1: column \"client\" given more than once",
             "line 1: column \"serial_no\" is missing"}},
        ImportCase{"CsvFields",
                   false,
                   kHeader + "\n" + ",0,10000,2,256,x,\n" +
                       "A name that is thirty chars ok,1,1,1,80,,1994-02-30T00:00:00Z\n" +
                       "\xE2\x82\xAC,2,1,1,80,5,1970-01-01T00:00:06Z\n" + "\"open,3,3\n" + "B,4\n" +
                       "C,5,1,1,80,99999999999,\n",
                   {"line 2, client: the name is empty (a record must have a name)",
                    "line 2, serial_no: 0 is outside 1..9999999",
                    "line 2, selcall_id: 10000 is outside 0..9999",
                    "line 2, pack_version: \"2\" is not a pack version this program knows (1)",
                    "line 2, version: 256 is outside 0..255",
                    "line 2, created: \"x\" is not a whole number",
                    "line 3, client: \"A name that is thirty chars ok\" is longer than 29 "
                    "characters",
                    "line 3, created_utc: \"1994-02-30T00:00:00Z\" is not a UTC time like "
                    "1994-03-07T00:26:40Z",
                    "line 4, client: \"\xE2\x82\xAC\" has a character the database cannot hold "
                    "(U+20AC)",
                    "line 4, created_utc: \"1970-01-01T00:00:06Z\" is not the time 5 "
                    "(1970-01-01T00:00:05Z)",
                    "line 5: a quote is not closed", "line 6: 2 fields where the header has 7",
                    "line 7, created: 99999999999 is outside the times a record can hold "
                    "(1901-12-13T20:45:52Z..2038-01-19T03:14:07Z)"}},
        ImportCase{"CsvUniqueness",
                   false,
                   "client,serial_no,selcall_id\nSmith,12,1\nJones,13,2\nSmith,14,1\n"
                   "Brown,12,5\nGrey,13,x\n",
                   {"line 4: client \"Smith\" with selcall 0001 is also at line 2 (Record "
                    "already exists !)",
                    "line 5, serial_no: serial number 12 is also at line 2 (Serial number must "
                    "be unique !)",
                    "line 6, selcall_id: \"x\" is not a whole number"}},
        ImportCase{
            "JsonForm",
            true,
            R"([{"client": "A", "serial_no": 1, "selcall_id": 1, "serial_no": 2},
                       7,
                       {"client": 5, "serial_no": 1.5, "selcall_id": "1", "notes": ""},
                       {"client": "B", "serial_no": 18446744073709551615},
                       {"client": "   ", "serial_no": 9, "selcall_id": 9}])",
            {"[0].serial_no: given more than once", "[1]: must be an object",
             "[2].notes: unknown field", "[2].client: must be a text",
             "[2].serial_no: must be a whole number", "[2].selcall_id: must be a whole number",
             "[3].serial_no: 18446744073709551615 is out of range", "[3].selcall_id: missing",
             "[4].client: the name is empty (a record must have a name)"}},
        ImportCase{"JsonKeyTwiceAfterOtherElements",
                   true,
                   R"([7, [1, {"a": 1}], "x", {"client": "A", "client": "B", "serial_no": 1,
                       "selcall_id": 1}])",
                   {"[3].client: given more than once", "[0]: must be an object",
                    "[1]: must be an object", "[2]: must be an object"}},
        ImportCase{"JsonUniqueness",
                   true,
                   R"([{"client": "A", "serial_no": 1, "selcall_id": 1},
                       {"client": "B", "serial_no": 1, "selcall_id": 1}])",
                   {"[1].serial_no: serial number 1 is also at [0] (Serial number must be "
                    "unique !)"}},
        ImportCase{"NotJson",
                   true,
                   "[{",
                   {"not valid JSON: parse error at line 1, column 3: "
                    "syntax error while parsing object key - unexpected "
                    "end of input; expected string literal"}},
        ImportCase{"NoArray", true, "{}", {"the records: must be a JSON array of objects"}}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

}  // namespace
