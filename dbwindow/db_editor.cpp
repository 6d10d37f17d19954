/*
 * Runs the client list: it shows the records, searches them as the user types, carries out the
 * record commands and writes the database back. An event goes first to type-ahead, then to the
 * base list, and a command then runs under an edit lock. Releasing the last lock calls doUpdate,
 * which redraws what pendingUpdate asks for and then saves if there are unsaved changes. Saving
 * compares the file's identity with the one last read or written, so another program's changes
 * lead to a question. The record commands pair each change of the list with its pack file and take
 * the first back when the second fails.
 */
#include "dbwindow/db_editor.h"

#include <cstring>
#include <ctime>
#include <new>

#include "core/centred_lines.h"
#include "database/database_file.h"
#include "database/pack_owners.h"
#include "database/record_files.h"
#include "dbwindow/db_list_line.h"
#include "dbwindow/db_search_text.h"
#include "dbwindow/record_dialog.h"
#include "dbwindow/record_out.h"
#include "editors/edit_lock.h"
#include "link/device_config.h"
#include "operations/pack_operations.h"
#include "pack/new_pack_file.h"
#include "print/print_output.h"
#include "radcomm/cmd_state.h"
#include "radcomm/commands.h"
#include "radcomm/db_indicator.h"
#include "radcomm/disk_free.h"
#include "stream/backup.h"
#include "tv/msgbox.h"
#include "tv/screen.h"
#include "tv/scroll_bar.h"

namespace {
// At or below this many free bytes a new record is refused.
constexpr unsigned long minDiskFreeForRecord = 50000;

// Bits of pendingUpdate.
constexpr uchar listChanged = 1;
// The focus or the size changed: a redraw is due, but the order of the names need not be looked at
// again, as it is for listChanged.
constexpr uchar positionChanged = 4;

void tell(const char* text) {
    messageBox(text, mfError | mfOKButton);
}
}  // namespace

// For dbdOutOfDate the answer matters: cmYes means leaving without the changes. An unknown kind
// shows no box and counts as cancelled.
ushort DBDialog(ushort kind, const std::string& name) {
    switch (kind) {
        case dbdWriteError:
            return messageBox(database_save_message(name), mfError | mfOKButton);
        case dbdOutOfDate:
            return messageBox(
                centredLines({" Changes could not be written", "The database file is out of date",
                              name, "Exit anyway ?"}),
                mfWarning | mfYesButton | mfNoButton);
        default:
            return cmCancel;
    }
}

// The file's identity is read here as the first baseline for save_db's conflict check. `aDevices`
// and `aDataBase` are kept as pointers, so both must outlive their use by the editor. The
// type-ahead clock calls steadyNow through `this` at each reading, so a clock assigned to
// steadyNow later takes effect.
DBEditor::DBEditor(const TRect& bounds, TScrollBar* aScrollBar, DBIndicator* aIndicator,
                   DataBase* aDataBase, const std::string& aFileName, const DeviceConfig& aDevices)
    : MListEdit(bounds, 1, aScrollBar),
      dataBase(aDataBase),
      scrollBar(aScrollBar),
      indicator(aIndicator),
      fileName(aFileName),
      fileIdentity(file_identity(aFileName)),
      diskFree(disk_free),
      packOperations(operations_for),
      devices(&aDevices),
      clockNow([] { return std::time(nullptr); }),
      printWaiter(&systemPrintWaiter()),
      steadyNow([] { return std::chrono::steady_clock::now(); }),
      typeAhead_([this] { return steadyNow(); }) {
    growMode = gfGrowHiX | gfGrowHiY;
    // Broadcasts are needed as well as input: the scroll bar's and the idle pass's messages arrive
    // that way.
    eventMask = evMouseDown | evKeyDown | evCommand | evBroadcast;
    newList(dataBase);
    update(positionChanged);
}

// The pointers are cleared because the other views may be gone before this one; the methods that
// use them test for null.
void DBEditor::shutDown() {
    MListEdit::shutDown();
    TCommandSet s;
    s += cmEditRecord;
    s += cmDeleteRecord;
    s += cmCustomize;
    s += cmCopyRecord;
    disableCommands(s);
    scrollBar = nullptr;
    indicator = nullptr;
    searchText = nullptr;
}

