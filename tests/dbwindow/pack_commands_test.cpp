// Customize, Send and Receive from the database window: what each leaves in the record's pack
// file, in the record and in the database file, with the real editors and the transfer dialog
// talking to the radio simulator. The record names what the pack file holds: it is stamped only
// when the pack was saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "db_window_fixture.h"
#include "link/link_fixture.h"
#include "operations/version_a_operations.h"
#include "pack/pack_file.h"
#include "pack/radio_image_fixture.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"
#include "radcomm/settings.h"
#include "stream/backup.h"
#include "support/file_size_limit.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// As a Unix time this falls in March 1994, far below anything now() returns. A stamp still equal
// to it was left alone, and one at or above the start of the test was renewed.
constexpr std::int32_t kLongAgo = 763000000;
const ushort kSpace = UiHarness::keyCodeOf(' ');
const ushort kAnyKey = kSpace;

// Whole seconds, so a stamp made within the same second as the call is equal to it. That is why
// the tests compare with EXPECT_GE and not EXPECT_GT.
std::int32_t now() {
    return static_cast<std::int32_t>(std::time(nullptr));
}

// The pack in `file`, or null when it does not load.
std::unique_ptr<version_A> packIn(const std::string& file) {
    // release() gives up the raw pointer because a unique_ptr to the base cannot be downcast
    // itself. After a failed load the pointer is null, and dynamic_cast of null is null again, so
    // callers test the result before they use it.
    PackLoadResult loaded = load_e2rom_file(file.c_str());
    return std::unique_ptr<version_A>(dynamic_cast<version_A*>(loaded.pack.release()));
}

class PackCommandsTest : public DBWindowTest {
  protected:
    // radio_port is a global that outlives the test object. GoogleTest runs TearDown even after a
    // failed ASSERT in the body, so a port chosen by one test does not reach the next one.
    void TearDown() override {
        DBWindowTest::TearDown();
        radio_port = 0;
    }

    // A record whose pack file is a copy of default pack 1.
    void addPacked(const char* client, std::uint32_t serial, std::uint16_t selcall) {
        // add() leaves a short text in the pack file's place, which is enough for tests that never
        // load it. It is removed here so that create_eprom makes a file the editors and transfers
        // can read.
        add(client, serial, selcall, kLongAgo, kLongAgo);
        fs::remove(packFile(serial));
        ASSERT_TRUE(create_eprom(packFile(serial).c_str(), '1', 1).ok());
    }

    // Opens the window with the port chosen (radio_port) leading to the simulated radio, and
    // the other to no device at all.
    void startWithRadio() {
        const int chosen = radio_port + 1;
        deviceEnv["RADPACK_COM" + std::to_string(chosen)] = radio.device().path;
        deviceEnv["RADPACK_COM" + std::to_string(3 - chosen)] = dir.file("no-such-tty");
        start();
        editor()->packOperations = [this](const e2rom&) { return &operations; };
    }

    // A radio that sends the images of `pack` with this version byte and selcall identity.
    void radioSends(const version_A& pack, uchar version, ushort selcall) {
        // imagesOf builds the images with the given selcall, then byte 1 of the first image is
        // overwritten with the version byte that a Receive later puts in the record. The image
        // buffers have a length of their own for the part in use, so just the first firstLength
        // and secondLength bytes are handed to the simulator.
        RadioImages images = imagesOf(pack, selcall);
        images.first[1] = version;
        radiosim::Options o;
        o.role = radiosim::Role::send;
        o.first.assign(images.first.begin(), images.first.begin() + images.firstLength);
        o.second.assign(images.second.begin(), images.second.begin() + images.secondLength);
        o.settleMs = 20;
        radio.serve(o);
    }

    // Receives into the focused record; returns with the transfer's end shown.
    void receive() {
        // On return the transfer dialog is still up and the pack is not saved yet; the next key
        // the test sends lets the command go on. Tests use this gap to change the disk between the
        // transfer and the save.
        ui.command(cmReceive);
        ASSERT_TRUE(shows(kSuccess)) << ui.screenText();
    }

    // The radio has another selcall identity than the record: the question, answered with the
    // key of Yes, No or Find.
    void answerSelcall(char key) {
        ASSERT_TRUE(shows("Receive into this record ?")) << ui.screenText();
        ui.text(std::string(1, key));
    }

