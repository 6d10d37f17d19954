// The database file: its bytes, reading it as a whole or not at all, safe saving, and the
// messages that report each failure.
#include "database/database_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "support/dbase_records.h"
#include "support/file_size_limit.h"
#include "support/hex_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

namespace fs = std::filesystem;

// The bracket, a new object, the name " DataBase", then the collection.
const std::string header = "3412 02 5B 09 204461746142617365";

// Gives each test a new directory under /tmp and removes it with its content afterwards, so no
// test sees another's files and the number of files left behind can be checked.
class DataBaseFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array rather than a pointer to the literal, because mkdtemp writes the name it chose
        // over the X's.
        char tmpl[] = "/tmp/radpack-db-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A file that cannot be opened gives no bytes, the same as an empty one.
    static Bytes contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string& file, const Bytes& bytes) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Reads from memory, so the format can be tested byte by byte without going through a file.
    static DataBaseReadResult readBytes(const Bytes& bytes) {
        imemstream is(bytes);
        return read_database(is);
    }

    fs::path dir;
};

// Two records, stored against the name order.
std::unique_ptr<DataBase> twoRecords() {
    auto db = std::make_unique<DataBase>(10, 10);
    // The arguments are the name, serial number, selcall id, and the created and modified times.
    // Zed with serial 7 comes before Al with serial 3, so sorting by name or by serial number
    // would swap the two and be noticed.
    db->atInsert(0, newRecord("Zed", 7, 1, 1000, 2000));
    db->atInsert(1, newRecord("Al", 3, 2, 3000, 4000));
    return db;
}

// The bytes write_database gives for `db`, to be compared with expected bytes or with what a file
// holds.
Bytes encoded(DataBase& db) {
    omemstream os;
    write_database(os, db);
    return os.bytes();
}

TEST_F(DataBaseFile, AnEmptyDatabaseIsItsBracketsAndAnEmptyCollection) {
    DataBase db(10, 10);
    // count 0, capacity 10, growth step 10, no duplicates, end of object, bracket.
    EXPECT_EQ(encoded(db), hexBytes(header + "0000 0A00 0A00 0000 5D 3412"));
    DataBaseReadResult back = readBytes(encoded(db));
    ASSERT_EQ(back.status, DataBaseRead::ok);
    EXPECT_EQ(back.dataBase->getCount(), 0);
}

TEST_F(DataBaseFile, ReadingKeepsTheStoredOrderAndEveryField) {
    auto db = twoRecords();
    // The sort key is not part of the file: it is set to the serial number here, the bytes below
    // hold no trace of it, and the database read back has dbsName again.
    db->setSortKey(dbsSerial);
    ASSERT_TRUE(write_database_file(path("clients.HDB"), *db));
    // A record is the length of its name and the name, then the serial number in 4 bytes, selcall
    // id and pack version in 2 each, version in 1, and the two times in 4 each. For Zed, 03 is the
    // length, 07000000 the serial number and E8030000 the created time 1000.
    EXPECT_EQ(
        contents(path("clients.HDB")),
        hexBytes(header + "0200 0A00 0A00" + "035A6564 07000000 0100 3100 50 E8030000 D0070000" +
                 "02416C 03000000 0200 3100 50 B80B0000 A00F0000" + "0000 5D 3412"));

    DataBaseReadResult back = read_database_file(path("clients.HDB"));
    ASSERT_EQ(back.status, DataBaseRead::ok);
    ASSERT_EQ(back.dataBase->getCount(), 2);
    EXPECT_EQ(back.dataBase->sortKey, dbsName);
    EXPECT_EQ(fields(*back.dataBase->record(0)), RecordFields("Zed", 7, 1, '1', 0x50, 1000, 2000));
    EXPECT_STREQ(back.dataBase->record(1)->client, "Al");
}

