// Pack files: the stored form of a new pack, loading and its refusals, saving, and creating
// a client's pack file new or from a default pack.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/decider.h"
#include "core/progress.h"
#include "pack/pack_diff.h"
#include "pack/pack_file.h"
#include "pack/received_pack.h"
#include "pack/version_a.h"
#include "pack_bytes.h"
#include "stream/backup.h"
#include "stream/backup_index.h"
#include "stream/file_helpers.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a temporary directory of its own, so the same file names can be used
// throughout without tests meeting each other's files.
class PackFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, which is why it gets a writable string
        // and not a literal.
        std::string templ = (fs::temp_directory_path() / "packfileXXXXXX").string();
        // A failure here makes GoogleTest skip the test body. dir is set only after success, so
        // TearDown then has an empty path and removes nothing.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // A file that cannot be opened gives no bytes, so a comparison with the expected contents
    // fails instead of crashing.
    Bytes contents(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(f)), {});
    }
    // Replaces a file of the same name completely. The stream closes on return, so the bytes are
    // in the file before the code under test opens it.
    void put(const std::string& name, const Bytes& bytes) const {
        std::ofstream f(path(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir;
};

// The two settings blocks are stored without a frame or a name, just as they lie in memory.
// NewPackReadsBackWithItsDefaults relies on this when it compares them with the loaded blocks.
const Bytes kLocks = hexBytes("00 00 00 00 18 00 07 00 02 00");
const Bytes kStatics = hexBytes("13 00 00 00 00 00 01 00 01 00 00 00 04 00 04 00 06 00 03 00");

// Builds a stored label list: the opening bytes, the name, then 16-bit words with the low byte
// first, of which the first is the count and the second the capacity, then the texts and the
// closing byte.
Bytes labelFrame(std::initializer_list<std::string> labels, std::uint8_t capacity = 10) {
    Bytes out = cat({hexBytes("02 5B"), str("VALabel_list")});
    // The count is written as one byte with a fixed zero after it, so this helper serves lists of
    // up to 255 labels.
    const auto n = static_cast<std::uint8_t>(labels.size());
    out = cat({out, Bytes{n, 0, capacity, 0, 10, 0}});
    for (const std::string& l : labels)
        out = cat({out, str(l)});
    return cat({out, hexBytes("5D")});
}
// Channel and band lists carry one more zero word before the closing byte, which the label list
// does not have.
const Bytes kNoChannels =
    cat({hexBytes("02 5B"), str("VAChan_List"), hexBytes("00 00 0A 00 0A 00 00 00 5D")});
// Holds the single band that NewPackReadsBackWithItsDefaults reads back as 1600000 to 26000000 Hz.
const Bytes kOneBand = cat({hexBytes("02 5B"), str("VATXBands_List"),
                            hexBytes("01 00 0C 00 0C 00 00 6A 18 00 80 BA 8C 01 00 00 5D")});

// A pack's frame around the given list frames, with the default blocks; a pack file is that
// frame between its two marks.
Bytes packFrame(const Bytes& labels, const Bytes& channels, const Bytes& bands) {
    // The order of the parts is fixed: labels, channels, bands, then locks and statics. The
    // refusal cases put a wrong frame into one of the three list places.
    return cat({hexBytes("02 5B"), str("version_1"), hexBytes("31 00"), labels, channels, bands,
                kLocks, kStatics, hexBytes("5D")});
}
Bytes packFile(const Bytes& labels, const Bytes& channels, const Bytes& bands) {
    // The same mark stands at both ends. The first tells a pack file from other files, the last
    // shows that the file was not cut off right after the pack.
    return cat({hexBytes("78 56"), packFrame(labels, channels, bands), hexBytes("78 56")});
}
// The base that many tests compare with, cut or patch. It is built at program start from the
// constants above, in the order they are defined, so it must stay below them.
const Bytes kNewPackFile = packFile(labelFrame({" No Label"}), kNoChannels, kOneBand);

TEST_F(PackFiles, NewPackIsStoredByteForByte) {
    version_A pack;
    const PackFileResult saved = save_e2rom_file(path("A.E2M").c_str(), &pack);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(pack_file_message(saved), "");
    // Comparing bytes pins the stored form itself: a change of layout fails here even if loading
    // and saving still agree with each other.
    EXPECT_EQ(contents("A.E2M"), kNewPackFile);
}

TEST_F(PackFiles, NewPackReadsBackWithItsDefaults) {
    put("A.E2M", kNewPackFile);
    const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    EXPECT_EQ(loaded.status, PackFileStatus::ok);
    // The pointer is borrowed from loaded. The cast also gives null when nothing was loaded, so
    // the check below covers a refused file and a pack of another kind.
    auto* pack = dynamic_cast<version_A*>(loaded.pack.get());
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->valid(), 1);
    EXPECT_EQ(pack->changed, 0);
    EXPECT_EQ(pack->version, '1');
    // Entry 0, the text for no label, is part of the list, so a pack without labels of its own
    // still counts 1.
    ASSERT_EQ(pack->labels->getCount(), 1);
    EXPECT_STREQ(pack->labels->label(0)->text, " No Label");
    EXPECT_EQ(pack->channels->getCount(), 0);
    ASSERT_EQ(pack->txbands->getCount(), 1);
    EXPECT_EQ(pack->txbands->band(0)->low, 1600000u);
    EXPECT_EQ(pack->txbands->band(0)->high, 26000000u);
    // The block's raw memory is compared, so this holds only while the struct keeps exactly the
    // ten stored bytes. The same goes for the 20 bytes of statics below.
    EXPECT_EQ(Bytes(reinterpret_cast<std::uint8_t*>(pack->locks.get()),
                    reinterpret_cast<std::uint8_t*>(pack->locks.get()) + 10),
              kLocks);
    EXPECT_EQ(Bytes(reinterpret_cast<std::uint8_t*>(pack->statics.get()),
                    reinterpret_cast<std::uint8_t*>(pack->statics.get()) + 20),
              kStatics);
}

TEST_F(PackFiles, SavingClearsTheListFlagsAndReadingStartsUnchanged) {
    version_A pack;
    // The flags are set by hand so that the test can tell what the save clears.
    pack.labels->changed = pack.channels->changed = pack.txbands->changed = 1;
    pack.changed = 1;
    ASSERT_TRUE(save_e2rom_file(path("A.E2M").c_str(), &pack).ok());
    // The save clears the flags of the three lists but leaves the pack's own. Code that goes on
    // using a saved pack cannot take pack.changed as a sign of unsaved edits.
    EXPECT_EQ(pack.labels->changed + pack.channels->changed + pack.txbands->changed, 0);
    EXPECT_EQ(pack.changed, 1);  // the caller destroys the pack right after
    const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    ASSERT_NE(loaded.pack, nullptr);
    EXPECT_EQ(loaded.pack->changed, 0);
}

TEST_F(PackFiles, ProgressTextIsHiddenAfterwards) {
    version_A pack;
    save_e2rom_file(path("A.E2M").c_str(), &pack);
    EXPECT_STREQ(infoText, "");
    load_e2rom_file(path("A.E2M").c_str());
    EXPECT_STREQ(infoText, "");
    // A load that fails at the open must hide its text too, not only one that runs to its end.
    load_e2rom_file(path("NONE.E2M").c_str());
    EXPECT_STREQ(infoText, "");
}

// One bad file and the full answer expected for it: the status and the lines of the message.
struct Refusal {
    const char* name;
    Bytes file;
    PackFileStatus status;
    const char* message;
    const char* reason;  // the line after the file name; empty for none
};

// The fixture comes from PackFiles and the parameter from WithParamInterface. TestWithParam would
// bring in a second ::testing::Test base.
class RefusedPackFiles : public PackFiles, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedPackFiles, ReportedAndNothingKept) {
    put("A.E2M", GetParam().file);
    const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    EXPECT_EQ(loaded.pack, nullptr);
    EXPECT_EQ(loaded.status, GetParam().status);
    const std::string reason = GetParam().reason;
    // Each line of a message begins with the character \x03: first the message, then the path,
    // then the reason if there is one.
    EXPECT_EQ(pack_file_message(loaded), std::string("\x03") + GetParam().message + "\n\x03" +
                                             path("A.E2M") +
                                             (reason.empty() ? "" : "\n\x03" + reason));
}