void DBEditor::changeBounds(const TRect& bounds) {
    MListEdit::changeBounds(bounds);
    update(positionChanged);
}

const TPalette& DBEditor::getPalette() const {
    // Each byte is an index into the owner's palette, so the list's first colour is the owner's
    // second.
    static const TPalette palette("\x02\x03\x04\x05\x06", 5);
    return palette;
}

void DBEditor::setState(ushort aState, Boolean enable) {
    MListEdit::setState(aState, enable);
    if (aState & sfActive) {
        // A search text belongs to the active window and is dropped when the window loses that
        // state.
        if (!enable) endTypeAhead();
        // The scroll bar and the indicator show only while the window is active; either may be
        // missing.
        for (TView* v : {static_cast<TView*>(scrollBar), static_cast<TView*>(indicator)}) {
            if (v == nullptr) continue;
            if (enable)
                v->show();
            else
                v->hide();
        }
        updateCommands();
    }
    // Being shown again draws what is pending, unless a running command holds the lock: Edit
    // may have its record out of the database while a box is up.
    if ((aState & sfExposed) && enable) update(0);
}

void DBEditor::getText(char* dest, int item, int maxLen) {
    dest[0] = '\0';
    // While a command has a record out of the database the list may ask for one more line.
    if (dataBase == nullptr || item < 0 || item >= dataBase->getCount() || maxLen <= 0) return;
    const std::string line = db_list_line(*dataBase->record(item));
    // `dest` must have room for maxLen + 1 bytes: with a line of 100 characters and a maxLen of
    // 80, 80 are copied and the zero goes to dest[80].
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(maxLen));
    std::memcpy(dest, line.data(), n);
    dest[n] = '\0';
}

void DBEditor::handleEvent(TEvent& event) {
    // Type-ahead must see a key before the base list does, or a letter that belongs to the search
    // could be taken there.
    if (event.what == evKeyDown && typeAheadKey(event)) {
        clearEvent(event);
        return;
    }
    // Any other key, click or command ends the search. Broadcasts do not, or the idle pass would
    // wipe the text between two keys.
    if (event.what & (evKeyDown | evMouseDown | evCommand)) endTypeAhead();
    MListEdit::handleEvent(event);
    if (event.what == evBroadcast) {
        if (event.message.command == cmScrollBarChanged) update(positionChanged);
        // The text goes once its pause has passed.
        if (event.message.command == cmIdlePass) showSearchText();
        return;
    }
    if (event.what != evCommand) return;
    // Held to the end of the command: the redraw and the save pass run once, after it.
    const EditLock held(*this);
    // Allows one new attempt after a failed save. It is set for each command that gets this far,
    // even one passed on below, and doUpdate clears it when the lock goes.
    retrySave_ = true;
    bool handled = true;
    switch (event.message.command) {
        case cmNewRecord:
            if (recordCommand([this] { return static_cast<short>(new_record()); })) changed();
            break;
        case cmCopyRecord:
            if (recordCommand([this] { return static_cast<short>(copy_record()); })) changed();
            break;
        case cmEditRecord:
            if (recordCommand([this] { return static_cast<short>(edit_record()); })) changed();
            break;
        case cmDeleteRecord:
            if (delete_record()) changed();
            break;
        case cmCustomize:
            // Refreshed however it ended: the editors' list views disable the record commands
            // as they go, and a Receive may have drawn the list while its record was out.
            if (Customize_e2rom()) changed();
            pendingUpdate |= listChanged;
            break;
        case cmSend:
            Send_e2rom();
            break;
        case cmReceive:
            if (Receive_e2rom()) changed();
            pendingUpdate |= listChanged;
            break;
        case cmPrint:
            Print_e2rom();
            break;
        case cmCheckPack:
            Check_e2rom();
            break;
        case cmFindRecord:
            find_record();
            break;
        case cmRestore:
            if (Restore_e2rom()) changed();
            break;
        case cmSaveExit:
            save_db();
            break;
        default:
            // Everything else goes on to the others.
            handled = false;
            break;
    }
    // Clearing marks the event as used; one not handled here must stay intact for the other views.
    if (handled) clearEvent(event);
}

