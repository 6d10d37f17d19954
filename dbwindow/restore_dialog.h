// The Restore Radio Pack dialog of the database window (DBEditor::Restore_e2rom): a record's
// pack backups, newest first, one line each.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

class TDialog;
class version_A;

// The dialog's data record: the index of the line focused.
struct RestoreDialogData {
    ushort selection = 0;
};

// The column heading of the lines.
extern const char* const backup_list_header;

// One backup's line: when it was taken, its channel, label and band counts, and the parts in
// which it differs from the pack now ("channels labels bands config locks", or "the same").
// `backup` null: the backup cannot be read; `now` null: there is no pack to compare with.
std::string backup_list_line(const std::string& when, const version_A* backup,
                             const version_A* now);

// What the line under the list says of one backup: whose it is, and of what kind. "Alice in
// CLIENTS.HDB, selcall 0034", "origin unknown: it may be another client's pack", with ", the
// radio's pack that was not taken" or ", kept when the record was deleted" for a tagged backup.
std::string backup_origin_line(const std::string& origin, const std::string& tag);

// The dialog for the backups of `file`, their lines given, and under the list the origin line
// of the backup focused; Restore ends it with cmOK.
TDialog* Restore_Dialog(const std::string& file, const std::vector<std::string>& lines,
                        const std::vector<std::string>& origins);
