// DBEditor: the client list of the database window, the record commands New, Edit, Copy and
// Delete on its focused record, and the pack commands Customize, Send, Receive and Print on
// that record's pack (dbwindow/pack_commands.cpp). Each record owns a pack file, kept in step with
// it (see database/record_files.h). After every command that reaches it the editor runs a save
// pass, which writes the database file when something changed, so the file on disk always holds the
// last change; there is no save command.
//
// Letters typed in the list lead the focus to the first record whose name starts with them
// (database/type_ahead.h); the text is shown beside the indicator until Esc, another key or a
// pause ends it. Find (Ctrl-F) finds records by a name fragment, serial number or selcall.
//
// Refreshes are coalesced as in MListEdit, with the editor's own lock count: a command holds
// the lock while it runs (its dialogs and boxes included), and the indicator, the list, the
// command states and the save pass follow once, when the lock ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/type_ahead.h"
#include "editors/list_edit.h"
#include "stream/file_identity.h"

class DBIndicator;
class DBSearchText;
class DeviceConfig;
class PackOperations;
class PrintWaiter;
class TScrollBar;
class e2rom;
struct RecordMatch;

// The message kinds of DBDialog.
constexpr ushort dbdWriteError = 2;  // the database file could not be written
constexpr ushort dbdOutOfDate = 3;   // leaving with changes that are not in the file: Yes / No

// Tells the database window's messages about the file `name`; the answer of the box.
ushort DBDialog(ushort kind, const std::string& name);

class DBEditor : public MListEdit {
  public:
    // Shows `aDataBase` (not owned), stored in the file `aFileName`; the ports and printers
    // lead where `aDevices` (not owned) says. The first refresh and save pass run at once.
    DBEditor(const TRect& bounds, TScrollBar* aScrollBar, DBIndicator* aIndicator,
             DataBase* aDataBase, const std::string& aFileName, const DeviceConfig& aDevices);

    // MListEdit's shut-down, then the record commands it does not give up are disabled too.
    void shutDown() override;
    // Takes the new bounds and refreshes the indicator.
    void changeBounds(const TRect& bounds) override;
    // The list transfers no dialog data.
    ushort dataSize() override { return 0; }
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    // Shows the scroll bar and the indicator only while active.
    void setState(ushort aState, Boolean enable) override;
    void getText(char* dest, int item, int maxLen) override;

    void update(uchar flags) override;
    void lock() override;
    void unlock() override;
    // Refreshes what is pending, then runs the save pass.
    void doUpdate() override;
    // With records: Delete, Edit, Copy and the four pack commands enabled; without, disabled.
    // New is always enabled. Only while active (setCmdState).
    void updateCommands() override;

    // Focuses the record at `index` and refreshes the indicator (not the framework's
    // focusItem, which the list viewer calls for every move).
    void focusRecord(ccIndex index);

    // Client, Find: asks for a name fragment, a serial number or a selcall identity, lists the
    // records it finds and focuses the one chosen. A text that finds nothing is told and asked
    // for again.
    void find_record();

    // The record commands: 1 when the database changed.
    ushort new_record();
    ushort copy_record();
    ushort edit_record();
    ushort delete_record();
    // Adds the record typed into the New dialog and makes its pack file: cmOK, cmYes (let the
    // user edit again, with the values typed) or cmCancel.
    ushort add_new_record(_temp_new_record* temp);
    // A record for the Edit and Copy dialogs: a copy of the focused record, or a blank one in
    // an empty database, with the radio version byte of a new record. Null when memory is
    // short.
    std::unique_ptr<_dbase_record> blank_record();

    // The pack commands. Each loads the focused record's pack file, runs one operation of the
    // pack on it and destroys it again. Customize and Receive save the pack when the operation
    // changed it and answer 1 only when it was saved: the record, stamped with the time (and
    // after Receive with the radio's version byte and selcall identity), then names what the
    // pack file holds; a failed save leaves the record as it was. Before a pack file is
    // replaced its old bytes are kept as a backup (stream/backup.h); a backup folder that
    // cannot be written is found before the editors open or the radio is asked, and the user
    // chooses whether to go on without a backup. Edits that cannot be saved lead back into the
    // editors; a radio's pack that is not taken is kept in the backup folder (told). A record
    // whose pack file is missing is offered one made from a default pack; a pack file that
    // another database's record names too is changed only after a question.
    ushort Customize_e2rom();
    void Send_e2rom();
    ushort Receive_e2rom();
    void Print_e2rom();
    // Lists the problems of the focused record's pack (pack/pack_check.h), or says it has none.
    void Check_e2rom();
    // Lists the focused record's pack backups, with what each differs in from the pack now, and
    // restores the one chosen after asking; the pack now in the file is kept as a backup first.
    // 1 when restored: the record is stamped with the time.
    ushort Restore_e2rom();
    // Whether `path` is a file a report must never replace: the database file, its lock file,
    // or the pack file of one of its records.
    bool usedByDatabase(const std::string& path) const;