// ---------------------------------------------------------------- type-ahead

bool DBEditor::typeAheadKey(const TEvent& event) {
    const auto& key = event.keyDown;
    // Alt and Ctrl combinations are left for menus and shortcuts.
    if (key.controlKeyState & (kbAltShift | kbCtrlShift)) return false;
    // An expired text counts as none, so after the pause Backspace and Esc go back to their usual
    // meaning.
    const bool typing = !typeAhead_.text().empty();
    int found = -1;
    if (key.keyCode == kbBack) {
        if (!typing) return false;
        // Gives -1 when the last character is removed, and the focus then stays where it is.
        found = typeAhead_.back(*dataBase);
    } else if (key.keyCode == kbEsc) {
        if (!typing) return false;
        typeAhead_.clear();
    } else {
        // Unsigned, so that accented letters above 0x7F are not taken for negative values and
        // refused by the next test. Keys without a character, such as the arrows, give 0 and are
        // passed on.
        const auto c = static_cast<uchar>(key.charCode());
        if (c < ' ' || c == 0x7F) return false;
        // Space edits, unless it goes on with a name being typed.
        if (c == ' ' && !typeAhead_.leadsOn(*dataBase, ' ')) return false;
        found = typeAhead_.type(*dataBase, static_cast<char>(c));
        if (found < 0 && TScreen::backend() != nullptr) TScreen::backend()->beep();
    }
    // A longer text often still leads to the same record; the focus is then not set again.
    if (found >= 0 && found != focused) focusRecord(found);
    showSearchText();
    return true;
}

void DBEditor::endTypeAhead() {
    typeAhead_.clear();
    showSearchText();
}

void DBEditor::showSearchText() {
    // The text is asked for anew, so a call after the pause shows it as empty.
    if (searchText != nullptr) searchText->setText(typeAhead_.text());
}

// ---------------------------------------------------------------- refresh protocol

void DBEditor::update(uchar flags) {
    // The flags add up while a lock is held. update(0) asks for nothing new, but still carries out
    // what is pending.
    pendingUpdate |= flags;
    if (lockCount == 0) doUpdate();
}

void DBEditor::lock() {
    ++lockCount;
}

void DBEditor::unlock() {
    // Locks nest: with two held, the first release goes from 2 to 1 and does nothing, the second
    // reaches 0 and runs the update. A release without a lock is ignored.
    if (lockCount > 0 && --lockCount == 0) doUpdate();
}

void DBEditor::doUpdate() {
    // The new order must be announced before the next search, because a binary search relies on
    // it.
    if (pendingUpdate & listChanged) typeAhead_.listChanged();
    if (pendingUpdate != 0) {
        if (indicator != nullptr)
            indicator->setValue(static_cast<ushort>(focused),
                                static_cast<ushort>(dataBase->getCount()), False);
        drawView();
        if (state & sfActive) updateCommands();
        pendingUpdate = 0;
    }
    // After a failed save, moving through the list does not try again; the next command sets
    // retrySave_ and gets one attempt. The redraw comes first, so a question asked while saving
    // appears over a current list.
    if (unsaved && (!saveFailed_ || retrySave_)) save_db();
    retrySave_ = false;
}

void DBEditor::updateCommands() {
    // With an empty list there is no record to act on, so everything but New is disabled.
    const Boolean any = dataBase->getCount() > 0;
    for (ushort command : {cmDeleteRecord, cmEditRecord, cmCopyRecord, cmCustomize, cmSend,
                           cmReceive, cmPrint, cmRestore, cmCheckPack, cmFindRecord})
        setCmdState(this, command, any);
    setCmdState(this, cmNewRecord, True);
}