    // A directory in the pack file's place: the pack cannot be saved there.
    void blockPack(std::uint32_t serial) {
        // A directory stops the save even when the tests run as root, whom file permissions would
        // not hold back.
        fs::remove(packFile(serial));
        fs::create_directory(packFile(serial));
    }

    // Looks the record up again at each call, so it follows the focus when a command re-sorts the
    // database. A reference kept from before such a command may name another record.
    const _dbase_record& focusedRecord() const { return *db.record(editor()->focused); }

    SimulatedRadio radio;
    version_A_operations operations{radio.clock};
};

// ---------------------------------------------------------------- Customize

TEST_F(PackCommandsTest, CustomizeKeptSavesThePackAndStampsTheRecord) {
    addPacked("Smith", 12, 34);
    start();
    // Read before the editor opens, because keeping the change overwrites this file.
    const auto before = packIn(packFile(12));
    const std::int32_t started = now();
    ui.key(kbF3);
    ASSERT_TRUE(shows("Configuration")) << ui.screenText();
    ui.key(kSpace);  // the first option
    ui.key(kbF9);
    EXPECT_FALSE(shows("Configuration"));
    const auto after = packIn(packFile(12));
    ASSERT_NE(after, nullptr);
    // XOR expects exactly one bit to have changed, whichever way the default pack had it: a set
    // bit must now be clear, a clear one set, and the other options must be as before.
    EXPECT_EQ(after->statics->config, before->statics->config ^ cfg_tx_freq_prog);
    // The unary + makes a plain value of the packed field, since the test macros bind their
    // arguments to references.
    EXPECT_GE(+focusedRecord().modified, started);
    EXPECT_EQ(+focusedRecord().created, kLongAgo);
    EXPECT_EQ(onDisk(), inMemory());
    // Nothing is left to write: the new stamp reached the database file as part of the command.
    EXPECT_EQ(editor()->unsaved, 0);
}

TEST_F(PackCommandsTest, CustomizeDiscardedOrUnchangedLeavesFileAndRecord) {
    addPacked("Smith", 12, 34);
    start();
    const auto bytes = fileBytes(packFile(12));
    const auto records = inMemory();
    {
        // The answer No belongs to the first round alone. The second round leaves with F9 and no
        // change, so no question is expected there.
        MessageScript boxes({cmNo});
        ui.key(kbF3);
        ui.key(kSpace);
        ui.key(kbEsc);
        EXPECT_THAT(boxes.texts(), ElementsAre(" Pack has been changed \n Save changes ? "));
    }
    ui.key(kbF3);
    ui.key(kbF9);  // nothing changed
    EXPECT_FALSE(shows("Configuration"));
    EXPECT_EQ(fileBytes(packFile(12)), bytes);
    // The records are compared with their stamps, so a renewed `modified` would fail here even
    // with the pack file untouched.
    EXPECT_EQ(inMemory(), records);
    EXPECT_EQ(onDisk(), records);
}

