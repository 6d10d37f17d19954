// radpack-tool pack print writes the program's report, exits 0 only when it was written
// whole; and the pack operations' print is the report.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "database/database_file.h"
#include "operations/pack_operations.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "print/va_report.h"
#include "print_fixture.h"
#include "stream/file_helpers.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs radpack-tool as a child process in a scratch directory and checks its exit code, its two
// output streams and the files it leaves. SetUp puts a shipped pack and a one-record database
// there and loads the reviewed report that a good run must match byte for byte. tool() sends the
// streams to out.txt and err.txt, which out() and err() read back, so both tell of the latest run
// only. The last test starts no program: it compares the pack operations' print with the report
// function in memory.
class PrintTool : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* build = std::getenv("RADPACK_BINARY_DIR");
        // An unset variable gives a null pointer, from which no std::string may be built, hence
        // the test before the path is joined.
        const std::string shipped =
            findDataFile("P01.D1", build ? std::string(build) + "/data" : "");
        // The digits in the name matter: a run without a database takes the serial number 00123
        // from V100123.E2M.
        fs::copy_file(shipped, dir.file("V100123.E2M"));
        DataBase db(10, 10);
        db.atInsert(0, std::make_unique<_dbase_record>(reportRecord()));
        ASSERT_TRUE(write_database_file(dir.file("CLIENTS.HDB"), db));
        const char* source = std::getenv("RADPACK_SOURCE_DIR");
        golden = fileText(fs::path(source ? source : "..") / "tests/print/p01_66_lines.prn");
        // An empty reference would equal an empty output, so the test stops here instead of
        // comparing against nothing.
        ASSERT_FALSE(golden.empty());
    }

    // Runs radpack-tool in the scratch directory, dates in UTC; its exit code.
    int tool(const std::string& args) {
        // The cd makes relative names in args refer to the scratch directory. args goes in
        // unquoted, so the shell splits it into words. TZ=UTC keeps the printed dates equal to
        // those of the reviewed report on a machine in any time zone.
        const std::string command = "cd '" + dir.path().string() + "' && TZ=UTC " + RADPACK_TOOL +
                                    " " + args + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. A shell that did not exit normally
        // gives -1, which no exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return fileText(dir.file("out.txt")); }
    std::string err() const { return fileText(dir.file("err.txt")); }

    // The framework builds a new fixture object for each test, so no test sees the files of
    // another.
    ScratchDir dir{"radpack-print-tool"};
    std::string golden;
};

TEST_F(PrintTool, WritesTheProgramsReport) {
    ASSERT_EQ(tool("pack print V100123.E2M --db CLIENTS.HDB"), 0) << err();
    EXPECT_EQ(out(), golden);
    EXPECT_EQ(err(), "");

    // Old contents that the next run must replace completely.
    writeFile(dir.file("report.prn"), std::string_view("old"));
    ASSERT_EQ(tool("pack print V100123.E2M --db CLIENTS.HDB --lines 66 --output report.prn"), 0);
    EXPECT_EQ(fileText(dir.file("report.prn")), golden);
    EXPECT_EQ(out(), "");

    // Without the database: the serial number from the name, no client.
    ASSERT_EQ(tool("pack print V100123.E2M --lines 0"), 0) << err();
    const std::string report = out();
    EXPECT_NE(report.find(" CLIENT: " + std::string(40, ' ') + "RADIO SERIAL: 00123\r\n"),
              std::string::npos);
    // Without a page length the form feeds left are the one before the channel table and the one
    // at the end.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\x0C'), 2);
}