// The indicator is set directly, so it shows the new position even while a lock holds back the
// redraw.
void DBEditor::focusRecord(ccIndex index) {
    focusItem(static_cast<short>(index));
    if (indicator != nullptr)
        indicator->setValue(static_cast<ushort>(focused), static_cast<ushort>(dataBase->getCount()),
                            False);
}

// ---------------------------------------------------------------- saving

Boolean DBEditor::save_db() {
    if (!unsaved) return False;
    // Another program's file is neither kept as today's backup nor written over unasked.
    const FileIdentity now = file_identity(fileName);
    // Looked at before the daily backup, so that a file changed elsewhere goes to the user's
    // decision first.
    if (const FileChange change = compare_identity(fileIdentity, now); change != FileChange::none)
        return settleConflict(change, now);
    if (!keepDailyBackup()) {
        // Asked already: not asked again on every move through the list.
        saveFailed_ = true;
        return False;
    }
    // The known identity goes along because the file may change between the check above and the
    // write; such a change comes back as done.change.
    const DataBaseSave done = save_database_file(fileName, *dataBase, &fileIdentity);
    if (done) {
        saved(done.written);
        return True;
    }
    if (done.change != FileChange::none) return settleConflict(done.change, done.found);
    // The box appears for the first failure only; mayQuit sets the flag beforehand to keep it
    // away.
    if (!saveFailed_) DBDialog(dbdWriteError, fileName);
    saveFailed_ = true;
    return False;
}

// The file as now written or read becomes the baseline; without this the program would take its
// own save for a foreign change.
void DBEditor::saved(const FileIdentity& written) {
    fileIdentity = written;
    unsaved = 0;
    saveFailed_ = false;
}

// True when memory and file agree again, by reloading or overwriting. Otherwise the changes stay
// unsaved and saveFailed_ stays set.
bool DBEditor::settleConflict(FileChange change, const FileIdentity& found) {
    // Not asked again on every move through the list: after the next command, or at the end.
    saveFailed_ = true;
    switch (ask_database_conflict(fileName, change, found, messageBoxDecider())) {
        case DataBaseConflict::reload: {
            // If the file had not been reached when its identity was taken there is no mode to
            // keep, so access is limited to the owner.
            const mode_t mode = fileIdentity.reached ? fileIdentity.mode : 0600;
            const DataBaseReload reload = reload_database(fileName, *dataBase, mode, clockNow());
            messageBox(database_reload_message(reload, fileName),
                       (reload.ok() ? mfInformation : mfError) | mfOKButton);
            if (!reload.ok()) return false;
            // The records now come from the file, so the changes held in memory are given up and
            // nothing is left to save.
            saved(reload.identity);
            // The list shows the file's records now.
            setRange(dataBase->getCount());
            focusRecord(focused);
            pendingUpdate |= listChanged;
            return true;
        }
        case DataBaseConflict::overwrite: {
            // The other program's file is kept first, unless it is a link put in the place of
            // the database: the file that names is no one's database.
            if (change != FileChange::relinked) {
                const BackupResult kept = backup_file(fileName, databaseBackupsKept, clockNow());
                // Declining to go on without a backup stops the overwrite, and the other program's
                // file stays as it is.
                if (!go_on_without_backup(kept, messageBoxDecider())) return false;
            }
            const DataBaseSave done =
                save_database_file(fileName, *dataBase, &fileIdentity, Replace::evenIfChanged);
            if (done) {
                saved(done.written);
                return true;
            }
            DBDialog(dbdWriteError, fileName);
            return false;
        }
        case DataBaseConflict::later:
            break;
    }
    return false;
}

// Keeps the file as it was before the day's first save. False means that no backup could be made
// and the user chose not to go on, so the save must not happen.
bool DBEditor::keepDailyBackup() {
    const std::time_t when = clockNow();
    std::tm local{};
    localtime_r(&when, &local);
    // One number for each local day: 1 March 2024 has tm_year 124 and tm_yday 60, giving 124060.
    // The day of the year stays below 1000, so two years cannot overlap.
    const int today = local.tm_year * 1000 + local.tm_yday;
    if (today == backupDay_) return true;
    // Another run of the program may have kept today's already.
    if (!has_backup_on_day(fileName, when)) {
        const BackupResult kept = backup_file(fileName, databaseBackupsKept, when);
        if (!go_on_without_backup(kept, messageBoxDecider())) return false;
    }
    // Noted only now, so that a refused attempt is made again at the next save.
    backupDay_ = today;
    return true;
}

