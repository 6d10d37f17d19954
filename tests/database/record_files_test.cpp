// The pack files of the client records: their names, and copying, moving and removing them
// with their records without ever replacing another file.
#include "database/record_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "core/progress.h"
#include "support/dbase_records.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/scripted_decider.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Runs the pack file functions on real files in a scratch folder and checks three things after a
// call: the files left, the messages given to the ScriptedDecider and the progress texts shown.
// The first tests cover the name built from a record and the comparison of two records, which need
// no files. The others use the RecordFiles fixture, where copy, rename and delete derive their
// paths from the database path and a record's version and serial. The fixed time is the one handed
// to the deletes.
constexpr std::time_t kWhen = 1798113600;

// The version is a 16-bit value, so tests can also pass numbers that fit no character.
_dbase_record record(std::uint32_t serial, std::int16_t packVersion = '1',
                     const char* client = "Client") {
    _dbase_record rec = *newRecord(client, serial, 1);
    rec.pack_version = packVersion;
    return rec;
}

TEST(PackFileName, IsBesideTheDatabaseNamedByVersionAndSerial) {
    const std::string longDir = "/" + std::string(300, 'd') + "/";
    struct Case {
        std::string dataBase;
        std::uint32_t serial;
        std::int16_t version;
        std::string pack;
    } cases[] = {
        {"/data/CLIENTS.HDB", 12, '1', "/data/V100012.E2M"},
        {"clients.hdb", 123, '1', "V100123.E2M"},
        {"sub/dir/x.hdb", 1234567, '1', "sub/dir/V11234567.E2M"},
        {"/x.hdb", 99999, 'A', "/VA99999.E2M"},
        // Built at full length, however long the path.
        {longDir + "CLIENTS.HDB", 5, '1', longDir + "V100005.E2M"},
        // A version byte that is no letter or digit names no file at all.
        {"/data/CLIENTS.HDB", 12, 0, ""},
        {"/data/CLIENTS.HDB", 12, '/', ""},
        {"/data/CLIENTS.HDB", 12, '.', ""},
        {"/data/CLIENTS.HDB", 12, 0x131, ""},
        {"/data/CLIENTS.HDB", 12, -1, ""},
    };
    // Five digits is a minimum width: 12 becomes 00012, while 1234567 keeps all seven. 0x131 must
    // be refused as a whole; cut down to its low byte 0x31 it would pass for '1'.
    for (const Case& c : cases)
        EXPECT_EQ(get_e2rom_filename(c.dataBase, record(c.serial, c.version)), c.pack)
            << c.dataBase << " " << c.serial << " " << c.version;
}

TEST(CheckChanged, SeesTheNameSerialAndSelcallOnly) {
    const _dbase_record base = *newRecord("Smith", 12, 34, 100, 200);
    // Applies one change to a fresh copy of base, so each check sees a single differing field.
    auto with = [&](auto change) {
        _dbase_record r = base;
        change(r);
        return check_changed(r, base);
    };
    EXPECT_EQ(with([](_dbase_record&) {}), 0);
    // Only the case of the first letter differs, and that already counts as a change.
    EXPECT_EQ(with([](_dbase_record& r) { r.client[0] = 's'; }), 1);
    EXPECT_EQ(with([](_dbase_record& r) { r.serial_no = 13; }), 1);
    EXPECT_EQ(with([](_dbase_record& r) { r.selcall_id = 35; }), 1);
    EXPECT_EQ(with([](_dbase_record& r) { r.version = 0x53; }), 0);
    EXPECT_EQ(with([](_dbase_record& r) { r.modified = 1; }), 0);
}

// Notes the progress texts shown.
class ProgressNotes : public ProgressDisplay {
  public:
    // Registers itself for as long as it lives. The destructor sets the display to null rather
    // than to an earlier one, so two of these must not overlap.
    ProgressNotes() { setProgressDisplay(this); }
    ~ProgressNotes() override { setProgressDisplay(nullptr); }
    // Stores a copy of the text, so the caller's buffer need not outlive the call.
    void set_text(const char* text) override { shown.push_back(text); }
    void hide() override {}
    std::vector<std::string> shown;
};

class RecordFiles : public ::testing::Test {
  protected:
    // No test here writes this database; the path only tells the functions which folder the packs
    // are in.
    std::string db() const { return dir.file("CLIENTS.HDB"); }
    std::string pack(const char* name) const { return dir.file(name); }

    ScratchDir dir{"radpack-packs"};
    ScriptedDecider decider;
    ProgressNotes progress;
};

TEST_F(RecordFiles, CopyMakesTheCopysPackFile) {
    writeFile(pack("V100012.E2M"), "pack of 12");
    EXPECT_EQ(copy_e2rom_file(db(), record(12), record(13), decider), 1);
    EXPECT_EQ(fileText(pack("V100013.E2M")), "pack of 12");
    EXPECT_THAT(decider.shown, IsEmpty());
    EXPECT_THAT(progress.shown, ElementsAre("Copying Radio Pack..."));
}

TEST_F(RecordFiles, CopyNeverReplacesAFileAndSaysWhichOne) {
    writeFile(pack("V100012.E2M"), "pack of 12");
    writeFile(pack("V100013.E2M"), "another database's client");
    EXPECT_EQ(copy_e2rom_file(db(), record(12), record(13), decider), 0);
    EXPECT_EQ(fileText(pack("V100013.E2M")), "another database's client");
    ASSERT_EQ(decider.shown.size(), 1u);
    // The raw text has a \x03 at the start of its lines, which texts() leaves out in the other
    // tests. The literal is split before "File exists" because F is a hex digit and would
    // otherwise become part of the escape.
    EXPECT_EQ(decider.shown[0].text,
              "\x03 COPY: Cannot open for write \n\x03 Radio pack file \n\x03" +
                  pack("V100013.E2M") +
                  "\n\x03"
                  "File exists");
    EXPECT_EQ(decider.shown[0].options, mfError | mfOKButton);
}