TEST_F(PackCommandsTest, ACustomizationLeftWithoutSavingLeavesTheRecordCommandsOn) {
    addPacked("Jones", 7, 1);
    addPacked("Smith", 12, 34);
    start();
    const struct {
        const char* what;
        std::vector<ushort> keys;
        std::vector<ushort> answers;
    } cases[] = {
        {"Esc at once", {kbEsc}, {}},
        {"No to saving", {kSpace, kbEsc}, {cmNo}},
        {"F9 with nothing changed", {kbF6, kbF9}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageScript boxes(c.answers);
        ui.key(kbF3);
        for (ushort key : c.keys)
            ui.key(key);
        ASSERT_FALSE(shows("Configuration")) << ui.screenText();
        for (ushort command : {cmNewRecord, cmEditRecord, cmCopyRecord, cmDeleteRecord})
            EXPECT_TRUE(TView::commandEnabled(command)) << command;
        // F2 opens the New Record dialog straight away, as before the customization.
        ui.key(kbF2);
        EXPECT_TRUE(shows("New Record")) << ui.screenText();
        ui.key(kbEsc);
    }
}

TEST_F(PackCommandsTest, TheEditorsFollowTheTerminalsSize) {
    addPacked("Smith", 12, 34);
    start({132, 43});
    ui.key(kbF3);
    ui.key(kbF6);
    ASSERT_TRUE(shows("═ 1:278 ═")) << ui.screenText();
    const TView* channels = TView::TheTopView;
    EXPECT_EQ(channels->getBounds(), TRect(0, 1, 132, 41));

    // Smaller while the channels are open: the window is within the screen, frame and all.
    ui.resize(90, 28);
    EXPECT_EQ(channels->getBounds(), TRect(0, 1, 90, 26));
    EXPECT_THAT(ui.row(2), HasSubstr(" Channels "));
    EXPECT_EQ(ui.row(2).substr(ui.row(2).size() - 3), "╗");
    EXPECT_THAT(ui.row(26), HasSubstr("╚═══ 1:278 ═"));
    EXPECT_EQ(ui.row(26).substr(ui.row(26).size() - 3), "╝");
    EXPECT_THAT(ui.row(27), HasSubstr("F5 Config"));

    // Larger again while another editor is open: the channels come back at the new size, and
    // so do the labels.
    ui.key(kbF5);
    ASSERT_TRUE(shows("Configuration")) << ui.screenText();
    ui.resize(132, 43);
    ui.key(kbF6);
    EXPECT_EQ(TView::TheTopView, channels);
    EXPECT_EQ(channels->getBounds(), TRect(0, 1, 132, 41));
    EXPECT_THAT(ui.row(41), HasSubstr("╚═══ 1:278 ═"));
    ui.resize(100, 30);
    ui.key(kbF7);
    EXPECT_EQ(TView::TheTopView->getBounds(), TRect(30, 1, 46, 28));
    ui.key(kbF9);
    EXPECT_TRUE(shows("F2 New Pack")) << ui.screenText();
}

TEST_F(PackCommandsTest, CustomizeWhosePackCannotBeSavedGoesBackToTheEditsUnsaved) {
    addPacked("Smith", 12, 34);
    start();
    const auto before = packIn(packFile(12));
    const auto records = inMemory();
    const auto bytes = fileBytes(packFile(12));
    {
        // The disk is full: no backup (the user goes on without one), and no pack.
        MessageScript boxes({cmYes, cmOK});
        ui.key(kbF3);
        ui.key(kSpace);
        const FileSizeLimit full(100);
        ui.key(kbF9);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_THAT(boxes.texts()[0], HasSubstr("Save the changes without a backup ?"));
        EXPECT_THAT(boxes.texts()[1], HasSubstr(packFile(12)));
        EXPECT_THAT(boxes.texts()[1], HasSubstr("File too large"));
        EXPECT_THAT(boxes.texts()[1], HasSubstr("Nothing was saved: back to the editors"));
        EXPECT_EQ(boxes.shown[1].options, mfError | mfOKButton);
    }
    EXPECT_EQ(inMemory(), records);
    EXPECT_EQ(onDisk(), records);
    EXPECT_EQ(fileBytes(packFile(12)), bytes);
    // The edit is still there: once the pack can be written, F9 saves it.
    ASSERT_TRUE(shows("Configuration")) << ui.screenText();
    ui.key(kbF9);
    EXPECT_FALSE(shows("Configuration"));
    EXPECT_EQ(packIn(packFile(12))->statics->config, before->statics->config ^ cfg_tx_freq_prog);
    EXPECT_EQ(onDisk(), inMemory());
}

TEST_F(PackCommandsTest, NoToSavingWithoutABackupGoesBackToTheEditsUnsaved) {
    addPacked("Smith", 12, 34);
    start();
    const auto bytes = fileBytes(packFile(12));
    const auto before = packIn(packFile(12));
    ui.key(kbF3);
    ui.key(kSpace);
    // The backup folder, there when the editors opened, has gone: a file has its name.
    fs::remove_all(dir.file("backup"));
    writeFile(dir.file("backup"), "not a folder");
    {
        MessageScript boxes({cmNo});
        ui.key(kbF9);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_THAT(boxes.texts()[0], HasSubstr("Cannot keep a backup of\n" + packFile(12)));
        EXPECT_THAT(boxes.texts()[0], HasSubstr("No: nothing is saved, back to the editors"));
        EXPECT_EQ(boxes.shown[0].options, mfWarning | mfYesButton | mfNoButton);
    }
    ASSERT_TRUE(shows("Configuration")) << ui.screenText();
    const bool wasOn = (before->statics->config & cfg_tx_freq_prog) != 0;
    EXPECT_TRUE(shows(wasOn ? "[ ] TX FCY programming" : "[X] TX FCY programming"));
    EXPECT_EQ(fileBytes(packFile(12)), bytes);
    // Yes saves without one, and the database's own backup asks for itself.
    MessageScript boxes({cmYes, cmYes});
    ui.key(kbF9);
    EXPECT_FALSE(shows("Configuration"));
    EXPECT_EQ(packIn(packFile(12))->statics->config, before->statics->config ^ cfg_tx_freq_prog);
}

TEST_F(PackCommandsTest, CustomizeGetsTheWholeScreenBelowTheMenuBar) {
    // A stand-in that only notes where it was asked to lay out the editors.
    struct Noting : PackOperations {
        short customize(e2rom&, const TRect& bounds) override {
            seen.push_back(bounds);
            return 0;
        }
        void send(e2rom&, const SerialDevice&, ushort, const TransferRecord&) override {}
        short receive(e2rom&, const SerialDevice&, RadioIdentity&, const TransferRecord&) override {
            return 0;
        }
        short print(e2rom&, const _dbase_record&, PrintOutput&, int) override { return 0; }
        std::vector<TRect> seen;
    } noting;
    addPacked("Smith", 12, 34);
    start();
    ui.resize(100, 40);
    editor()->packOperations = [&](const e2rom&) { return &noting; };
    ui.key(kbF3);
    EXPECT_THAT(noting.seen, ElementsAre(TRect(0, 1, 100, 40)));
}

// ---------------------------------------------------------------- Send

TEST_F(PackCommandsTest, SendProgramsTheRadioOnTheChosenPortWithTheRecordsSelcall) {
    addPacked("Smith", 12, 4321);
    // Differs from the 0 that TearDown leaves, so the port check in `operations` would notice a
    // Send that passed a fixed 0.
    radio_port = 1;
    const auto pack = packIn(packFile(12));
    const auto bytes = fileBytes(packFile(12));
    const auto records = inMemory();
    radio.serve({});
    startWithRadio();
    ui.key(kbAltS);
    ASSERT_TRUE(shows("Send to Radio")) << ui.screenText();
    ui.key(kAnyKey);
    EXPECT_TRUE(shows(kSuccess)) << ui.screenText();
    ui.key(kAnyKey);
    const radiosim::Report report = radio.report();
    EXPECT_EQ(report.outcome, radiosim::Outcome::complete);
    // The expected image is built with the record's selcall, 4321. A Send that took the identity
    // from elsewhere would give another first image.
    const RadioImages sent = asReceived(imagesOf(*pack, 4321));
    EXPECT_EQ(report.first,
              std::vector<uchar>(sent.first.begin(), sent.first.begin() + sent.firstLength));
    EXPECT_EQ(fileBytes(packFile(12)), bytes);
    EXPECT_EQ(inMemory(), records);
}

// ---------------------------------------------------------------- Receive

TEST_F(PackCommandsTest, ReceiveAcceptedSavesThePackAndPutsTheRecordInOrder) {
    addPacked("Smith", 12, 34);
    addPacked("Smith", 13, 100);
    const auto radios = fullSizePack();
    radioSends(*radios, 0x53, 4321);
    startWithRadio();
    ASSERT_STREQ(focusedRecord().client, "Smith");
    ASSERT_EQ(+focusedRecord().serial_no, 12u);
    const std::int32_t started = now();
    receive();
    ui.key(kAnyKey);
    answerSelcall('y');
    // It ends by telling what the radio changed against the pack it replaced, and the record.
    EXPECT_TRUE(shows("Radio Pack received")) << ui.screenText();
    EXPECT_TRUE(shows("against the pack it replaced")) << ui.screenText();
    EXPECT_TRUE(shows("selcall 0034 → 4321")) << ui.screenText();
    EXPECT_TRUE(shows("version byte 0x50 → 0x53")) << ui.screenText();
    ui.key(kbEnter);
    const auto pack = packIn(packFile(12));
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->channels->getCount(), 500);
    EXPECT_EQ(std::memcmp(pack->statics.get(), radios->statics.get(), sizeof *pack->statics), 0);
    // Smith 4321 now sorts after Smith 100, and stays focused.
    ASSERT_EQ(db.getCount(), 2);
    EXPECT_EQ(+db.record(0)->serial_no, 13u);
    const _dbase_record& rec = *db.record(1);
    EXPECT_EQ(editor()->focused, 1);
    EXPECT_EQ(+rec.serial_no, 12u);
    EXPECT_EQ(+rec.selcall_id, 4321);
    EXPECT_EQ(+rec.version, 0x53);
    EXPECT_GE(+rec.modified, started);
    EXPECT_EQ(+rec.created, kLongAgo);
    EXPECT_EQ(onDisk(), inMemory());
}