    // Writes the database file if it has unsaved changes; true when it was written. A failure
    // is told once for a run of failures, until a save succeeds again. The first save of each
    // day keeps the file as it was as a backup first (unless one of that day is already
    // there); when that backup cannot be written the user chooses whether to save without it.
    // A file that is no longer the one read or last written (another program rewrote it,
    // ignoring the lock, or put a link in its place) is not written: the user chooses to
    // reload it, the unsaved records kept in backup/, or to overwrite it.
    Boolean save_db();
    // Whether the program may end: true when the file holds every change, or the user, told
    // that it does not, chooses to leave anyway.
    Boolean mayQuit();

    ushort unsaved = 0;
    uchar pendingUpdate = 0;
    DataBase* dataBase;
    TScrollBar* scrollBar;
    DBIndicator* indicator;
    // Where the type-ahead text is shown; none when null.
    DBSearchText* searchText = nullptr;
    std::string fileName;
    uchar lockCount = 0;
    // The database file as it was read or last written, when the editor was made or saved.
    FileIdentity fileIdentity;

    // Free bytes for new records; below or at 50000 a new record is refused. Tests give their
    // own.
    std::function<unsigned long()> diskFree;
    // The operations of a pack's kind (operations_for). Tests give their own.
    std::function<PackOperations*(const e2rom&)> packOperations;
    // Where the ports and printers lead: the program's configuration, which it reloads when
    // the user assigns a device, so the next transfer uses it.
    const DeviceConfig* devices;
    // The time records are stamped with, backups are named by and whose day the daily backup
    // follows. Tests give their own.
    std::function<std::time_t()> clockNow;
    // The clock and the waits of printing to a printer that keeps the report waiting (the
    // system's). Tests give their own.
    PrintWaiter* printWaiter;
    // The clock that times the pause ending the type-ahead text. Tests give their own.
    std::function<std::chrono::steady_clock::time_point()> steadyNow;

  protected:
    // The database window's box for a record that memory could not be found for.
    void noMemory() override;

  private:
    // A key for the type-ahead (a printable character; Backspace and Esc while there is a
    // text); false for any other.
    bool typeAheadKey(const TEvent& event);
    // Ends the type-ahead text, as any other key, click or command does.
    void endTypeAhead();
    void showSearchText();
    // Lists `matches` ("3 records have " and `what`) and answers the index of the record
    // chosen, -1 when none was.
    ccIndex chooseRecord(const std::vector<RecordMatch>& matches, const std::string& what);
    // Before a radio whose selcall identity differs from that of the record at `index` (when
    // the record has one) goes into it: asks whether it belongs there (Yes: `index`), or lets
    // the user find the record that has the radio's selcall (its index); -1 for No.
    ccIndex receiveInto(ccIndex index, ushort radioSelcall);
    // The daily backup of the database file before a save: true when the save may go on.
    bool keepDailyBackup();
    // Asks what to do about a database file another program changed, and does it; true when
    // the file now holds the database (overwritten, or reloaded).
    bool settleConflict(FileChange change, const FileIdentity& found);
    void saved(const FileIdentity& written);
    // The time a record is stamped with now (created, modified): clockNow's, as the record
    // keeps it.
    std::int32_t stamp() const { return static_cast<std::int32_t>(clockNow()); }
    // Before a pack command on the record at `index`: true when its pack file is there, or was
    // missing and the user had it made from a default pack (the record is then stamped).
    bool havePackFile(ccIndex index);

    void changed() {
        unsaved = 1;
        pendingUpdate |= 1;
    }

    // A failed save is not retried on every move through the list (each retry would wait on
    // the file), only after the next command.
    bool saveFailed_ = false;
    bool retrySave_ = false;
    // The local day (year * 1000 + day of the year) whose daily backup is done or was given
    // up by the user; -1 before the first save.
    int backupDay_ = -1;

    TypeAhead typeAhead_;
    // The last text Find was given, offered again.
    std::string findText_;
};
