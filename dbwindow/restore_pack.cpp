// Restoring a record's pack from one of its backups: a list of the record's backups (its own,
// and those whose origin is unknown; never another record's) with when each was taken, its
// channel count and what in it differs from the pack now, and the one chosen put back after a
// question. The pack now in the file is kept as a backup first, so a restore can itself be
// undone.
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/centred_lines.h"
#include "database/pack_owners.h"
#include "database/record_files.h"
#include "dbwindow/db_editor.h"
#include "dbwindow/restore_dialog.h"
#include "help/help_contexts.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "radcomm/exec_dialog.h"
#include "radcomm/text_list.h"
#include "stream/backup.h"
#include "stream/backup_index.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/msgbox.h"
#include "tv/scroll_bar.h"
#include "tv/static_text.h"

namespace {

// The counts are compared first, so an index below a's count is also good in b. Items are matched
// by position and byte for byte, so the same items in another order count as different.
template <class List>
bool sameItems(const List& a, const List& b) {
    if (a.getCount() != b.getCount()) return false;
    for (ccIndex i = 0; i < a.getCount(); ++i)
        if (std::memcmp(a.at(i), b.at(i), sizeof *a.at(i)) != 0) return false;
    return true;
}

// Null stands both for a failed load and for a pack of another class; backup_list_line then shows
// "cannot be read" for a backup and "no pack now" for the current pack. The pointer is borrowed
// from `loaded` and is good only as long as its pack.
const version_A* asVersionA(const PackLoadResult& loaded) {
    return loaded.ok() ? dynamic_cast<const version_A*>(loaded.pack.get()) : nullptr;
}

void tell(const std::string& text) {
    messageBox(text, mfError | mfOKButton);
}

}  // namespace

const char* const backup_list_header = "Taken               Chans Labels Bands  Differs from now";

std::string backup_list_line(const std::string& when, const version_A* backup,
                             const version_A* now) {
    std::string line = when;
    if (backup == nullptr) return line + "  cannot be read";
    char counts[32];
    // The counts take 21 columns. After a `when` of 19 characters they end under the last letters
    // of Chans, Labels and Bands, and the differences start at column 40, under "Differs". The
    // widths here and the heading must change together. The label count is shown less one: a list
    // of 13 entries reads 12.
    std::snprintf(counts, sizeof counts, " %5d %6d %5d  ", backup->channels->getCount(),
                  backup->labels->getCount() - 1, backup->txbands->getCount());
    line += counts;
    if (now == nullptr) return line + "no pack now";
    std::string differs;
    // Joins the names of the differing parts with single spaces; if none differs the string stays
    // empty, which the last line turns into "the same".
    const auto add = [&](bool same, const char* what) {
        if (same) return;
        if (!differs.empty()) differs += ' ';
        differs += what;
    };
    add(sameItems(*backup->channels, *now->channels), "channels");
    add(sameItems(*backup->labels, *now->labels), "labels");
    add(sameItems(*backup->txbands, *now->txbands), "bands");
    // The configuration and the locks are single blocks, not lists, so one comparison of all their
    // bytes decides.
    add(std::memcmp(backup->statics.get(), now->statics.get(), sizeof *now->statics) == 0,
        "config");
    add(std::memcmp(backup->locks.get(), now->locks.get(), sizeof *now->locks) == 0, "locks");
    return line + (differs.empty() ? "the same" : differs);
}

std::string backup_origin_line(const std::string& origin, const std::string& tag) {
    std::string line = origin;
    if (tag == receivedBackupTag)
        line += ", the radio's pack that was not taken";
    else if (tag == deletedBackupTag)
        line += ", kept when the record was deleted";
    return line;
}