// n counts entry 0 as well, so 100 entries are 99 labels. The stored capacity stays 10 whatever n
// is, and ListsAtTheirLimitsAreAccepted shows that such a file still loads.
Bytes manyLabels(int n) {
    Bytes out = cat({hexBytes("02 5B"), str("VALabel_list"),
                     Bytes{static_cast<std::uint8_t>(n), 0, 10, 0, 10, 0}});
    for (int i = 0; i < n; ++i)
        out = cat({out, str("L" + std::to_string(i))});
    return cat({out, hexBytes("5D")});
}

// The count needs both bytes here: 501 is stored as F5 01, low byte first. The stored capacity is
// 0, which must not stop the load.
Bytes manyChannels(int n) {
    Bytes out =
        cat({hexBytes("02 5B"), str("VAChan_List"),
             Bytes{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0, 0, 10, 0}});
    for (int i = 1; i <= n; ++i) {
        // A receive-only channel without a label. Its bytes are copied straight from memory, which
        // matches the file only while the struct has the stored layout with no padding.
        _vachan_record rec{static_cast<short>(i), 4125000, 0, 0, 1, 0, 0, 1};
        const auto* p = reinterpret_cast<const std::uint8_t*>(&rec);
        out.insert(out.end(), p, p + sizeof rec);
    }
    return cat({out, hexBytes("00 00 5D")});
}

