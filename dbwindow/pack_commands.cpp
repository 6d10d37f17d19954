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

#include "core/commands.h"
#include "core/decider.h"
#include "core/progress.h"
#include "database/centred_lines.h"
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
#include "tv/msgbox.h"
#include "tv/screen.h"

namespace fs = std::filesystem;

namespace {

// The record as its transfer trace names it: its pack file's name, without the folder.
std::string traceName(const std::string& packFile) {
    return std::filesystem::path(packFile).stem().string();
}

std::int32_t now() {
    return static_cast<std::int32_t>(std::time(nullptr));
}

void tell(const std::string& text) {
    messageBox(text, mfError | mfOKButton);
}

// The pack of a record, loaded for one command.
struct LoadedPack {
    std::string file;
    std::unique_ptr<e2rom> pack;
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
    return loaded;
}

// Saves the pack a command changed; false, with the reason told, when the file still holds the
// pack as it was.
bool savePack(const std::string& file, e2rom& pack) {
    const PackFileResult saved = save_e2rom_file(file.c_str(), &pack);
    if (!saved.ok()) tell(pack_file_message(saved));
    return saved.ok();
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

// `path` absolute, with its links and dots resolved as far as it exists.
fs::path resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path.lexically_normal() : r;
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
    rec.modified = now();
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
    for (;;) {
        if (loaded.operations->customize(*loaded.pack, bounds) != 1) return 0;
        if (!backup.keepBeforeSaving(loaded.file)) continue;
        const PackFileResult saved = save_e2rom_file(loaded.file.c_str(), loaded.pack.get());
        if (saved.ok()) break;
        tell(pack_file_message(saved) + "\n\003Nothing was saved: back to the editors");
    }
    dataBase->record(index)->modified = now();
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
                                traceName(loaded.file));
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
// it replaced, so that the technician learns at once what was changed on the radio.
void tellChanges(const e2rom* before, const e2rom& after) {
    const auto* was = dynamic_cast<const version_A*>(before);
    const auto* now = dynamic_cast<const version_A*>(&after);
    if (was == nullptr || now == nullptr) return;
    const PackDiffSummary summary = summarize_differences(compare_packs(*was, *now));
    messageBox("\003Radio Pack received\n\003" + summary_text(summary) +
                   "\n\003against the pack it replaced",
               mfInformation | mfOKButton);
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
                                   traceName(loaded.file)) != 1)
        return 0;
    // From here on the pack holds what the radio sent: should it not go into the record, it is
    // kept in the backup folder, and the user told where.
    std::string packFile = loaded.file;
    const auto notTaken = [&] {
        keepPackNotTaken(packFile, *loaded.pack, record_origin(fileName, stored), clockNow());
        return 0;
    };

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
    }

    // The selcall identity is a sort key: the record goes back in at its new place, checked as
    // a new record is, and the user may edit it again when it would repeat another record.
    _dbase_record received = stored;
    received.version = radio.version;
    received.selcall_id = radio.selcall_id;
    for (bool again = false;; again = true) {
        if (again) {
            if (runRecordDialog(rdEditRecord, received) == cmCancel) return notTaken();
            if (received.client[0] == '\0') {
                tell("\003Record must have a name");
                continue;
            }
        }
        RecordOut out(*dataBase, index);
        int placed = 0;
        received.modified = now();
        const ushort added = dataBase->add_record(received, placed, messageBoxDecider());
        if (added == cmYes) continue;
        if (added != cmOK) return notTaken();
        // An edited serial number moves the old pack first, so that the received one is saved
        // under the name the record will give it.
        if (!rename_e2rom_file(fileName, stored, received, messageBoxDecider())) {
            dataBase->atFree(placed);
            continue;
        }
        const std::string target = get_e2rom_filename(fileName, received);
        backup.belongTo(record_origin(fileName, received));
        if (!backup.keep(target) || !savePack(target, *loaded.pack)) {
            rename_e2rom_file(fileName, received, stored, messageBoxDecider());
            dataBase->atFree(placed);
            return notTaken();
        }
        out.drop();
        focusRecord(placed);
        tellChanges(before.pack.get(), *loaded.pack);
        return 1;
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
    std::unique_ptr<PrintOutput> out = open_print_output(
        printer, *devices, [this](const std::string& path) { return usedByDatabase(path); });
    if (out == nullptr) return;
    bool delivered = false;
    {
        const ProgressText progress("Printing Radio Pack...");
        const short whole = loaded.operations->print(*loaded.pack, rec, *out, lines_per_page);
        delivered = out->close(whole == 1);
    }
    if (!delivered) tell(print_failure_message(out->name(), out->reason()));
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
    show_pack_problems("Check Radio Pack",
                       std::string(rec.client) + ", " + file + ": " + problem_counts(problems),
                       problems, ProblemsQuestion::none);
}

bool DBEditor::usedByDatabase(const std::string& path) const {
    const fs::path target = resolved(path);
    if (target == resolved(fileName) || target == resolved(database_lock_file(fileName)))
        return true;
    // Pack files are named by their records; only a matching name needs its path resolved.
    for (ccIndex i = 0; i < dataBase->getCount(); ++i) {
        const std::string pack = get_e2rom_filename(fileName, *dataBase->record(i));
        if (!pack.empty() && fs::path(pack).filename() == target.filename() &&
            resolved(pack) == target)
            return true;
    }
    // Nor is another database, its lock file or a pack file one of its records names.
    return is_database_file_name(target.filename().string()) ||
           !FolderPackOwners::all(target.parent_path().string()).owners(target).empty();
}