TEST_F(PackCommandsTest, ReceiveRefusedAbortedOrCutOffChangesNothing) {
    addPacked("Smith", 12, 34);
    const auto bytes = fileBytes(packFile(12));
    const auto records = inMemory();
    auto radios = fullSizePack();
    RadioImages images = imagesOf(*radios, 4321);
    images.first[0] ^= 0xFF;  // a checksum that does not match
    radiosim::Options o;
    o.role = radiosim::Role::send;
    o.first.assign(images.first.begin(), images.first.begin() + images.firstLength);
    o.second.assign(images.second.begin(), images.second.begin() + images.secondLength);
    o.settleMs = 20;
    radio.serve(o);
    startWithRadio();
    {
        MessageScript boxes({cmNo});
        receive();
        ui.key(kAnyKey);
        EXPECT_THAT(boxes.texts(), ElementsAre(HasSubstr("Checksum incorrect")));
    }
    radio.report();
    // A second try, stopped by the user while it waits for the radio.
    ui.breakKey();
    ui.command(cmReceive);
    EXPECT_TRUE(shows(kAborted)) << ui.screenText();
    ui.key(kAnyKey);
    ui.key(kAnyKey);
    // A third, whose adapter is pulled out part-way: it ends at once, and says so.
    o.faults.closeAt = 3;
    images.first[0] ^= 0xFF;  // good data this time
    o.first.assign(images.first.begin(), images.first.begin() + images.firstLength);
    radio.serve(o);
    ui.command(cmReceive);
    EXPECT_TRUE(shows(kRemoved)) << ui.screenText();
    ui.key(kAnyKey);
    EXPECT_EQ(radio.report().outcome, radiosim::Outcome::lineClosed);
    EXPECT_EQ(fileBytes(packFile(12)), bytes);
    EXPECT_EQ(inMemory(), records);
    EXPECT_EQ(onDisk(), records);
}