TEST_F(DataBaseFile, AFullDatabaseOfTheLongestNamesAndEdgeValuesReadsBackTheSame) {
    // 16380 records, each name 29 characters of every byte value but 0, every number at an
    // edge of its type.
    auto db = std::make_unique<DataBase>(maxCollectionSize, 10);
    for (ccIndex i = 0; i < maxCollectionSize; ++i) {
        auto rec = std::make_unique<_dbase_record>();
        // The remainder plus one stays within 1 to 255, so no byte ends the name early: a sum of
        // 254 gives 255, and 255 starts again at 1.
        for (int k = 0; k < 29; ++k)
            rec->client[k] = static_cast<char>(1 + (i + k) % 255);
        // Odd records count down from the top of the unsigned range, beyond what a signed 32-bit
        // number holds; even ones count up from 0.
        rec->serial_no = i % 2 ? 0xFFFFFFFFu - i : static_cast<std::uint32_t>(i);
        rec->selcall_id = static_cast<std::uint16_t>(i % 3 ? 0xFFFF : 9999);
        rec->pack_version = static_cast<std::int16_t>(i % 2 ? -32768 : '1');
        // Keeps the low 8 bits, so the version runs through 0 to 255 and starts again at record
        // 256.
        rec->version = static_cast<std::uint8_t>(i);
        rec->created = i % 2 ? INT32_MIN : INT32_MAX;
        rec->modified = -i;
        ASSERT_TRUE(db->atInsert(i, std::move(rec)));
    }
    const std::string file = path("full.HDB");
    ASSERT_TRUE(write_database_file(file, *db));
    const Bytes first = contents(file);
    // The terms follow the file: bracket, two object marks, class name with its length, three
    // collection numbers, records, duplicates flag, end mark, bracket. A record is 1 + 29 bytes of
    // name and 17 of numbers, which makes 47, and the whole file is 769885 bytes.
    EXPECT_EQ(first.size(), 2 + 1 + 1 + 10 + 6 + maxCollectionSize * 47u + 2 + 1 + 2);
    DataBaseReadResult back = read_database_file(file);
    ASSERT_EQ(back.status, DataBaseRead::ok);
    ASSERT_EQ(back.dataBase->getCount(), maxCollectionSize);
    for (ccIndex i = 0; i < maxCollectionSize; ++i)
        ASSERT_EQ(fields(*back.dataBase->record(i)), fields(*db->record(i))) << i;
    // Writing the database again also covers the collection's own numbers, such as its capacity,
    // which comparing the records does not.
    ASSERT_TRUE(write_database_file(path("again.HDB"), *back.dataBase));
    EXPECT_EQ(contents(path("again.HDB")), first);
}

TEST_F(DataBaseFile, AFileCutShortIsRejectedAsAWhole) {
    const Bytes whole = encoded(*twoRecords());
    // Tries each length from nothing to one byte short of the whole.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        DataBaseReadResult r = readBytes(Bytes(whole.begin(), whole.begin() + n));
        // With fewer than 2 bytes the opening word is incomplete, so the content is not taken for
        // a database at all. Once that word is there, a later gap is a read error.
        EXPECT_EQ(r.status, n < 2 ? DataBaseRead::invalidFormat : DataBaseRead::readError);
        EXPECT_EQ(r.dataBase, nullptr);
    }
}

TEST_F(DataBaseFile, ContentOtherThanOneBracketedDatabaseIsRejected) {
    Bytes badClosing = encoded(*twoRecords());
    // Only the last byte of the closing word differs, so both records have been read by the time
    // the fault shows; the result must still hold no database.
    badClosing.back() = 0x13;
    struct Case {
        const char* what;
        Bytes bytes;
        DataBaseRead status;
    };
    // The opening word decides which status is given: when it is wrong the format is invalid, and
    // anything wrong behind it is a read error.
    const std::vector<Case> cases = {
        {"bad closing word", badClosing, DataBaseRead::readError},
        {"no database object", hexBytes("3412 00 3412"), DataBaseRead::readError},
        {"another class", hexBytes("3412 02 5B 04 4E6F7065 5D 3412"), DataBaseRead::readError},
        {"wrong first word", hexBytes("3512 00 3412"), DataBaseRead::invalidFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataBaseReadResult r = readBytes(c.bytes);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.dataBase, nullptr);
    }
}

