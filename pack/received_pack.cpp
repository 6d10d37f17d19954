/*
 * Writes a pack to memory as a stream and hands the bytes to backup_bytes, then words the outcome
 * for the user. Both ways of keeping a pack go through keepPack and differ in the tag, the mode
 * and the test for a complete pack. The BackupResult they return is what the message functions
 * take.
 */
#include "pack/received_pack.h"

#include <string>

#include "core/centred_lines.h"
#include "pack/e2rom.h"
#include "pack/pack_file.h"
#include "stream/backup_index.h"
#include "stream/opstream.h"

namespace {
// `pack` as a backup of `packFile` of the kind `tag`.
BackupResult keepPack(const std::string& packFile, e2rom& pack, const BackupOrigin& origin,
                      std::time_t when, const std::string& tag, int mode) {
    omemstream os;
    write_e2rom_stream(os, &pack);
    // Built from a range, not a C string, so zero bytes in the stream are kept.
    const std::string bytes(os.bytes().begin(), os.bytes().end());
    return backup_bytes(packFile, bytes, when, origin, tag, mode);
}
}  // namespace

BackupResult keep_received_pack(const std::string& packFile, e2rom& pack,
                                const BackupOrigin& origin, std::time_t when) {
    if (pack.valid() != 1)
        return {BackupStatus::cannotWrite, packFile, "", "the pack received is incomplete"};
    // The pack came from a radio, not from a file, so -1 stands where the permission bits would
    // go.
    return keepPack(packFile, pack, origin, when, receivedBackupTag, -1);
}

BackupResult keep_unsaved_pack(const std::string& packFile, e2rom& pack, const BackupOrigin& origin,
                               int mode, std::time_t when) {
    return keepPack(packFile, pack, origin, when, {}, mode);
}

std::string unsaved_pack_message(const std::string& refused, const BackupResult& kept) {
    if (kept.status == BackupStatus::ok)
        return refused + "\n" + centredLines({"Your changes are kept in", kept.backup});
    // A failure may come before a backup has a name, as with an incomplete pack above; the pack
    // file is named then.
    return refused + "\n" +
           centredLines({"Your changes could not be kept:",
                         kept.backup.empty() ? kept.file : kept.backup, kept.reason});
}

std::string received_pack_message(const BackupResult& kept) {
    if (kept.status == BackupStatus::ok)
        return centredLines({"The Radio Pack received was not taken", "It is kept as", kept.backup,
                             "The record and its pack stay as they were"});
    return centredLines({"The Radio Pack received was not taken",
                         "and cannot be kept:", kept.backup.empty() ? kept.file : kept.backup,
                         kept.reason, "The record and its pack stay as they were"});
}
