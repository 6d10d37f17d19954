// The pack commands of the database window: Customize, Send, Receive and Print on the focused
// record's pack. Each command loads its own copy of the pack and destroys it at its end; the
// pack file on disk and the record are all that last.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/centred_lines.h"
#include "core/commands.h"
#include "core/decider.h"
#include "core/progress.h"
#include "database/database_file.h"
#include "database/db_lock.h"
#include "database/pack_owners.h"
#include "database/record_files.h"
#include "database/record_search.h"
#include "dbwindow/db_editor.h"
#include "dbwindow/open_print_output.h"
#include "dbwindow/record_dialog.h"
#include "dbwindow/record_out.h"
#include "link/device_config.h"
#include "operations/pack_check_dialog.h"
#include "operations/pack_operations.h"
#include "pack/new_pack_file.h"
#include "pack/pack_check.h"
#include "pack/pack_diff.h"
#include "pack/pack_file.h"
#include "pack/radio_image.h"
#include "pack/received_pack.h"
#include "pack/version_a.h"
#include "print/print_output.h"
#include "radcomm/commands.h"
#include "radcomm/settings.h"
#include "stream/backup.h"
#include "stream/backup_index.h"
#include "stream/file_identity.h"
#include "tv/msgbox.h"
#include "tv/screen.h"

namespace fs = std::filesystem;

namespace {

void tell(const std::string& text) {
    messageBox(text, mfError | mfOKButton);
}

// The pack of a record, loaded for one command.
struct LoadedPack {
    std::string file;
    std::unique_ptr<e2rom> pack;
    FileIdentity identity;  // the file as it was loaded
    PackOperations* operations = nullptr;

    explicit operator bool() const { return operations != nullptr; }
};

// The pack file of `rec`, loaded; empty (the reason told) when there is none to work on.
LoadedPack loadPack(const std::string& dataBaseName, const _dbase_record& rec,
                    const std::function<PackOperations*(const e2rom&)>& operationsOf) {
    LoadedPack loaded;
    loaded.file = get_e2rom_filename(dataBaseName, rec);
    if (loaded.file.empty()) {
        tell(pack_unavailable_message(rec));
        return loaded;
    }
    PackLoadResult read = load_e2rom_file(loaded.file.c_str());
    if (!read.ok()) {
        tell(pack_file_message(read));
        return loaded;
    }
    // Every kind the loader knows has its operations.
    loaded.operations = operationsOf(*read.pack);
    loaded.pack = std::move(read.pack);
    loaded.identity = read.identity;
    return loaded;
}

// Saves the pack a command changed as `file`, over the file it was loaded from and no other;
// false, with the reason told, when the file still holds the pack as it was.
bool savePack(const std::string& file, const LoadedPack& loaded) {
    const PackFileResult saved = save_e2rom_file(file.c_str(), loaded.pack.get(), &loaded.identity);
    if (!saved.ok()) tell(pack_file_message(saved));
    return saved.ok();
}

// Edits that another program's change keeps from their pack file: kept in backup/ as the
// record's newest backup, and the user told where.
void keepUnsaved(const PackFileResult& refused, const LoadedPack& loaded,
                 const BackupOrigin& origin, std::time_t when) {
    const int mode = loaded.identity.reached ? static_cast<int>(loaded.identity.mode & 0777) : -1;
    const BackupResult kept = keep_unsaved_pack(loaded.file, *loaded.pack, origin, mode, when);
    tell(unsaved_pack_message(pack_file_message(refused), kept));
}

// The backup of a pack file that a command is about to replace, in two steps: check() before
// the work starts, so that a backup folder that cannot be written is found before the user
// edits or the radio is read, and keep() just before the file is replaced. Either step that
// fails asks whether to go on without a backup; once the user said Yes, no backup is tried.
// The backups are the record `origin`'s.
class PackBackup {
  public:
    PackBackup(std::function<std::time_t()> clock, BackupOrigin origin)
        : clock_(std::move(clock)), origin_(std::move(origin)) {}

    // The backups are of the record `origin` from now on (its serial number was changed).
    void belongTo(BackupOrigin origin) { origin_ = std::move(origin); }