TEST_F(PackCommandsTest, ReceiveWhosePackCannotBeSavedLeavesTheRecord) {
    addPacked("Smith", 12, 34);
    addPacked("Smith", 13, 100);
    const auto records = inMemory();
    radioSends(*fullSizePack(), 0x53, 4321);
    startWithRadio();
    MessageScript boxes({cmOK, cmOK});
    receive();
    blockPack(12);
    ui.key(kAnyKey);  // the file that changed meanwhile is found before the selcall is asked
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_THAT(boxes.texts()[0], HasSubstr(packFile(12)));
    // What the radio sent is kept all the same.
    EXPECT_THAT(boxes.texts()[1],
                HasSubstr("The Radio Pack received was not taken\nIt is kept as"));
    const std::vector<BackupEntry> kept = list_backups(packFile(12));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].tag, "received");
    EXPECT_EQ(packIn(kept[0].path)->channels->getCount(), 500);
    EXPECT_EQ(inMemory(), records);
    EXPECT_EQ(onDisk(), records);
    EXPECT_EQ(editor()->focused, 0);
}

TEST_F(PackCommandsTest, ReceiveThatWouldRepeatANameAndSelcallAsks) {
    addPacked("Smith", 12, 34);
    addPacked("Smith", 13, 100);
    const auto bytes = fileBytes(packFile(12));
    const auto records = inMemory();
    const char* const exists = " Record already exists !\nEdit record again ?";

    // No: the record and its pack stay as they were, and the radio's pack is kept in the
    // backup folder, named as received.
    radioSends(*fullSizePack(), 0x53, 100);
    startWithRadio();
    receive();
    ui.key(kAnyKey);
    answerSelcall('y');
    ASSERT_TRUE(shows(" Record already exists !")) << ui.screenText();
    ui.text("n");
    ASSERT_TRUE(shows("The Radio Pack received was not taken")) << ui.screenText();
    const std::vector<BackupEntry> kept = list_backups(packFile(12));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(kept[0].path, ::testing::EndsWith("-received.E2M"));
    EXPECT_TRUE(shows("The record and its pack stay as they were"));
    EXPECT_EQ(packIn(kept[0].path)->channels->getCount(), 500);
    // Behind the box the list already holds both records as they are.
    EXPECT_THAT(ui.row(3), HasSubstr("Smith                          │     12 │"));
    EXPECT_THAT(ui.row(4), HasSubstr("Smith                          │     13 │"));
    ui.key(kbEnter);
    radio.report();
    EXPECT_EQ(fileBytes(packFile(12)), bytes);
    EXPECT_EQ(inMemory(), records);
    EXPECT_EQ(onDisk(), records);
    // Both records are in the list again, and F2 works at once.
    EXPECT_THAT(ui.row(3), HasSubstr("Smith                          │     12 │"));
    EXPECT_THAT(ui.row(4), HasSubstr("Smith                          │     13 │"));
    EXPECT_THAT(ui.row(23), HasSubstr("═ 1:2 ═"));
    ui.key(kbF2);
    EXPECT_TRUE(shows("New Record")) << ui.screenText();
    ui.key(kbEsc);

    // Yes: the record is edited again, showing the radio's selcall identity.
    radioSends(*fullSizePack(), 0x53, 100);
    MessageScript boxes({cmYes});
    receive();
    ui.key(kAnyKey);
    answerSelcall('y');
    EXPECT_THAT(boxes.texts(), ElementsAre(exists));
    ASSERT_TRUE(shows("Edit Record")) << ui.screenText();
    EXPECT_TRUE(shows("100"));
    ui.text("Smith B");
    ui.key(kbEnter);
    EXPECT_FALSE(shows("Edit Record"));
    ASSERT_EQ(db.getCount(), 2);
    const _dbase_record& rec = focusedRecord();
    EXPECT_STREQ(rec.client, "Smith B");
    EXPECT_EQ(+rec.serial_no, 12u);
    EXPECT_EQ(+rec.selcall_id, 100);
    EXPECT_EQ(+rec.version, 0x53);
    EXPECT_EQ(packIn(packFile(12))->channels->getCount(), 500);
    EXPECT_EQ(onDisk(), inMemory());
}

