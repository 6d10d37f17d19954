// radpack-tool db import: export then import gives the same file; nothing is written on a
// problem or over a database without --replace, which keeps the old one as OUT.HDB.bak.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"
#include "database/database_file.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "support/dbase_records.h"

namespace {

namespace fs = std::filesystem;

// What one run of the tool left behind: its exit status, or -1 if it did not exit normally, and
// its two output streams.
struct ToolRun {
    int status;
    std::string out, err;
};

class DbImport : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be a writable array, as mkdtemp replaces the X characters in place with the name it
        // made.
        char tmpl[] = "/tmp/radpack-import-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The build folder has to be in the environment. Without it the setup fails here and the
        // test body does not run.
        const char* bin = std::getenv("RADPACK_BINARY_DIR");
        ASSERT_NE(bin, nullptr);
        tool = fs::path(bin) / "tools/radpack_tool/radpack-tool";

        DataBase db(10, 10);
        int index = 0;
        // add_record sorts, so A"b is stored before M\x81ller. The import builds its list in the
        // same order, and the byte-for-byte comparison below depends on that.
        for (auto& rec :
             {newRecord("M\x81ller, J", 7, 1, 1000, 2000), newRecord("A\"b", 3, 2, 763000000, -1)})
            ASSERT_EQ(db.add_record(*rec, index, textDecider()), cmOK);
        ASSERT_TRUE(write_database_file(path("clients.HDB"), db));
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Reads in binary so that no byte is changed. A file that cannot be opened gives an empty
    // string, so compare against contents known not to be empty.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Builds '<tool>' args >'out' 2>'err' for the shell. The tool and the output files are quoted
    // here, but args is passed as it is, so callers must quote their own paths. Each run
    // overwrites "out" and "err" in the test folder.
    ToolRun run(const std::string& args) const {
        std::string command = "'";
        for (const std::string& part : {tool.string(), std::string("' "), args, std::string(" >'"),
                                        path("out"), std::string("' 2>'"), path("err")})
            command += part;
        command += "'";
        const int raw = std::system(command.c_str());
        // The value from system() is a wait status and not the exit code, so it has to be unpacked
        // first.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(path("out")), read(path("err"))};
    }

    fs::path dir, tool;
};

TEST_F(DbImport, ExportThenImportGivesTheSameBytes) {
    for (const char* form : {"--json", "--csv"}) {
        SCOPED_TRACE(form);
        const ToolRun exported = run("db export '" + path("clients.HDB") + "' " + form);
        ASSERT_EQ(exported.status, 0) << exported.err;
        // The exported text becomes the import's source unchanged. The temporary stream is closed
        // before the tool starts.
        std::ofstream(path("source"), std::ios::binary) << exported.out;
        // Another folder: beside clients.HDB the same serials would name its pack files.
        fs::remove_all(path("copy"));
        // Made anew for each form: a back.HDB left over from the JSON round would stop the CSV
        // round, which does not pass --replace.
        fs::create_directory(path("copy"));
        const ToolRun imported =
            run("db import '" + path("source") + "' '" + path("copy/back.HDB") + "'");
        EXPECT_EQ(imported.status, 0) << imported.err;
        // The new folder holds no pack files yet, so both records get one.
        EXPECT_EQ(imported.out, "2 records written to " + path("copy/back.HDB") +
                                    "\n2 pack files made from Empty Pack\n");
        EXPECT_EQ(read(path("copy/back.HDB")), read(path("clients.HDB")));
    }
}

TEST_F(DbImport, ReplacesOnlyWhenToldAndKeepsTheOldFileInTheBackups) {
    std::ofstream(path("new.csv"), std::ios::binary) << "client,serial_no,selcall_id\nZed,5,1\n";
    const std::string old = read(path("clients.HDB"));
    const std::string args = "db import '" + path("new.csv") + "' '" + path("clients.HDB") + "'";
    // Without --replace an existing database is refused with status 1, and its bytes must be the
    // same as before.
    ToolRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists; nothing written (--replace replaces it)"), std::string::npos);
    EXPECT_EQ(read(path("clients.HDB")), old);

    r = run(args + " --replace");
    EXPECT_EQ(r.status, 0) << r.err;
    // The old database is kept in backup/ beside it, as before any replacement.
    std::vector<std::string> kept;
    // The name of the kept file is not assumed: the folder is listed, and it must hold exactly one
    // file with the old bytes.
    for (const auto& e : std::filesystem::directory_iterator(path("backup")))
        kept.push_back(e.path().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read(kept[0]), old);
    DataBaseReadResult now = read_database_file(path("clients.HDB"));
    ASSERT_EQ(now.status, DataBaseRead::ok);
    ASSERT_EQ(now.dataBase->getCount(), 1);
    EXPECT_STREQ(now.dataBase->record(0)->client, "Zed");
}