// True lets the program close: nothing is unsaved, the last attempt worked, or the user accepts
// the loss.
Boolean DBEditor::mayQuit() {
    if (!unsaved) return True;
    // One more try: the disk may have room again. Its failure is told by the question below.
    saveFailed_ = true;
    if (save_db()) return True;
    return DBDialog(dbdOutOfDate, fileName) == cmYes;
}

// ---------------------------------------------------------------- records

void DBEditor::noMemory() {
    // In Turbo Vision's static text a leading \003 centres the line.
    tell("\003 Insufficent memory available");
}

// The starting values for the Copy and Edit dialogs: the focused record, or defaults when the list
// is empty. The version byte is the default in either case; edit_record puts the stored one back.
std::unique_ptr<_dbase_record> DBEditor::blank_record() {
    auto rec = std::make_unique<_dbase_record>();
    if (dataBase->getCount() > 0) {
        *rec = *dataBase->record(focused);
    } else {
        rec->pack_version = defaultPackVersion;
        rec->created = rec->modified = stamp();
    }
    rec->version = defaultRadioVersion;
    return rec;
}

ushort DBEditor::new_record() {
    // Created outside the loop, so what the user typed is still there when the dialog opens again.
    auto temp = std::make_unique<_temp_new_record>();
    ushort answer = cmCancel;
    do {
        if (runRecordDialog(*temp) == cmCancel) break;
        answer = add_new_record(temp.get());
    } while (answer == cmYes);
    return answer == cmOK;
}

// The answer steers new_record's loop: cmYes opens the dialog again, cmOK means record and pack
// file exist, and cmCancel gives up.
ushort DBEditor::add_new_record(_temp_new_record* temp) {
    if (diskFree() <= minDiskFreeForRecord) {
        tell(
            "\003Insufficent disk space\n\003*** RECORD LOST ***\n\003Exit and back-up before "
            "deleting");
        return cmCancel;
    }
    if (!client_has_name(temp->client)) {
        tell("\003Record must have a name");
        return cmYes;
    }
    _dbase_record rec;
    std::memcpy(rec.client, temp->client, sizeof rec.client);
    rec.serial_no = temp->serial_no;
    rec.selcall_id = temp->selcall_id;
    rec.pack_version = temp->pack_version;
    rec.version = temp->version;
    rec.created = rec.modified = stamp();
    // The pack file of another database's client is not taken over: another serial number.
    if (pack_file_taken(fileName, rec, messageBoxDecider())) return cmYes;
    int index = 0;
    // The record goes in before its file is made, so a refused record leaves no file behind;
    // `index` receives its place in the list.
    const ushort added = dataBase->add_record(rec, index, messageBoxDecider());
    if (added == cmYes) return cmYes;
    if (added != cmOK) return cmCancel;
    const NewPackResult made = create_new_pack_file(get_e2rom_filename(fileName, rec),
                                                    rec.pack_version, temp->default_pack);
    if (!made.result.ok()) {
        // Without a pack file the new record is taken out again, and the range shrinks with it.
        dataBase->atFree(index);
        setRange(dataBase->getCount());
        messageBox(pack_file_message(made.result), mfError | mfOKButton);
        // Another file has the name: the user may give another serial number.
        return made.exists ? cmYes : cmCancel;
    }
    // The range must grow before the focus moves: a sixth record added at the end has index 5,
    // which a range of five does not include.
    setRange(dataBase->getCount());
    focusRecord(index);
    _dbase_record& fresh = *dataBase->record(index);
    fresh.created = fresh.modified = stamp();
    return cmOK;
}

