// radpack-tool db export: the records of a small database as JSON and CSV, and the exit for a
// file that is not a database. Runs the built tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "database/database_file.h"
#include "support/dbase_records.h"
#include "support/scratch_dir.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

class DbExport : public ::testing::Test {
  protected:
    // Uses atInsert, so the records stay in this order, M before A, and the tests below can see
    // that an export follows the stored order and does not sort.
    void SetUp() override {
        DataBase db(10, 10);
        db.atInsert(0, newRecord("M\x81ller, J", 7, 1, 1000, 2000));  // 0x81 is u-umlaut
        db.atInsert(1, newRecord("A\"b", 3, 2, 763000000, -1));
        ASSERT_TRUE(write_database_file(path("clients.HDB"), db));
    }
    // Gives a name inside the scratch folder, which is a member and so already exists when SetUp
    // runs.
    std::string path(const std::string& name) const { return scratch.file(name); }

    // The arguments are one line of text, which is why the tests put single quotes round their
    // paths.
    ToolRun run(const std::string& args) const { return runToolLine(args); }

    ScratchDir scratch{"radpack-export"};
};

TEST_F(DbExport, JsonIsTheDefault) {
    const ToolRun r = run("db export '" + path("clients.HDB") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    // The stored byte 0x81 comes out as UTF-8, and version 80 is the 0x50 of a new record. 1000
    // seconds are 16 minutes 40 seconds, hence 00:16:40, and -1 is the last second of 1969.
    EXPECT_EQ(r.out, R"([
  {
    "client": "Müller, J",
    "serial_no": 7,
    "selcall_id": 1,
    "pack_version": "1",
    "version": 80,
    "created": 1000,
    "modified": 2000,
    "created_utc": "1970-01-01T00:16:40Z",
    "modified_utc": "1970-01-01T00:33:20Z"
  },
  {
    "client": "A\"b",
    "serial_no": 3,
    "selcall_id": 2,
    "pack_version": "1",
    "version": 80,
    "created": 763000000,
    "modified": -1,
    "created_utc": "1994-03-07T00:26:40Z",
    "modified_utc": "1969-12-31T23:59:59Z"
  }
]
)");
    EXPECT_EQ(run("db export --json '" + path("clients.HDB") + "'").out, r.out);
}

TEST_F(DbExport, CsvQuotesWhatNeedsIt) {
    const ToolRun r = run("db export '" + path("clients.HDB") + "' --csv");
    EXPECT_EQ(r.status, 0) << r.err;
    // A comma or a quote in a name puts the field in quotes, and a quote inside it is doubled.
    // Lines end in CR LF.
    EXPECT_EQ(r.out,
              "client,serial_no,selcall_id,pack_version,version,created,modified,created_utc,"
              "modified_utc\r\n"
              "\"Müller, J\",7,1,1,80,1000,2000,1970-01-01T00:16:40Z,1970-01-01T00:33:20Z\r\n"
              "\"A\"\"b\",3,2,1,80,763000000,-1,1994-03-07T00:26:40Z,1969-12-31T23:59:59Z\r\n");
}

TEST_F(DbExport, AFileThatIsNoDatabaseFailsWithAMessage) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the tool opens it.
    std::ofstream(path("new.HDB"), std::ios::binary) << "not a database";
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // For export, status 1 means the database could not be read and 2 that the command line was
    // wrong.
    const Case cases[] = {
        {"db export '" + path("new.HDB") + "'", 1, "Invalid database file format"},
        {"db export '" + path("none.HDB") + "' --csv", 1, "no database file"},
        {"db export", 2, "no database file given"},
        {"db export '" + path("clients.HDB") + "' --xml", 2, "unknown option '--xml'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Nothing may reach standard output on failure, or a redirected export would hold
        // something that looks like a result.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(DbExport, FindPrintsTheRecordsFoundAndExitsOneWhenNone) {
    const std::string db = path("clients.HDB");
    ToolRun r = run("db find '" + db + "' 'MÜLL'");  // typed as UTF-8, any letter case
    EXPECT_EQ(r.status, 0) << r.err;
    // The serial is printed without leading zeros and the selcall with four digits. The pack file
    // is named from the serial, 7 giving V100007.E2M, in the folder of the database.
    EXPECT_EQ(r.out, "Müller, J                            7  0001  " + path("V100007.E2M") + "\n");
    // A number: the record with that serial number first, then the one with that selcall.
    r = run("db find '" + db + "' 0002");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "A\"b                                  3  0002  " + path("V100003.E2M") + "\n");
    r = run("db find '" + db + "' 7");
    EXPECT_TRUE(r.out.starts_with("Müller, J")) << r.out;
    // No record has serial number 1, so the number is matched against the selcalls.
    r = run("db find '" + db + "' 1");
    EXPECT_TRUE(r.out.starts_with("Müller, J")) << r.out;  // selcall 0001
    r = run("db find '" + db + "' nobody");
    // Finding nothing is status 1 with a message, so a script can tell it from a hit without
    // reading the output.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "radpack-tool: no record has \"nobody\"\n");
    EXPECT_EQ(run("db find '" + db + "' '\xE2\x82\xAC'").status,
              1);  // the euro sign: no name has one
    // Status 1 already means that no record was found, so a database that does not exist gives 2
    // here, where export gives 1.
    EXPECT_EQ(run("db find '" + path("none.HDB") + "' x").status, 2);
    EXPECT_EQ(run("db find '" + db + "'").status, 2);
}

}  // namespace