Bytes manyBands(int n) {
    Bytes out = cat({hexBytes("02 5B"), str("VATXBands_List"),
                     Bytes{static_cast<std::uint8_t>(n), 0, 12, 0, 12, 0}});
    for (int i = 0; i < n; ++i) {
        // Bands 50 kHz wide at steps of 100 kHz, so none overlap: 2000 to 2050 kHz, then 2100 to
        // 2150 kHz.
        vatxband_record_ band{2000000u + 100000u * i, 2000000u + 100000u * i + 50000u};
        const auto* p = reinterpret_cast<const std::uint8_t*>(&band);
        out.insert(out.end(), p, p + sizeof band);
    }
    return cat({out, hexBytes("00 00 5D")});
}

// Works on a copy, so the shared constant stays whole. n must not exceed the size, or the unsigned
// subtraction wraps round to a huge length.
Bytes withoutLast(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

// A bad or missing first word is an invalid format; whatever is wrong after it is a read error
// with a reason. Cutting 20 bytes takes the mark, the closing byte and 17 of the 20 bytes of
// statics, so the file ends inside the pack. UnknownPackKind skips 4 bytes for the mark and the
// frame's opening, and 10 for the stored name, then puts another name in their place. 101 labels
// is one too many because entry 0 is counted in.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPackFiles,
    ::testing::Values(
        Refusal{"OtherFirstWord",
                cat({hexBytes("34 12"), Bytes(kNewPackFile.begin() + 2, kNewPackFile.end())}),
                PackFileStatus::invalidFormat, "Invalid Radio Pack format", ""},
        Refusal{"EmptyFile",
                {},
                PackFileStatus::invalidFormat,
                "Invalid Radio Pack format",
                "the file ends too soon"},
        Refusal{"CutShortAfterThePack", withoutLast(kNewPackFile, 2), PackFileStatus::readError,
                "Reading Radio Pack", "the file ends too soon"},
        Refusal{"CutShortInsideThePack", withoutLast(kNewPackFile, 20), PackFileStatus::readError,
                "Reading Radio Pack", "the file ends too soon"},
        Refusal{"OtherTrailingWord", cat({withoutLast(kNewPackFile, 2), hexBytes("34 12")}),
                PackFileStatus::readError, "Reading Radio Pack", "the closing mark is missing"},
        Refusal{"NoPack", hexBytes("78 56 00 78 56"), PackFileStatus::readError,
                "Reading Radio Pack", "it holds no pack"},
        Refusal{"NullLabelList", packFile(hexBytes("00"), kNoChannels, kOneBand),
                PackFileStatus::readError, "Reading Radio Pack", "a list of the pack is missing"},
        Refusal{"NullChannelList", packFile(labelFrame({" No Label"}), hexBytes("00"), kOneBand),
                PackFileStatus::readError, "Reading Radio Pack", "a list of the pack is missing"},
        Refusal{"NullBandList", packFile(labelFrame({" No Label"}), kNoChannels, hexBytes("00")),
                PackFileStatus::readError, "Reading Radio Pack", "a list of the pack is missing"},
        Refusal{"ChannelsWhereLabelsBelong", packFile(kNoChannels, kNoChannels, kOneBand),
                PackFileStatus::readError, "Reading Radio Pack",
                "an object of another kind where a list or pack belongs"},
        Refusal{"LabelEntryZeroMissing", packFile(labelFrame({}), kNoChannels, kOneBand),
                PackFileStatus::readError, "Reading Radio Pack", "the label list is empty"},
        Refusal{"HundredAndOneLabels", packFile(manyLabels(101), kNoChannels, kOneBand),
                PackFileStatus::readError, "Reading Radio Pack", "more than 99 labels"},
        Refusal{"FiveHundredAndOneChannels",
                packFile(labelFrame({" No Label"}), manyChannels(501), kOneBand),
                PackFileStatus::readError, "Reading Radio Pack", "more than 500 channels"},
        Refusal{"ThirteenBands", packFile(labelFrame({" No Label"}), kNoChannels, manyBands(13)),
                PackFileStatus::readError, "Reading Radio Pack", "more than 12 transmit bands"},
        Refusal{"LabelOfThirteenCharacters",
                packFile(labelFrame({" No Label", "ABCDEFGHIJKLM"}), kNoChannels, kOneBand),
                PackFileStatus::readError, "Reading Radio Pack", "a text longer than its field"},
        Refusal{"TopObjectNotAPack", cat({hexBytes("78 56"), kNoChannels, hexBytes("78 56")}),
                PackFileStatus::readError, "Reading Radio Pack",
                "an object of another kind where a list or pack belongs"},
        // A pack in the place of the channel list, referring back to the outer pack's labels:
        // discarding it must not take the outer pack's list with it.
        Refusal{"UnknownPackKind",
                cat({hexBytes("78 56 02 5B"), str("version_9"),
                     Bytes(kNewPackFile.begin() + 4 + 10, kNewPackFile.end())}),
                PackFileStatus::readError, "Reading Radio Pack",
                "unknown kind of object \"version_9\""},
        Refusal{"InnerPackSharingTheLabelList",
                packFile(labelFrame({" No Label"}),
                         packFrame(hexBytes("01 01 00"), kNoChannels, kOneBand), kOneBand),
                PackFileStatus::readError, "Reading Radio Pack",
                "one object stored in two places"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(PackFiles, ListsAtTheirLimitsAreAccepted) {
    // Each list is exactly one item shorter than in its refusal case, so the two tests together
    // fix the limits.
    put("A.E2M", packFile(manyLabels(100), manyChannels(500), manyBands(12)));
    const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    auto* pack = dynamic_cast<version_A*>(loaded.pack.get());
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->labels->getCount(), 100);
    EXPECT_EQ(pack->channels->getCount(), 500);
    EXPECT_EQ(pack->txbands->getCount(), 12);
}

// A pack with every list full and every field at the edges of what its type holds: 99 labels
// of 12 characters (the field; the editor takes 10) besides entry 0, 500 channels, 12 bands,
// every bit of the blocks set.
std::unique_ptr<version_A> packAtItsLimits() {
    auto pack = std::make_unique<version_A>();
    // Starts at 1 because a new pack already holds entry 0.
    for (int i = 1; i <= VA_MAX_LABELS; ++i) {
        const std::string digits = std::to_string(i);
        // Twelve characters: one byte from the edge of the range, ten digits padded with zeros,
        // and a tilde. For i = 12 that is \xFF, eight zeros, 12 and ~.
        const std::string text =
            (i % 2 ? "\x01" : "\xFF") + std::string(10 - digits.size(), '0') + digits + "~";
        // append returns the position of the new label. It must equal i, since channels refer to
        // labels by position.
        EXPECT_EQ(pack->labels->append(text.c_str()), i);
    }
    for (int i = 0; i < VA_MAX_CHANNELS; ++i) {
        auto c = std::make_unique<_vachan_record>();
        // The first channel has the lowest number a short can hold. From the second on the numbers
        // rise by one, reaching va_channel_max - 1 at i = 499.
        c->number = static_cast<short>(i == 0 ? -32768 : va_channel_max - VA_MAX_CHANNELS + i);
        c->rx_freq = i % 2 ? 0xFFFFFFFFu : va_rx_freq_min;
        // Every third channel transmits at the top frequency; the others are receive only.
        c->tx_freq = i % 3 ? 0 : va_freq_max;
        // Runs through 0 to 99 again and again, so every label position is used, and no label as
        // well.
        c->label = static_cast<short>(i % (VA_MAX_LABELS + 1));
        // Such values would fail the pack check, which takes modes 0 to 2 only. Saving and loading
        // must carry them unchanged all the same.
        c->mode = c->alarm = c->type = static_cast<short>(i % 2 ? -1 : 32767);
        c->options = 0xFFFF;
        // The list takes over the record and puts it at the given position; a false result would
        // mean that it was refused.
        EXPECT_TRUE(pack->channels->atInsert(i, std::move(c)));
    }
    // Frees the default band, so that the loop below ends with exactly the full number of bands.
    pack->txbands->freeAll();
    for (int i = 0; i < VA_MAX_BANDS; ++i)
        EXPECT_TRUE(pack->txbands->atInsert(
            i, std::make_unique<vatxband_record_>(vatxband_record_{
                   static_cast<ulong32>(i == 0 ? 0 : va_band_min + i), 0xFFFFFFFFu - i})));
    // Sets every bit of both blocks, including those that no named setting uses. The size is taken
    // from the object, not from the pointer to it.
    std::memset(pack->locks.get(), 0xFF, sizeof *pack->locks);
    std::memset(pack->statics.get(), 0xFF, sizeof *pack->statics);
    return pack;
}

TEST_F(PackFiles, EveryFieldAtItsLimitSavesAndReadsBackTheSame) {
    const auto pack = packAtItsLimits();
    ASSERT_TRUE(save_e2rom_file(path("A.E2M").c_str(), pack.get()).ok());
    const Bytes first = contents("A.E2M");
    const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    ASSERT_TRUE(loaded.ok()) << loaded.reason;
    // An unchecked cast, which is right only because the file was written from a version_A a few
    // lines above.
    auto& back = static_cast<version_A&>(*loaded.pack);
    // compare_packs sees only the fields it looks at, so the raw comparisons below check every
    // byte of the blocks and channels too.
    EXPECT_TRUE(compare_packs(*pack, back).empty());
    EXPECT_EQ(back.labels->getCount(), VA_MAX_LABELS + 1);
    // The literal is in two parts because a hex escape takes in every hex digit that follows;
    // written as one, the zeros would become part of the character's number.
    EXPECT_STREQ(back.labels->label(1)->text,
                 "\x01"
                 "0000000001~");
    EXPECT_EQ(std::memcmp(back.locks.get(), pack->locks.get(), sizeof *pack->locks), 0);
    EXPECT_EQ(std::memcmp(back.statics.get(), pack->statics.get(), sizeof *pack->statics), 0);
    // Stops at the first channel that differs instead of reporting up to 500 of them.
    for (ccIndex i = 0; i < VA_MAX_CHANNELS; ++i)
        ASSERT_EQ(std::memcmp(back.channels->channel(i), pack->channels->channel(i), 20), 0) << i;
    // Saving what was loaded must give the same file again, so nothing is lost or added on the way
    // through.
    ASSERT_TRUE(save_e2rom_file(path("B.E2M").c_str(), &back).ok());
    EXPECT_EQ(contents("B.E2M"), first);
}

TEST_F(PackFiles, ALoadedPackIsSavedOverTheFileItCameFromAndNoOther) {
    ASSERT_TRUE(create_eprom(path("A.E2M").c_str(), '1', 0).ok());
    // Besides the pack, the load gives the identity of the file it read, which later tells whether
    // the file is still the same one.
    PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
    ASSERT_TRUE(loaded.ok());
    auto& pack = static_cast<version_A&>(*loaded.pack);
    pack.statics->scan_rate = 8;
    EXPECT_TRUE(check_unchanged(path("A.E2M").c_str(), loaded.identity).ok());
    // With an identity given, the save goes ahead only if the file still matches it. The save
    // cannot update that identity, since it also accepts a const one, so a new one is read from
    // the file below before the next check.
    ASSERT_TRUE(save_e2rom_file(path("A.E2M").c_str(), &pack, &loaded.identity).ok());

    // Rewritten by another program since: refused before anything is kept or written, and by
    // the save itself, the other program's file left as it is.
    const FileIdentity ours = file_identity(path("A.E2M"));
    // Stands in for the other program: the same path now holds other contents than ours describes.
    put("A.E2M", kNewPackFile);
    pack.statics->scan_rate = 7;
    const PackFileResult refused = check_unchanged(path("A.E2M").c_str(), ours);
    EXPECT_EQ(refused.status, PackFileStatus::changed);
    EXPECT_EQ(plainMessageText(pack_file_message(refused)),
              "Radio Pack not saved\n" + path("A.E2M") + "\nwas changed by another program");
    // The save checks again for itself, because the file may change between an earlier check and
    // the write.
    EXPECT_EQ(save_e2rom_file(path("A.E2M").c_str(), &pack, &ours).status, PackFileStatus::changed);
    EXPECT_EQ(contents("A.E2M"), kNewPackFile);

    // The edits are kept as the record's newest backup, as private as the pack was.
    const BackupResult kept =
        keep_unsaved_pack(path("A.E2M"), pack, BackupOrigin{}, 0600, 1798092930);
    ASSERT_EQ(kept.status, BackupStatus::ok) << kept.reason;
    // A backup is an ordinary pack file and loads through the same function.
    const PackLoadResult back = load_e2rom_file(kept.backup.c_str());
    ASSERT_TRUE(back.ok());
    // 7 is the edit that was refused; 8 would mean that the backup had been taken from the earlier
    // save.
    EXPECT_EQ(static_cast<version_A&>(*back.pack).statics->scan_rate, 7);
    struct stat st;
    ASSERT_EQ(stat(kept.backup.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be those passed to
    // keep_unsaved_pack.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The list begins with the newest backup.
    EXPECT_EQ(list_backups(path("A.E2M")).front().path, kept.backup);
    EXPECT_EQ(plainMessageText(unsaved_pack_message(pack_file_message(refused), kept)),
              "Radio Pack not saved\n" + path("A.E2M") +
                  "\nwas changed by another program\nYour changes are kept in\n" + kept.backup);
}

TEST_F(PackFiles, EveryCutShortFileIsRefused) {
    // Tries every length from nothing to one byte short of the whole file, so a cut at any field
    // boundary is covered, not only the two in the refusal table.
    for (std::size_t n = 0; n < kNewPackFile.size(); ++n) {
        put("A.E2M", Bytes(kNewPackFile.begin(), kNewPackFile.begin() + n));
        const PackLoadResult loaded = load_e2rom_file(path("A.E2M").c_str());
        EXPECT_EQ(loaded.pack, nullptr) << n << " bytes";
        EXPECT_FALSE(loaded.ok()) << n << " bytes";
    }
}

// What stands in the way is said on a line of its own, after the system's own two lines.
TEST_F(PackFiles, MissingFileOrSpecialFileCannotBeOpened) {
    fs::create_directory(path("DIR.E2M"));
    // Nobody opens the other end of this FIFO. A plain blocking open would wait for one, so a
    // loader that does not look at the kind of file first would hang here.
    mkfifo(path("FIFO.E2M").c_str(), 0600);
    const std::pair<const char*, const char*> cases[] = {
        {"NONE.E2M", "No such file or directory"},
        {"DIR.E2M", "is a directory"},
        {"FIFO.E2M", "is a FIFO, not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        const PackLoadResult loaded = load_e2rom_file(path(name).c_str());
        EXPECT_EQ(loaded.pack, nullptr);
        EXPECT_EQ(loaded.status, PackFileStatus::cannotOpen);
        // plainMessageText gives the same lines without the leading \x03.
        EXPECT_EQ(plainMessageText(pack_file_message(loaded)),
                  "Unable to open Radio Pack\n" + path(name) + "\n" + reason);
    }
}

TEST_F(PackFiles, FileThatCannotBeCreatedSaysWhy) {
    fs::create_directory(path("DIR.E2M"));
    mkfifo(path("FIFO.E2M").c_str(), 0600);
    const std::pair<const char*, const char*> cases[] = {
        {"no-such-dir/A.E2M", "No such file or directory"},
        {"DIR.E2M", "is a directory"},
        {"FIFO.E2M", "is a FIFO, not a regular file"},
    };
    // A complete pack, so that what stands at the path is the only reason for a refusal.
    version_A pack;
    for (const auto& [name, reason] : cases) {
        const PackFileResult saved = save_e2rom_file(path(name).c_str(), &pack);
        EXPECT_EQ(saved.status, PackFileStatus::cannotCreate);
        EXPECT_EQ(pack_file_message(saved),
                  "\x03Unable to create Radio Pack\n\x03" + path(name) + "\n\x03" + reason);
    }
    // The refused save must leave the FIFO in place and not put a regular file over it.
    EXPECT_TRUE(fs::is_fifo(path("FIFO.E2M")));
}

TEST_F(PackFiles, AWriteThatFailsPartWaySaysWhy) {
    put("A.E2M", kNewPackFile);
    version_A pack;
    // The label texts alone come to 140 characters, 10 of two and 40 of three, so the pack cannot
    // fit in the 100 bytes allowed below.
    for (int i = 0; i < 50; ++i)
        pack.labels->append(("L" + std::to_string(i)).c_str());
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is ignored
    // the write fails with an error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const PackFileResult result = save_e2rom_file(path("A.E2M").c_str(), &pack);
    // The limit holds for the whole process, so it is lifted before anything else, such as a
    // report of the test itself, writes to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result.status, PackFileStatus::writeError);
    EXPECT_EQ(plainMessageText(pack_file_message(result)),
              "Writing Radio Pack\n" + path("A.E2M") + "\nFile too large");
    // The failed save has left the old pack whole.
    EXPECT_EQ(contents("A.E2M"), kNewPackFile);
}

TEST_F(PackFiles, IncompletePackDoesNotReplaceTheFile) {
    put("A.E2M", kNewPackFile);
    version_A pack;
    // Takes away one list of an otherwise complete pack.
    pack.channels.reset();
    // An incomplete pack is not valid; the rest of the pack object still cleans up.
    std::unique_ptr<TStreamable> broken(version_A::build());
    // Three ways to be incomplete: a pack with one list gone, a pack as build() makes it before
    // anything is read into it, and no pack at all. The casts give the list a single element type.
    for (e2rom* incomplete : {static_cast<e2rom*>(&pack), static_cast<e2rom*>(broken.get()),
                              static_cast<e2rom*>(nullptr)}) {
        const PackFileResult saved = save_e2rom_file(path("A.E2M").c_str(), incomplete);
        EXPECT_EQ(saved.status, PackFileStatus::writeError);
        EXPECT_EQ(pack_file_message(saved),
                  "\x03Writing Radio Pack\n\x03" + path("A.E2M") + "\n\x03the pack is incomplete");
    }
    // The pack must be found incomplete before the existing file is touched.
    EXPECT_EQ(contents("A.E2M"), kNewPackFile);
}

TEST_F(PackFiles, CreateNewPack) {
    // The last argument picks the default pack. With 0 no file is read and the new pack has the
    // built-in defaults.
    ASSERT_TRUE(create_eprom(path("A12345.E2M").c_str(), '1', 0).ok());
    EXPECT_EQ(contents("A12345.E2M"), kNewPackFile);
    EXPECT_STREQ(infoText, "");
}

TEST_F(PackFiles, CreateFromDefaultPackBesideTheNewFile) {
    // As read, a list holds exactly its items, so it is written back with that capacity.
    const Bytes defaultPack = packFile(
        labelFrame({" No Label", "NET"}, 2),
        cat({hexBytes("02 5B"), str("VAChan_List"), hexBytes("00 00 00 00 0A 00 00 00 5D")}),
        cat({hexBytes("02 5B"), str("VATXBands_List"),
             hexBytes("01 00 01 00 0C 00 00 6A 18 00 80 BA 8C 01 00 00 5D")}));
    // The name is made from the number 3 and the version '1'. The file lies in the directory of
    // the pack to be created, where it is looked for first.
    put("P03.D1", defaultPack);
    ASSERT_TRUE(create_eprom(path("A12345.E2M").c_str(), '1', 3).ok());
    // The new file equals the default pack byte for byte only because the stored capacities above
    // match the item counts, such as 2 for the two labels.
    EXPECT_EQ(contents("A12345.E2M"), defaultPack);
}

// Records the progress texts shown.
class ProgressSpy : public ProgressDisplay {
  public:
    // Installs itself as the display for as long as it lives. The destructor then sets none at all
    // and does not bring back an earlier one, so two of these must not overlap.
    ProgressSpy() { setProgressDisplay(this); }
    ~ProgressSpy() override { setProgressDisplay(nullptr); }
    void set_text(const char* text) override { shown.push_back(text); }
    void hide() override { shown.push_back("(hidden)"); }
    std::vector<std::string> shown;
};

TEST_F(PackFiles, CreateShowsWhatItIsDoing) {
    put("P03.D1", kNewPackFile);
    ProgressSpy progress;
    ASSERT_TRUE(create_eprom(path("A12345.E2M").c_str(), '1', 3).ok());
    // The read and the save inside create_eprom each hide their own text; the last (hidden) is the
    // creation's own.
    EXPECT_EQ(progress.shown, (std::vector<std::string>{
                                  "Creating New Radio Pack...", "Reading Radio Pack...", "(hidden)",
                                  "Saving Radio Pack...", "(hidden)", "(hidden)"}));
}

TEST_F(PackFiles, CreateWithUnknownVersionMakesNoFile) {
    const PackFileResult created = create_eprom(path("A12345.E2M").c_str(), '2', 0);
    EXPECT_EQ(created.status, PackFileStatus::unknownKind);
    // The message gives the version as its character code: '2' is 50.
    EXPECT_EQ(pack_file_message(created),
              "\x03 --- Internal Error --- \x03 Create version invalid 50");
    // The version is refused before any file is made, so no empty pack is left behind.
    EXPECT_FALSE(fs::exists(path("A12345.E2M")));
}

TEST_F(PackFiles, CreateFromMissingDefaultPackNamesWhereItWasLooked) {
    const PackFileResult created = create_eprom(path("A12345.E2M").c_str(), '1', 7);
    EXPECT_EQ(created.status, PackFileStatus::cannotOpen);
    // The path named is that of the default pack and not of the client's file, in the directory
    // where the new file was to go.
    EXPECT_EQ(pack_file_message(created), "\x03Unable to open Radio Pack\n\x03" + path("P07.D1") +
                                              "\n\x03No such file or directory");
    EXPECT_FALSE(fs::exists(path("A12345.E2M")));
}

TEST(DefaultPackName, TwoDigitsAndTheVersion) {
    // A number below 10 gets a leading zero, and the version character ends the name.
    EXPECT_EQ(default_pack_name(2, '1'), "P02.D1");
    EXPECT_EQ(default_pack_name(12, '1'), "P12.D1");
}

TEST_F(PackFiles, DataFilesFoundBesideFirstThenInTheDataDirectory) {
    const fs::path data = dir / "data";
    fs::create_directory(data);
    // The unnamed stream closes at the end of the statement, so the file is there for the lookup.
    std::ofstream(data / "P09.D1") << "x";
    setenv("RADPACK_DATA_DIR", data.c_str(), 1);
    EXPECT_EQ(findDataFile("P09.D1", dir.string()), (data / "P09.D1").string());
    // Now both directories hold the file, and the one beside must win.
    std::ofstream(dir / "P09.D1") << "x";
    EXPECT_EQ(findDataFile("P09.D1", dir.string()), (dir / "P09.D1").string());
    // When neither place has the file the result is still the path beside, so the open that
    // follows fails with a name that can be shown.
    EXPECT_EQ(findDataFile("P99.D9", dir.string()), (dir / "P99.D9").string());
    // The environment belongs to the whole process and would reach later tests. The checks above
    // do not stop the test when they fail, so this line is still reached.
    unsetenv("RADPACK_DATA_DIR");
}

}  // namespace