ushort DBEditor::copy_record() {
    if (dataBase->getCount() == 0) {
        tell("\003 Cannot COPY if no records\n\003 Use NEW to create a record");
        return 0;
    }
    std::unique_ptr<_dbase_record> copy = blank_record();
    // A copy, not a reference, because adding the new record changes the list while the source is
    // still needed.
    const _dbase_record source = *dataBase->record(focused);
    if (get_e2rom_filename(fileName, source).empty()) {
        messageBox(pack_unavailable_message(source), mfError | mfOKButton);
        return 0;
    }
    for (;;) {
        // Confirming the dialog with nothing changed ends the command like Cancel.
        if (runRecordDialog(rdCopyRecord, *copy) == cmCancel || !check_changed(*copy, source))
            return 0;
        if (!client_has_name(copy->client)) {
            tell("\003Record must have a name");
            continue;
        }
        int index = 0;
        const ushort added = dataBase->add_record(*copy, index, messageBoxDecider());
        if (added == cmYes) continue;
        if (added != cmOK) return 0;
        // Holds the messages back until the failed record is out of the list and the screen is
        // redrawn.
        HeldMessages why;
        if (!copy_e2rom_file(fileName, source, *copy, why)) {
            dataBase->atFree(index);
            setRange(dataBase->getCount());
            drawView();
            why.tell(messageBoxDecider());
            continue;
        }
        setRange(dataBase->getCount());
        focusRecord(index);
        _dbase_record& made = *dataBase->record(index);
        made.created = made.modified = stamp();
        return 1;
    }
}

ushort DBEditor::edit_record() {
    if (dataBase->getCount() == 0) {
        tell("\003 Cannot EDIT if no records\n\003 Use NEW to create a record");
        return 0;
    }
    std::unique_ptr<_dbase_record> edited = blank_record();
    const ccIndex oldIndex = focused;
    // Kept by value, as the stored record leaves the list during the checks while its old name and
    // numbers are still needed.
    const _dbase_record stored = *dataBase->record(oldIndex);
    // The radio's own version byte, from its last Receive, stays with the record.
    edited->version = stored.version;
    for (;;) {
        if (runRecordDialog(rdEditRecord, *edited) == cmCancel || !check_changed(*edited, stored))
            return 0;
        if (!client_has_name(edited->client)) {
            tell("\003Record must have a name");
            continue;
        }
        HeldMessages why;
        {
            // Out of the database only while the checks run, so that its own name and serial
            // number do not block them; it comes back unless the edit succeeds.
            RecordOut out(*dataBase, oldIndex);
            int index = 0;
            const ushort added = dataBase->add_record(*edited, index, messageBoxDecider());
            // Leaving the block here puts the old record back before the dialog opens again.
            if (added == cmYes) continue;
            if (added != cmOK) return 0;
            if (rename_e2rom_file(fileName, stored, *edited, why)) {
                // The pack file has its new name, so the old record must not return. `index` was
                // counted without it and stays right: in a list of three, a first record that now
                // sorts last gets index 2. The count is unchanged, so no new range is needed.
                out.drop();
                dataBase->record(index)->modified = stamp();
                focusRecord(index);
                return 1;
            }
            // The new record goes first, because RecordOut puts the old one back at a position
            // counted without it.
            dataBase->atFree(index);
        }
        drawView();
        why.tell(messageBoxDecider());
    }
}

ushort DBEditor::delete_record() {
    if (dataBase->getCount() == 0) {
        tell("\003 No more records to DELETE");
        return 0;
    }
    if (messageBox("\003*** DELETE ***\n\003ALL information will be lost !!!\n\003Are you sure you "
                   "want to delete ?",
                   mfWarning | mfYesNoCancel) != cmYes)
        return 0;
    const _dbase_record rec = *dataBase->record(focused);
    {
        // Back in its place unless its pack file could go as the user wished.
        RecordOut out(*dataBase, focused);
        // The record has to be out of the list by now, as delete_e2rom_file keeps a file that a
        // listed record names. On failure the return brings it back.
        if (!delete_e2rom_file(fileName, *dataBase, rec, messageBoxDecider(), clockNow())) return 0;
        out.drop();
    }
    // Done after RecordOut has ended, when the count is final.
    setRange(dataBase->getCount());
    return 1;
}