// Records what the progress line shows.
class ProgressLog : public ProgressDisplay {
  public:
    // The display is registered for as long as this object lives. The destructor sets it back to
    // nullptr, or later progress calls would go to an object that is gone.
    ProgressLog() { setProgressDisplay(this); }
    ~ProgressLog() override { setProgressDisplay(nullptr); }
    // The log holds strings, so each text is copied and outlives the caller's buffer.
    void set_text(const char* text) override { log.push_back(text); }
    void hide() override { log.push_back("(hidden)"); }
    std::vector<std::string> log;
};

TEST_F(DataBaseFile, AFailedSaveLeavesTheOldFileAndSaysSo) {
    const std::string file = path("clients.HDB");
    DataBase empty(10, 10);
    ASSERT_TRUE(write_database_file(file, empty));
    const Bytes old = contents(file);

    auto db = twoRecords();
    ProgressLog progress;
    // Starts as true, so that the false expected below can only come from the save.
    bool saved = true;
    {
        // The two records take 66 bytes as a database, so a limit of 20 is reached before the file
        // is complete. The block ends the limit before the checks and the second save.
        FileSizeLimit limit(20);  // the disk fills up midway
        saved = save_database_file(file, *db).ok;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(contents(file), old);
    // One entry, the old file: a failed save leaves no partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(database_save_message(file), "\x03 Error writing file\n\x03" + file);
    // The progress line is taken away after a failed save too, or it would stay on the screen.
    EXPECT_EQ(progress.log, (std::vector<std::string>{"Updating Records...", "(hidden)"}));

    // The failed save has not changed the database in memory: the same object can be saved once
    // there is room.
    EXPECT_TRUE(save_database_file(file, *db));
    EXPECT_EQ(contents(file), encoded(*db));
}

TEST_F(DataBaseFile, AFileThatCannotBeCreatedIsReportedOnSave) {
    // The database's directory has gone: the save fails rather than passing for done.
    const std::string file = path("gone/clients.HDB");
    DataBase db(10, 10);
    EXPECT_FALSE(save_database_file(file, db));
}

TEST_F(DataBaseFile, ANewDatabaseFileIsACompleteEmptyDatabaseThatOpensAgain) {
    const std::string file = path("new.HDB");
    DataBase db(10, 10);
    EXPECT_EQ(create_database_file(file, db), DataBaseCreate::ok);
    EXPECT_EQ(contents(file), hexBytes(header + "0000 0A00 0A00 0000 5D 3412"));
    DataBaseReadResult r = read_database_file(file);
    ASSERT_EQ(r.status, DataBaseRead::ok);
    EXPECT_EQ(r.dataBase->getCount(), 0);
}

// The text must match as a whole. One byte more, one byte less or a different last byte makes it
// an invalid format, not an empty database.
TEST_F(DataBaseFile, AFileOfExactlyTheOldTestTextIsAnEmptyDatabase) {
    const std::string testText = "0D 54657374204461746162617365";  // "\x0dTest Database"
    struct Case {
        const char* what;
        std::string bytes;
        DataBaseRead status;
    };
    const Case cases[] = {
        {"the test text", testText, DataBaseRead::ok},
        {"a byte behind it", testText + "00", DataBaseRead::invalidFormat},
        {"cut short", "0D 546573742044617461626173", DataBaseRead::invalidFormat},
        {"another text", "0D 54657374204461746162617366", DataBaseRead::invalidFormat},
        {"its first word only", "0D 54", DataBaseRead::invalidFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(path("old.HDB"), hexBytes(c.bytes));
        DataBaseReadResult r = read_database_file(path("old.HDB"));
        EXPECT_EQ(r.status, c.status);
        // A database is handed over exactly when the status is ok, so a caller may test either.
        EXPECT_EQ(r.dataBase != nullptr, c.status == DataBaseRead::ok);
        if (r.dataBase) {
            EXPECT_EQ(r.dataBase->getCount(), 0);
            // Saved like any database: it grows by ten records at a time.
            EXPECT_EQ(encoded(*r.dataBase), hexBytes(header + "0000 0A00 0A00 0000 5D 3412"));
        }
    }
}

TEST_F(DataBaseFile, EachReadFailureHasItsMessage) {
    struct Case {
        DataBaseRead status;
        std::string text;  // without the file name line
    };
    // The last text is split into two literals because a \x escape takes in every hexadecimal
    // digit after it, and the E of "Error" is one.
    const std::vector<Case> cases = {
        {DataBaseRead::cannotOpen, "\x03 Cannot open Database\n"},
        {DataBaseRead::invalidFormat, "\x03\n\x03Invalid database file format \n"},
        {DataBaseRead::readError,
         "\x03\n\x03"
         "Error reading database file\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(database_read_message(c.status, "/data/clients.HDB"),
                  c.text + "\x03/data/clients.HDB");
    // These two statuses give no message; a missing file is left to the caller to deal with.
    EXPECT_EQ(database_read_message(DataBaseRead::ok, "x"), "");
    EXPECT_EQ(database_read_message(DataBaseRead::missing, "x"), "");
}

TEST_F(DataBaseFile, AMissingFileIsToldApartFromABadOne) {
    EXPECT_EQ(read_database_file(path("none.HDB")).status, DataBaseRead::missing);
    // Anything else of that name is said to be what it is.
    fs::create_directory(path("folder.HDB"));
    // The status is the same for whatever cannot be opened as a file; the reason tells the kinds
    // apart and becomes a third line of the message.
    const DataBaseReadResult folder = read_database_file(path("folder.HDB"));
    EXPECT_EQ(folder.status, DataBaseRead::cannotOpen);
    EXPECT_EQ(database_read_message(folder.status, path("folder.HDB"), folder.reason),
              "\x03 Cannot open Database\n\x03" + path("folder.HDB") + "\n\x03is a directory");
    // A plain blocking open of a FIFO for reading waits for a writer, and there is none here, so
    // the test would hang if the reader opened it that way.
    ASSERT_EQ(mkfifo(path("fifo.HDB").c_str(), 0600), 0);
    EXPECT_EQ(read_database_file(path("fifo.HDB")).reason, "is a FIFO, not a regular file");
    // One byte is less than the opening word, as in the test of files cut short.
    put(path("short.HDB"), hexBytes("34"));
    EXPECT_EQ(read_database_file(path("short.HDB")).status, DataBaseRead::invalidFormat);
}

TEST_F(DataBaseFile, CreationFailuresAreReported) {
    // The directory "gone" is not created, so the file cannot even be opened for writing.
    const std::string unreachable = path("gone/new.HDB");
    DataBase db(10, 10);
    EXPECT_EQ(create_database_file(unreachable, db), DataBaseCreate::cannotCreate);
    DataBaseCreate status;
    {
        // An empty database takes 25 bytes, so with a limit of 4 the file can be created but not
        // filled. The status is declared outside the block to outlast the limit.
        FileSizeLimit limit(4);
        status = create_database_file(path("full.HDB"), db);
    }
    EXPECT_EQ(status, DataBaseCreate::cannotWrite);
    // The half-written file is removed again; left in place, it would later be found and rejected
    // as a damaged database.
    EXPECT_FALSE(fs::exists(path("full.HDB")));

    EXPECT_EQ(database_create_message(DataBaseCreate::cannotCreate, unreachable),
              "\x03Unable to create Database \n\x03" + unreachable);
    EXPECT_EQ(database_create_message(DataBaseCreate::cannotWrite, "/data/full.HDB"),
              "\x03Unable to write to Database\n\x03/data/full.HDB");
    EXPECT_EQ(database_create_message(DataBaseCreate::ok, "x"), "");
}

}  // namespace