TDialog* Restore_Dialog(const std::string& file, const std::vector<std::string>& lines,
                        const std::vector<std::string>& origins) {
    const int rows = std::max(3, std::min(static_cast<int>(lines.size()), 12));
    // As wide as the screen: a line of every difference takes 74 columns. Below the list the
    // focused backup's origin, a blank row, and the buttons with their shadows, all inside the
    // frame: with twelve lines it fills a 25-row screen's desktop.
    auto* d = new TDialog(TRect(0, 1, 80, 11 + rows), "Restore Radio Pack");
    d->helpCtx = hcRestoreDialog;
    d->insert(new TStaticText(TRect(2, 2, 78, 3), "Backups of " + file));
    d->insert(new TStaticText(TRect(2, 4, 77, 5), backup_list_header));
    auto* originLine = new TStaticText(TRect(2, 5 + rows, 78, 6 + rows), "");
    auto* bar = new TScrollBar(TRect(77, 5, 78, 5 + rows));
    d->insert(bar);
    // The origin line follows the focus.
    auto* list =
        new TextList(TRect(1, 5, 77, 5 + rows), bar, lines, [originLine, origins](int item) {
            if (item >= 0 && item < static_cast<int>(origins.size()))
                originLine->setText(origins[item]);
        });
    list->helpCtx = hcRestoreDialog;
    d->insert(list);
    d->insert(originLine);
    if (!origins.empty()) originLine->setText(origins.front());
    const int y = 7 + rows;
    for (TButton* b : {new TButton(TRect(21, y, 33, y + 2), "~R~estore", cmOK, bfDefault),
                       new TButton(TRect(35, y, 47, y + 2), "Cancel", cmCancel, bfNormal),
                       new TButton(TRect(49, y, 59, y + 2), "~H~elp", cmHelp, bfNormal)})
        d->insert(withHelp(b, hcRestoreDialog));
    list->select();
    return d;
}

namespace {
// What the list's origin line says of a backup of the record.
std::string originText(const OwnedBackup& b) {
    std::string who = "origin unknown: it may be another client's pack";
    if (b.origin.known()) {
        char selcall[16];
        std::snprintf(selcall, sizeof selcall, "%04u", static_cast<unsigned>(b.origin.selcall));
        who = b.origin.describe() + ", selcall " + selcall;
    }
    return backup_origin_line(who, b.entry.tag);
}
}  // namespace

ushort DBEditor::Restore_e2rom() {
    if (dataBase->getCount() == 0) return 0;
    const ccIndex index = focused;
    const _dbase_record& rec = *dataBase->record(index);
    const std::string file = get_e2rom_filename(fileName, rec);
    if (file.empty()) {
        tell(pack_unavailable_message(rec));
        return 0;
    }
    const BackupOrigin owner = record_origin(fileName, rec);
    const std::vector<OwnedBackup> backups = record_backups(file, owner);
    if (backups.empty()) {
        messageBox(centredLines({"No backups of the Radio Pack", file}),
                   mfInformation | mfOKButton);
        return 0;
    }

    // A pack file that is missing or damaged now can still be restored: that is when it is
    // needed most.
    const PackLoadResult now = load_e2rom_file(file.c_str());
    std::vector<PackLoadResult> loaded;
    std::vector<std::string> lines;
    std::vector<std::string> origins;
    for (const OwnedBackup& b : backups) {
        loaded.push_back(load_e2rom_file(b.entry.path.c_str()));
        lines.push_back(
            backup_list_line(b.entry.when(), asVersionA(loaded.back()), asVersionA(now)));
        origins.push_back(originText(b));
    }
    RestoreDialogData chosen;
    if (execDialog(Restore_Dialog(file, lines, origins), chosen) == cmCancel) return 0;
    if (chosen.selection >= backups.size()) return 0;
    const OwnedBackup& from = backups[chosen.selection];

    // Only a backup that is a whole pack is put back.
    if (!loaded[chosen.selection].ok()) {
        tell(pack_file_message(loaded[chosen.selection]));
        return 0;
    }
    std::string question =
        centredLines({"Restore the Radio Pack", file, "as it was on " + from.entry.when() + " ?"});
    if (!from.origin.known())
        question +=
            "\n" + centredLines({"Its origin is unknown:", "it may be another client's pack"});
    question += "\n" + centredLines({"The pack now is kept as a backup"});
    if (messageBox(question, mfWarning | mfYesButton | mfNoButton) != cmYes) return 0;
    if (ask_shared_pack(fileName, rec, messageBoxDecider()) != cmYes) return 0;
    const BackupResult restored =
        restore_backup(from.entry.path, file, packBackupsKept, messageBoxDecider(), clockNow(),
                       owner, &now.identity);
    if (!restored.ok()) {
        if (const std::string message = backup_message(restored); !message.empty()) tell(message);
        return 0;
    }
    dataBase->record(index)->modified = stamp();
    return 1;
}
