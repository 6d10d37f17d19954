#include "pack/received_pack.h"

#include <string>

#include "pack/e2rom.h"
#include "pack/pack_file.h"
#include "stream/backup_index.h"
#include "stream/opstream.h"

namespace {
std::string lines(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& line : parts) {
        if (!text.empty()) text += '\n';
        text += '\x03' + line;
    }
    return text;
}
}  // namespace

BackupResult keep_received_pack(const std::string& packFile, e2rom& pack,
                                const BackupOrigin& origin, std::time_t when) {
    if (pack.valid() != 1)
        return {BackupStatus::cannotWrite, packFile, "", "the pack received is incomplete"};
    omemstream os;
    write_e2rom_stream(os, &pack);
    const std::string bytes(os.bytes().begin(), os.bytes().end());
    return backup_bytes(packFile, bytes, when, origin, receivedBackupTag);
}

std::string received_pack_message(const BackupResult& kept) {
    if (kept.status == BackupStatus::ok)
        return lines({"The Radio Pack received was not taken", "It is kept as", kept.backup,
                      "The record and its pack stay as they were"});
    return lines({"The Radio Pack received was not taken",
                  "and cannot be kept:", kept.backup.empty() ? kept.file : kept.backup, kept.reason,
                  "The record and its pack stay as they were"});
}