TEST_F(PrintTool, FailuresExitNonZeroWithTheReason) {
    writeFile(dir.file("report.prn"), std::string_view("old"));
    // Code 1 is for a request that could not be carried out, 2 for a wrong command line. The
    // message need only begin the error text; more may follow it.
    struct Case {
        std::string args;
        int code;
        std::string message;
    } cases[] = {
        {"pack print V100123.E2M --output /dev/full", 1,
         "radpack-tool: Error: Unable to access printer / /dev/full / No space left on device\n"},
        {"pack print V100123.E2M --output .", 1,
         "radpack-tool: Error: Unable to access printer / . / Is a directory\n"},
        {"pack print V100123.E2M --output V100123.E2M", 1,
         "radpack-tool: V100123.E2M: is an input of the report; nothing written\n"},
        {"pack print V100123.E2M --db OTHER.HDB", 1, "radpack-tool: no database file OTHER.HDB\n"},
        {"pack print V100123.E2M --lines 100", 2,
         "radpack-tool: --lines wants a number from 0 to 99, not '100'\n"},
        {"pack print V100123.E2M --colour", 2, "radpack-tool: unknown option '--colour'\n"},
        {"pack print", 2, "radpack-tool: no pack file given\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tool(c.args), c.code) << c.args;
        EXPECT_TRUE(err().starts_with(c.message)) << err();
    }
    // With no pack to read, the run must fail before it touches the report file, which still holds
    // the text written at the start.
    EXPECT_NE(tool("pack print MISSING.E2M --output report.prn"), 0);
    EXPECT_EQ(fileText(dir.file("report.prn")), "old");

    // The same bytes under another name: the record is looked up by the pack's file name, and the
    // database holds none for serial 999.
    fs::copy_file(dir.file("V100123.E2M"), dir.file("V100999.E2M"));
    EXPECT_EQ(tool("pack print V100999.E2M --db CLIENTS.HDB"), 1);
    EXPECT_EQ(err(), "radpack-tool: no record of CLIENTS.HDB has the pack file V100999.E2M\n");
}

TEST_F(PrintTool, NeverReplacesAFileADatabaseUses) {
    // Another database beside them, whose record has the pack V100456.E2M; a FIFO named as a
    // database is said to be one.
    DataBase other(10, 10);
    _dbase_record rec = reportRecord();
    // Serial 456 is what ties this record to V100456.E2M.
    rec.serial_no = 456;
    other.atInsert(0, std::make_unique<_dbase_record>(rec));
    ASSERT_TRUE(write_database_file(dir.file("others.hdb"), other));
    fs::copy_file(dir.file("V100123.E2M"), dir.file("V100456.E2M"));
    // Reads both files anew at each call, so that the pairs taken before and after the runs can be
    // compared.
    const auto unchanged = [&] {
        return std::pair(fileText(dir.file("CLIENTS.HDB")), fileText(dir.file("V100456.E2M")));
    };
    const auto before = unchanged();
    struct Case {
        std::string args, user;
    } cases[] = {
        {"--output CLIENTS.HDB", "CLIENTS.HDB"},
        {"--db CLIENTS.HDB --output CLIENTS.HDB", "CLIENTS.HDB"},
        {"--output ./sub/../CLIENTS.HDB.lock", "CLIENTS.HDB"},
        {"--output V100456.E2M", "others.hdb"},
        {"--output others.hdb", "others.hdb"},
    };
    // The path ./sub/../ resolves only if sub exists; without it the run could fail for a missing
    // directory instead of for the lock file.
    fs::create_directory(dir.file("sub"));
    for (const Case& c : cases) {
        EXPECT_EQ(tool("pack print V100123.E2M " + c.args), 1) << c.args;
        EXPECT_TRUE(err().ends_with(": used by the database " + c.user + "; nothing written\n"))
            << err();
    }
    EXPECT_EQ(unchanged(), before);
    // One case names the lock file as its output, yet none of the runs may leave one behind.
    EXPECT_FALSE(fs::exists(dir.file("CLIENTS.HDB.lock")));
    // A report beside them under its own name is written.
    EXPECT_EQ(tool("pack print V100123.E2M --output Radpack.prn"), 0) << err();

    // An ordinary open of a FIFO for reading waits for a writer, so a tool that opened it before
    // looking at its type would hang here.
    ASSERT_EQ(mkfifo(dir.file("fifo.HDB").c_str(), 0600), 0);
    EXPECT_EQ(tool("db export fifo.HDB"), 1);
    EXPECT_EQ(err(),
              "radpack-tool: Error: Cannot open Database / fifo.HDB / is a FIFO, not a "
              "regular file\n");
    EXPECT_EQ(tool("pack print V100123.E2M --db ."), 1);
    EXPECT_EQ(err(), "radpack-tool: Error: Cannot open Database / . / is a directory\n");
}

TEST(PackOperationsPrint, IsTheReport) {
    // The report prints dates in local time, so the zone is fixed before either print.
    UtcZone utc;
    auto pack = std::make_unique<version_A>();
    PackOperations* ops = operations_for(*pack);
    ASSERT_NE(ops, nullptr);
    MemoryOutput viaOperations, direct;
    EXPECT_EQ(ops->print(*pack, reportRecord(), viaOperations, 66), 1);
    EXPECT_EQ(print(*pack, reportRecord(), direct, 66), 1);
    EXPECT_EQ(viaOperations.bytes, direct.bytes);
    // Three writes succeed and the fourth fails; the operations must pass that on as 0.
    MemoryOutput failing(3);
    EXPECT_EQ(ops->print(*pack, reportRecord(), failing, 66), 0);
}

}  // namespace