TEST_F(PackCommandsTest, ARadioWithAnotherSelcallIsNotReceivedWithoutAsking) {
    addPacked("Coastal Patrol", 12, 2);
    addPacked("Harbour Master", 13, 1);
    const auto bytes = fileBytes(packFile(12));
    const auto records = inMemory();
    radioSends(*fullSizePack(), 0x53, 1);
    startWithRadio();
    ASSERT_STREQ(focusedRecord().client, "Coastal Patrol");
    {
        MessageScript boxes({cmOK});
        receive();
        ui.key(kAnyKey);
        ASSERT_TRUE(shows(" This radio has selcall 0001")) << ui.screenText();
        EXPECT_TRUE(shows("the record of Coastal Patrol has 0002"));
        EXPECT_TRUE(shows("Receive into this record ?"));
        ui.key(kbEnter);  // No, the answer Enter gives
        // The radio's pack is kept in the backup folder as a received backup of the record.
        const std::vector<BackupEntry> kept = list_backups(packFile(12));
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_THAT(kept[0].path, ::testing::EndsWith("-received.E2M"));
        EXPECT_EQ(packIn(kept[0].path)->channels->getCount(), 500);
        EXPECT_THAT(boxes.texts(),
                    ElementsAre("The Radio Pack received was not taken\nIt is kept as\n" +
                                kept[0].path + "\nThe record and its pack stay as they were"));
    }
    radio.report();
    EXPECT_EQ(fileBytes(packFile(12)), bytes);
    EXPECT_EQ(inMemory(), records);
    EXPECT_EQ(onDisk(), records);
    EXPECT_STREQ(focusedRecord().client, "Coastal Patrol");
}