TEST_F(RecordFiles, CopyOfAMissingPackSaysItCannotBeRead) {
    EXPECT_EQ(copy_e2rom_file(db(), record(12), record(13), decider), 0);
    EXPECT_THAT(decider.texts(), ElementsAre(" COPY: Cannot open for read \n Radio pack file \n" +
                                             pack("V100012.E2M") + "\nNo such file or directory"));
    EXPECT_FALSE(fs::exists(pack("V100013.E2M")));
}

TEST_F(RecordFiles, ACopyCutShortIsAFailedCopyAndLeavesNoFile) {
    writeFile(pack("V100012.E2M"), std::string(100000, 'p'));
    // Without this, writing past the size limit would kill the test process; ignored, the signal
    // gives way to a failed write with "File too large".
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit goes down, so the process may raise it again. At 8192 bytes the copy of
    // 100000 breaks off partway.
    small.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &small);
    const ushort copied = copy_e2rom_file(db(), record(12), record(13), decider);
    // Restored before any check, so that the limit does not affect what the test program itself
    // writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(copied, 0);
    EXPECT_THAT(decider.texts(), ElementsAre(" COPY: Cannot open for write \n Radio pack file \n" +
                                             pack("V100013.E2M") + "\nFile too large"));
    // The part already written must be removed, or it would look like a valid pack of record 13
    // and block a later copy.
    EXPECT_FALSE(fs::exists(pack("V100013.E2M")));
}

TEST_F(RecordFiles, ADamagedPackVersionCopiesNothing) {
    writeFile(pack("V100012.E2M"), "pack of 12");
    EXPECT_EQ(copy_e2rom_file(db(), record(12, 0x07), record(13, 0x07), decider), 0);
    EXPECT_THAT(decider.texts(),
                ElementsAre(" Radio pack unavailable\nClient\nPack version 7 is damaged"));
    // One entry in the folder, the source pack: the failed copy created nothing under any name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST_F(RecordFiles, RenameMovesThePackToTheNewSerial) {
    writeFile(pack("V100012.E2M"), "pack of 12");
    EXPECT_TRUE(rename_e2rom_file(db(), record(12), record(99), decider));
    EXPECT_FALSE(fs::exists(pack("V100012.E2M")));
    EXPECT_EQ(fileText(pack("V100099.E2M")), "pack of 12");
    // Same name, or no pack file: nothing to move.
    EXPECT_TRUE(rename_e2rom_file(db(), record(99), record(99), decider));
    // Version 0 gives both records an empty file name, which a rename takes as nothing to move; a
    // copy with a damaged version fails instead.
    EXPECT_TRUE(rename_e2rom_file(db(), record(99, 0), record(98, 0), decider));
    EXPECT_TRUE(fs::exists(pack("V100099.E2M")));
    EXPECT_THAT(decider.shown, IsEmpty());
}

TEST_F(RecordFiles, RenameRefusesATargetThatExists) {
    writeFile(pack("V100012.E2M"), "pack of 12");
    writeFile(pack("V100099.E2M"), "pack of 99");
    // The system's rename() silently replaces an existing target, so the refusal must come from
    // the code itself, and both files must keep their contents.
    EXPECT_FALSE(rename_e2rom_file(db(), record(12), record(99), decider));
    EXPECT_EQ(fileText(pack("V100012.E2M")), "pack of 12");
    EXPECT_EQ(fileText(pack("V100099.E2M")), "pack of 99");
    EXPECT_THAT(decider.texts(),
                ElementsAre("RENAME: Cannot change radio pack file\nFrom: " + pack("V100012.E2M") +
                            "\nTo: " + pack("V100099.E2M") + "\nFile exists"));
}

TEST_F(RecordFiles, DeleteRemovesThePackUnlessAnotherRecordNamesIt) {
    writeFile(pack("V100012.E2M"), "pack of 12");
    writeFile(pack("V100013.E2M"), "pack of 13");
    DataBase remaining(10, 10);
    // The list holds what is left after a delete. Twin still names serial 13, so that pack has to
    // outlive the deleted record.
    remaining.atInsert(0, newRecord("Twin", 13, 5));  // a duplicate serial from elsewhere

    delete_e2rom_file(db(), remaining, record(12), decider, kWhen);
    delete_e2rom_file(db(), remaining, record(13), decider, kWhen);
    EXPECT_FALSE(fs::exists(pack("V100012.E2M")));
    EXPECT_EQ(fileText(pack("V100013.E2M")), "pack of 13");
    // One text for two deletes: the spared pack 13 never got as far as the removal.
    EXPECT_THAT(progress.shown, ElementsAre("Removing Radio Pack..."));
    EXPECT_THAT(decider.shown, IsEmpty());

    // A damaged version byte removes nothing; a file already gone is told.
    writeFile(pack("V\x07"
                   "00014.E2M"),
              "not ours to touch");
    // The file carries the very name that version byte 7 and serial 14 would give, so it would
    // vanish if the byte were used unchecked.
    delete_e2rom_file(db(), remaining, record(14, 0x07), decider, kWhen);
    EXPECT_TRUE(
        fs::exists(pack("V\x07"
                        "00014.E2M")));
    delete_e2rom_file(db(), remaining, record(12), decider, kWhen);
    // The only message so far, so the delete with the damaged version passed without one. Pack 12
    // went with the first delete, hence the missing file.
    EXPECT_THAT(decider.texts(), ElementsAre("DELETE: Cannot delete Radio pack file\n " +
                                             pack("V100012.E2M") + "\nNo such file or directory"));
}

}  // namespace
