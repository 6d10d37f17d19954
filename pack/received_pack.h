// Packs that could not go where they belong, kept in the backup folder. The pack a radio sent
// that was not taken into the client record (the user answered No, or
// gave up editing the record, or the pack could not be saved): kept in the backup folder beside
// the pack file it would have replaced, as "V100107-20270103-022028-received.E2M", a backup of
// the record, so that nothing a radio sent is lost and Restore Backup can still put it in.
#pragma once

#include <ctime>
#include <string>

#include "stream/backup.h"

class e2rom;
struct BackupOrigin;

// Keeps `pack` (complete) as the received backup of `packFile`, taken at `when`, the record
// `origin`'s. The result names the backup written, or why none could be.
BackupResult keep_received_pack(const std::string& packFile, e2rom& pack,
                                const BackupOrigin& origin, std::time_t when);

// What the user is told: where the radio's pack is kept, or that it could not be kept and
// why; every line centred.
std::string received_pack_message(const BackupResult& kept);

// Edits that could not be saved over their pack file because another program changed it
// meanwhile (PackFileStatus::changed): kept as an ordinary backup of `packFile`, the record
// `origin`'s and its newest, with the permission bits `mode` of the file the pack was loaded
// from, so that Restore Backup can put them in.
BackupResult keep_unsaved_pack(const std::string& packFile, e2rom& pack, const BackupOrigin& origin,
                               int mode, std::time_t when);

// What the user is told then: the refused save's message (pack_file_message), and where the
// edits are kept or why they could not be; every line centred.
std::string unsaved_pack_message(const std::string& refused, const BackupResult& kept);