TEST_F(PackCommandsTest, FindOnTheSelcallQuestionReceivesIntoTheRecordWithTheRadiosSelcall) {
    addPacked("Coastal Patrol", 12, 2);
    addPacked("Harbour Master", 13, 1);
    const auto coastal = fileBytes(packFile(12));
    radioSends(*fullSizePack(), 0x53, 1);
    startWithRadio();
    receive();
    ui.key(kAnyKey);
    answerSelcall('f');
    ASSERT_TRUE(shows("1 record has selcall 0001")) << ui.screenText();
    ui.key(kbEnter);
    ASSERT_TRUE(shows("Radio Pack received")) << ui.screenText();
    ui.key(kbEnter);
    EXPECT_STREQ(focusedRecord().client, "Harbour Master");
    EXPECT_EQ(+focusedRecord().version, 0x53);
    EXPECT_EQ(packIn(packFile(13))->channels->getCount(), 500);
    EXPECT_EQ(fileBytes(packFile(12)), coastal);
    EXPECT_EQ(+db.record(0)->version, defaultRadioVersion);
    EXPECT_EQ(onDisk(), inMemory());
}

TEST_F(PackCommandsTest, FindWithoutARecordOfThatSelcallAsksAgain) {
    addPacked("Coastal Patrol", 12, 2);
    const auto records = inMemory();
    radioSends(*fullSizePack(), 0x53, 9);
    startWithRadio();
    MessageScript boxes({cmOK, cmOK});
    receive();
    ui.key(kAnyKey);
    answerSelcall('f');
    EXPECT_THAT(boxes.texts(), ElementsAre("No record has selcall 0009"));
    answerSelcall('n');
    EXPECT_THAT(boxes.texts().back(), HasSubstr("was not taken"));
    EXPECT_EQ(list_backups(packFile(12)).size(), 1u);
    EXPECT_EQ(inMemory(), records);
}

TEST_F(PackCommandsTest, ARecordWithoutASelcallTakesTheRadiosWithoutAsking) {
    addPacked("Coastal Patrol", 12, 0);
    radioSends(*fullSizePack(), 0x53, 7);
    startWithRadio();
    receive();
    ui.key(kAnyKey);
    ASSERT_TRUE(shows("Radio Pack received")) << ui.screenText();
    ui.key(kbEnter);
    EXPECT_EQ(+focusedRecord().selcall_id, 7);
}

// ---------------------------------------------------------------- a pack that does not load

TEST_F(PackCommandsTest, APackFileGoneIsOfferedFromADefaultPackAndCancelLeavesAllAsItWas) {
    addPacked("Smith", 12, 34);
    startWithRadio();
    fs::remove(packFile(12));
    const auto records = inMemory();
    for (ushort command : {cmCustomize, cmSend, cmReceive, cmPrint}) {
        SCOPED_TRACE(command);
        MessageScript boxes;
        ui.command(command);
        ASSERT_TRUE(shows("Missing Radio Pack")) << ui.screenText();
        EXPECT_TRUE(shows("V100012.E2M"));
        ui.key(kbEsc);
        EXPECT_THAT(boxes.shown, IsEmpty());
        EXPECT_FALSE(shows("Configuration"));
        EXPECT_FALSE(shows("Printer File"));
    }
    EXPECT_FALSE(fs::exists(packFile(12)));
    EXPECT_EQ(inMemory(), records);
    EXPECT_THAT(app->unhandled, IsEmpty());

    // Create: the default pack chosen becomes the record's pack, and the command goes on.
    ui.command(cmCustomize);
    ui.key(kbDown);  // ITU Marine
    ui.key(kbEnter);
    ASSERT_TRUE(shows("Configuration")) << ui.screenText();
    ui.key(kbEsc);
    EXPECT_FALSE(shows("Configuration")) << ui.screenText();
    ASSERT_TRUE(fs::exists(packFile(12)));
    ASSERT_TRUE(create_eprom(dir.file("itu.pack").c_str(), '1', 1).ok());
    EXPECT_EQ(fileBytes(packFile(12)), fileBytes(dir.file("itu.pack")));
    EXPECT_GT(+focusedRecord().modified, kLongAgo);
    EXPECT_EQ(onDisk(), inMemory());
}

}  // namespace