    bool check(const std::string& file) { return goOn(check_backup_folder(file)); }
    bool keep(const std::string& file) { return without_ || goOn(take(file)); }
    // Before edits are saved: No means "not without a backup", and the edits are not saved.
    bool keepBeforeSaving(const std::string& file) {
        if (without_) return true;
        const BackupResult kept = take(file);
        if (kept.ok()) return true;
        without_ = messageBox(backup_message(kept) +
                                  "\n\003Save the changes without a backup ?"
                                  "\n\003No: nothing is saved, back to the editors",
                              mfWarning | mfYesButton | mfNoButton) == cmYes;
        return without_;
    }

  private:
    BackupResult take(const std::string& file) {
        return backup_file(file, packBackupsKept, clock_(), origin_);
    }
    bool goOn(const BackupResult& result) {
        if (result.ok()) return true;
        without_ = go_on_without_backup(result, messageBoxDecider());
        return without_;
    }

    std::function<std::time_t()> clock_;
    BackupOrigin origin_;
    bool without_ = false;
};

bool missing(const std::string& file) {
    struct stat st;
    return lstat(file.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

bool DBEditor::havePackFile(ccIndex index) {
    _dbase_record& rec = *dataBase->record(index);
    const std::string file = get_e2rom_filename(fileName, rec);
    if (file.empty() || !missing(file)) return true;
    ushort defaultPack = 0;
    if (runMissingPackDialog(fs::path(file).filename().string(), defaultPack) == cmCancel)
        return false;
    if (pack_file_taken(fileName, rec, messageBoxDecider())) return false;
    const NewPackResult made = create_new_pack_file(file, rec.pack_version, defaultPack);
    if (!made.result.ok()) {
        tell(pack_file_message(made.result));
        return false;
    }
    rec.modified = stamp();
    changed();
    return true;
}

ushort DBEditor::Customize_e2rom() {
    if (dataBase->getCount() == 0) return 0;
    const ccIndex index = focused;
    if (!havePackFile(index)) return 0;
    const _dbase_record& rec = *dataBase->record(index);
    LoadedPack loaded = loadPack(fileName, rec, packOperations);
    if (!loaded || ask_shared_pack(fileName, rec, messageBoxDecider()) != cmYes) return 0;
    PackBackup backup(clockNow, record_origin(fileName, rec));
    if (!backup.check(loaded.file)) return 0;
    // The whole screen below the menu bar.
    const TRect bounds(0, 1, TScreen::screenWidth, TScreen::screenHeight);
    // Edits that cannot be saved are not lost: the user goes back to them, told that nothing
    // was saved, and may try again or leave them.
    // Should another program have changed the pack file meanwhile, or put a link in its place,
    // neither that file is kept as the pack's backup nor is it replaced: the edits go to
    // backup/ instead.
    for (;;) {
        if (loaded.operations->customize(*loaded.pack, bounds) != 1) return 0;
        PackFileResult saved = check_unchanged(loaded.file.c_str(), loaded.identity);
        if (saved.ok()) {
            if (!backup.keepBeforeSaving(loaded.file)) continue;
            saved = save_e2rom_file(loaded.file.c_str(), loaded.pack.get(), &loaded.identity);
        }
        if (saved.ok()) break;
        if (saved.status == PackFileStatus::changed) {
            keepUnsaved(saved, loaded, record_origin(fileName, rec), clockNow());
            return 0;
        }
        tell(pack_file_message(saved) + "\n\003Nothing was saved: back to the editors");
    }
    dataBase->record(index)->modified = stamp();
    return 1;
}

void DBEditor::Send_e2rom() {
    if (dataBase->getCount() == 0) return;
    if (!havePackFile(focused)) return;
    const _dbase_record& rec = *dataBase->record(focused);
    LoadedPack loaded = loadPack(fileName, rec, packOperations);
    // How it went, the transfer dialog showed.
    if (loaded)
        loaded.operations->send(*loaded.pack, devices->comPort(radio_port + 1), rec.selcall_id,
                                {rec.client, loaded.file});
}

namespace {
// A pack a radio sent that does not go into the record `origin` (whose pack file is `file`):
// kept as a received backup, and the user told where, or why it could not be kept.
void keepPackNotTaken(const std::string& file, e2rom& pack, const BackupOrigin& origin,
                      std::time_t when) {
    const BackupResult kept = keep_received_pack(file, pack, origin, when);
    messageBox(received_pack_message(kept), (kept.ok() ? mfInformation : mfError) | mfOKButton);
}

// After a Receive: how many channels and settings the radio's content changed against the pack
// it replaced, and a selcall identity or version byte of the radio's that the record did not
// have, so that the technician learns at once what was changed on the radio.
void tellChanges(const _dbase_record& was, const _dbase_record& now, const e2rom* before,
                 const e2rom& after) {
    const auto* packWas = dynamic_cast<const version_A*>(before);
    const auto* packNow = dynamic_cast<const version_A*>(&after);
    if (packWas == nullptr || packNow == nullptr) return;
    const PackDiffSummary summary = summarize_differences(compare_packs(*packWas, *packNow));
    std::vector<std::string> lines = {"Radio Pack received", summary_text(summary),
                                      "against the pack it replaced"};
    char line[48];
    if (was.selcall_id != now.selcall_id) {
        std::snprintf(line, sizeof line, "selcall %04u \x1A %04u", unsigned{was.selcall_id},
                      unsigned{now.selcall_id});
        lines.emplace_back(line);
    }
    if (was.version != now.version) {
        std::snprintf(line, sizeof line, "version byte 0x%02X \x1A 0x%02X", unsigned{was.version},
                      unsigned{now.version});
        lines.emplace_back(line);
    }
    messageBox(centredLines(lines), mfInformation | mfOKButton);
}
}  // namespace

ushort DBEditor::Receive_e2rom() {
    if (dataBase->getCount() == 0) return 0;
    ccIndex index = focused;
    if (!havePackFile(index)) return 0;
    _dbase_record stored = *dataBase->record(index);
    LoadedPack loaded = loadPack(fileName, stored, packOperations);
    if (!loaded || ask_shared_pack(fileName, stored, messageBoxDecider()) != cmYes) return 0;
    // Found out before the radio is asked, not after it has sent everything.
    PackBackup backup(clockNow, record_origin(fileName, stored));
    if (!backup.check(loaded.file)) return 0;
    // What the pack held before, to tell afterwards what the radio changed in it.
    PackLoadResult before = load_e2rom_file(loaded.file.c_str());
    RadioIdentity radio;
    if (loaded.operations->receive(*loaded.pack, devices->comPort(radio_port + 1), radio,
                                   {stored.client, loaded.file}) != 1)
        return 0;
    // From here on the pack holds what the radio sent: should it not go into the record, it is
    // kept in the backup folder, and the user told where.
    std::string packFile = loaded.file;
    const auto notTaken = [&] {
        keepPackNotTaken(packFile, *loaded.pack, record_origin(fileName, stored), clockNow());
        return 0;
    };
    // Another program's pack file is neither kept as this record's backup nor moved.
    if (const PackFileResult refused = check_unchanged(loaded.file.c_str(), loaded.identity);
        !refused.ok()) {
        tell(pack_file_message(refused));
        return notTaken();
    }

    // A radio with another selcall identity may be another client's: it goes into this record
    // only when the user says so, or into the record found that has its selcall.
    if (const ccIndex into = receiveInto(index, radio.selcall_id); into < 0) {
        return notTaken();
    } else if (into != index) {
        if (ask_shared_pack(fileName, *dataBase->record(into), messageBoxDecider()) != cmYes)
            return notTaken();
        index = into;
        stored = *dataBase->record(index);
        packFile = get_e2rom_filename(fileName, stored);
        before = load_e2rom_file(packFile.c_str());
        // The radio's pack goes over that record's file as it is now.
        loaded.file = packFile;
        loaded.identity = file_identity(packFile);
    }

    // The selcall identity is a sort key: the record goes back in at its new place, checked as
    // a new record is, and the user may edit it again when it would repeat another record.
    _dbase_record received = stored;
    received.version = radio.version;
    received.selcall_id = radio.selcall_id;
    for (bool again = false;; again = true) {
        if (again) {
            if (runRecordDialog(rdEditRecord, received) == cmCancel) return notTaken();
            if (!client_has_name(received.client)) {
                tell("\003Record must have a name");
                continue;
            }
        }
        HeldMessages why;
        bool refused = false;
        {
            RecordOut out(*dataBase, index);
            int placed = 0;
            received.modified = stamp();
            const ushort added = dataBase->add_record(received, placed, messageBoxDecider());
            if (added == cmYes) continue;
            if (added != cmOK) {
                refused = true;
            } else if (rename_e2rom_file(fileName, stored, received, why)) {
                // An edited serial number moved the old pack first, so that the received one
                // is saved under the name the record will give it.
                const std::string target = get_e2rom_filename(fileName, received);
                backup.belongTo(record_origin(fileName, received));
                if (backup.keep(target) && savePack(target, loaded)) {
                    out.drop();
                    focusRecord(placed);
                    tellChanges(stored, received, before.pack.get(), *loaded.pack);
                    return 1;
                }
                rename_e2rom_file(fileName, received, stored, messageBoxDecider());
                dataBase->atFree(placed);
                refused = true;
            } else {
                dataBase->atFree(placed);
            }
        }
        // Told once the record is back in its place.
        drawView();
        if (refused) return notTaken();
        why.tell(messageBoxDecider());
    }
}

namespace {
// The Find answer of the selcall question: above 255, so that no command set disables it.
constexpr ushort answerFind = 1000;
}  // namespace

ccIndex DBEditor::receiveInto(ccIndex index, ushort radioSelcall) {
    const _dbase_record& rec = *dataBase->record(index);
    if (rec.selcall_id == 0 || rec.selcall_id == radioSelcall) return index;
    char radioText[8], recordText[8];
    std::snprintf(radioText, sizeof radioText, "%04u", static_cast<unsigned>(radioSelcall));
    std::snprintf(recordText, sizeof recordText, "%04u", static_cast<unsigned>(rec.selcall_id));
    for (;;) {
        // No is what Enter gives: the radio's pack is kept aside, nothing is lost.
        const ushort answer = choiceBox(
            centredLines({std::string(" This radio has selcall ") + radioText,
                          std::string("the record of ") + rec.client + " has " + recordText,
                          "Receive into this record ? "}),
            mfWarning, {{" ~Y~es", cmYes}, {" ~N~o", cmNo}, {"~F~ind", answerFind}}, 1);
        if (answer == cmYes) return index;
        if (answer != answerFind) return -1;
        std::vector<RecordMatch> matches;
        for (ccIndex i = 0; i < dataBase->getCount(); ++i)
            if (dataBase->record(i)->selcall_id == radioSelcall)
                matches.push_back({i, false, false, true});
        if (matches.empty()) {
            messageBox(centredLines({std::string("No record has selcall ") + radioText}),
                       mfInformation | mfOKButton);
            continue;
        }
        if (const ccIndex chosen = chooseRecord(matches, std::string("selcall ") + radioText);
            chosen >= 0)
            return chosen;
    }
}

void DBEditor::Print_e2rom() {
    if (dataBase->getCount() == 0) return;
    if (!havePackFile(focused)) return;
    const _dbase_record rec = *dataBase->record(focused);
    LoadedPack loaded = loadPack(fileName, rec, packOperations);
    if (!loaded) return;
    // A printer that keeps the report waiting leaves the screen alive and can be given up.
    ScreenPrintWaiter waiter(*printWaiter);
    PrintLimits limits;
    limits.waiter = &waiter;
    std::unique_ptr<PrintOutput> out = open_print_output(
        printer, *devices, [this](const std::string& path) { return usedByDatabase(path); },
        limits);
    if (out == nullptr) return;
    bool delivered = false;
    {
        const ProgressText progress("Printing Radio Pack...");
        const short whole = loaded.operations->print(*loaded.pack, rec, *out, lines_per_page);
        delivered = out->close(whole == 1);
    }
    if (delivered)
        messageBox(print_done_message(*out), mfInformation | mfOKButton);
    else if (out->stopped())
        messageBox(print_stopped_message(out->name()), mfInformation | mfOKButton);
    else
        tell(print_failure_message(out->name(), out->reason()));
}

void DBEditor::Check_e2rom() {
    if (dataBase->getCount() == 0) return;
    const _dbase_record& rec = *dataBase->record(focused);
    LoadedPack loaded = loadPack(fileName, rec, packOperations);
    const auto* pack = dynamic_cast<const version_A*>(loaded.pack.get());
    if (!loaded || pack == nullptr) return;
    const std::vector<PackProblem> problems = check_pack(*pack);
    const std::string file = fs::path(loaded.file).filename().string();
    if (problems.empty()) {
        messageBox(
            centredLines({std::string("The Radio Pack of ") + rec.client, file, "has no problems"}),
            mfInformation | mfOKButton);
        return;
    }
    show_pack_problems("Check Radio Pack", problems_heading(rec.client, file, problems), problems,
                       ProblemsQuestion::none);
}

bool DBEditor::usedByDatabase(const std::string& path) const {
    return database_uses_file(fileName, *dataBase, path);
}