TEST_F(DbImport, NamesAndNumbersAtTheirLimitsAreWrittenWhole) {
    // Both names have 29 characters and differ in the last one alone, so a cut to 28 would make
    // them equal. N sorts before O, which puts the first at index 0.
    const std::string longest(29, 'N'), other = std::string(28, 'N') + "O";
    std::ofstream(path("limits.csv"), std::ios::binary) << "client,serial_no,selcall_id\n"
                                                        << longest << ",9999999,9999\n"
                                                        << other << ",1,0\n";
    const ToolRun r = run("db import '" + path("limits.csv") + "' '" + path("limits.HDB") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    DataBaseReadResult back = read_database_file(path("limits.HDB"));
    ASSERT_EQ(back.status, DataBaseRead::ok);
    ASSERT_EQ(back.dataBase->getCount(), 2);
    EXPECT_EQ(std::get<0>(fields(*back.dataBase->record(0))), longest);
    // The plus sign yields a plain value, so EXPECT_EQ does not bind a reference to the field
    // inside the record.
    EXPECT_EQ(+back.dataBase->record(0)->serial_no, 9999999u);
    EXPECT_EQ(std::get<0>(fields(*back.dataBase->record(1))), other);
    // Two records of 47 bytes between the collection's head and tail.
    EXPECT_EQ(read(path("limits.HDB")).size(), 2 + 1 + 1 + 10 + 6 + 2 * 47 + 2 + 1 + 2u);

    // One character more is refused, and nothing written.
    std::ofstream(path("over.csv"), std::ios::binary) << "client,serial_no,selcall_id\n"
                                                      << longest << "N,5,1\n";
    // Thirty characters are refused and not shortened, and no output file appears.
    EXPECT_EQ(run("db import '" + path("over.csv") + "' '" + path("over.HDB") + "'").status, 1);
    EXPECT_FALSE(fs::exists(path("over.HDB")));
}

TEST_F(DbImport, PastTheFileSizeLimitTheWriteFailsAndTheOldFileStays) {
    std::ofstream csv(path("many.csv"), std::ios::binary);
    csv << "client,serial_no,selcall_id\n";
    // A hundred records of at least 33 bytes each are well past 1024 bytes, while the old database
    // with its two short names stays under 100.
    for (int i = 1; i <= 100; ++i)
        csv << "Client number " << i << "," << i << ",1\n";
    // Closed by hand, as this stream lives to the end of the test and would otherwise still hold
    // text when the tool reads the file.
    csv.close();
    const std::string old = read(path("clients.HDB"));
    // ulimit -f counts blocks of 1024 bytes: the old database fits, the new one does not. The
    // signal the limit raises would end the program without a word.
    const std::string command = "ulimit -f 1; '" + tool.string() + "' db import '" +
                                path("many.csv") + "' '" + path("clients.HDB") + "' --replace";
    // The limit is set in the inner shell and ends with it, so the test program can still write
    // its own files.
    const int raw = std::system(("sh -c \"" + command + "\" 2>'" + path("err") + "'").c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << raw;
    // Status 1 has to come from the tool itself, since a shell reports a program ended by a signal
    // with a number above 128.
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(read(path("err")),
              "radpack-tool: " + path("clients.HDB") + ": File too large; nothing written\n");
    EXPECT_EQ(read(path("clients.HDB")), old);
    // The failed write must clean up after itself: no dot file, such as an unfinished copy, may
    // stay in the folder.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
}

TEST_F(DbImport, AProblemWritesNothing) {
    std::ofstream(path("bad.csv"), std::ios::binary)
        << "client,serial_no,selcall_id\nZed,5,1\nAnn,5,2\n";
    const ToolRun r = run("db import '" + path("bad.csv") + "' '" + path("out.HDB") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "radpack-tool: " + path("bad.csv") +
                         ": line 3, serial_no: serial number 5 is also at line 2 (Serial number "
                         "must be unique !)\nradpack-tool: nothing written to " +
                         path("out.HDB") + "\n");
    EXPECT_FALSE(fs::exists(path("out.HDB")));
    // Leaving out the output file is a mistake in the command line, hence 2 and not 1.
    EXPECT_EQ(run("db import '" + path("bad.csv") + "'").status, 2);
}

// Every record imported opens its pack: one is made for each record without one, from the
// empty pack, a default pack or a pack file; a pack file already there stays.
TEST_F(DbImport, EveryRecordGetsAPackFile) {
    std::ofstream(path("new.csv"), std::ios::binary)
        << "client,serial_no,selcall_id\nZed,5,1\nYan,6,2\n";
    // A pack with a label of its own, saved under the name that serial number 6 leads to, so it
    // would be noticed if the import replaced it with an empty one.
    version_A mine;
    mine.labels->append("MINE");
    ASSERT_TRUE(save_e2rom_file(path("V100006.E2M").c_str(), &mine).ok());
    const std::string yans = read(path("V100006.E2M"));
    ToolRun r = run("db import '" + path("new.csv") + "' '" + path("new.HDB") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // Two records but one pack made, because Yan's was already there.
    EXPECT_EQ(r.out,
              "2 records written to " + path("new.HDB") + "\n1 pack file made from Empty Pack\n");
    ASSERT_TRUE(load_e2rom_file(path("V100005.E2M").c_str()).ok());
    EXPECT_EQ(read(path("V100006.E2M")), yans);

    // choice is pasted into the command line as it stands, so a value with a blank or a path
    // brings its own quotes.
    struct Case {
        std::string choice;
        std::string sameAs;  // a pack file whose bytes the new one has
    } cases[] = {{"'ITU Marine'", "itu.E2M"},
                 {"aust-landpack", "land.E2M"},
                 {"'" + path("V100006.E2M") + "'", "V100006.E2M"}};
    // The same default packs made directly, to compare with what the tool makes when it is given
    // their names.
    ASSERT_TRUE(create_eprom(path("itu.E2M").c_str(), '1', 1).ok());
    ASSERT_TRUE(create_eprom(path("land.E2M").c_str(), '1', 3).ok());
    std::uint32_t serial = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Raised before use, so the three cases get 21, 22 and 23. A fresh serial and database
        // each time means no pack file exists yet and no other database here names it. The number
        // must keep two digits, as the file name below is "V1000" followed by it.
        ++serial;
        std::ofstream(path("one.csv"), std::ios::binary)
            << "client,serial_no,selcall_id\nX," << serial << ",1\n";
        const std::string db = path("db" + std::to_string(serial) + ".HDB");
        r = run("db import '" + path("one.csv") + "' '" + db + "' --pack " + c.choice);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read(path("V1000" + std::to_string(serial) + ".E2M")), read(path(c.sameAs)));
    }
    // An unknown pack name is rejected as a wrong command line, with the known names listed,
    // before the database is written.
    r = run("db import '" + path("one.csv") + "' '" + path("x.HDB") + "' --pack Atlantis");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--pack wants one of \"Empty Pack\", \"ITU Marine\""), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(path("x.HDB")));
}

// A folder with a spreadsheet import beside a database: a serial number whose pack file a
// record of the other database names is refused, and nothing is written.
TEST_F(DbImport, ASerialWhosePackAnotherDatabaseNamesIsRefused) {
    DataBase a(10, 10);
    // Alice's serial 500 leads to V100500.E2M, the same pack file that Bob's record would use from
    // a second database in this folder.
    a.atInsert(0, newRecord("Alice", 500, 1));
    ASSERT_TRUE(write_database_file(path("A.HDB"), a));
    ASSERT_TRUE(create_eprom(path("V100500.E2M").c_str(), '1', 2).ok());
    const std::string alices = read(path("V100500.E2M"));
    // Ben's serial 501 is free. He is there to show that one clash stops the import for the other
    // records too.
    std::ofstream(path("b.csv"), std::ios::binary)
        << "client,serial_no,selcall_id\nBob,500,1\nBen,501,2\n";
    const ToolRun r = run("db import '" + path("b.csv") + "' '" + path("B.HDB") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "radpack-tool: Error: V100500.E2M / belongs to Alice in A.HDB\n"
              "radpack-tool: nothing written to " +
                  path("B.HDB") + "\n");
    EXPECT_FALSE(fs::exists(path("B.HDB")));
    // No pack was made for Ben either, so the clash has to be found before the first file is
    // written and not while working through the records.
    EXPECT_FALSE(fs::exists(path("V100501.E2M")));
    // Alice's pack must keep its bytes, as otherwise Bob's import would have changed what her
    // record opens.
    EXPECT_EQ(read(path("V100500.E2M")), alices);
}

}  // namespace
