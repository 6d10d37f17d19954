/*
 * Builds the dialogs that ask for a record's fields or for the default pack of a missing pack
 * file, and runs them. A record is copied into a plain data struct, the dialog works on that
 * struct, and the values go back into the record unless the user cancels. Turbo Vision moves data
 * between struct and controls in the order the controls were inserted, so the inserts and the
 * struct's fields must keep the same order.
 */
#include "dbwindow/record_dialog.h"

#include <cstring>

#include "editors/input_fields.h"
#include "help/help_contexts.h"
#include "pack/new_pack_file.h"
#include "radcomm/exec_dialog.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/history.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/radio_buttons.h"
#include "tv/static_text.h"

// Record_Dialog uses its kind unchanged as the help context of the dialog and of its Help button,
// so the two sets of numbers must agree.
static_assert(rdNewRecord == hcNewRecordDialog && rdEditRecord == hcEditRecordDialog &&
              rdCopyRecord == hcCopyRecordDialog);

namespace {
// One list for New, Edit and Copy: a client name entered in one is offered in the others.
constexpr ushort clientHistory = 1;

RecordDialogData shown(const _dbase_record& rec) {
    RecordDialogData data;
    std::memcpy(data.client, rec.client, sizeof data.client);
    data.serial_no = rec.serial_no;
    data.selcall_id = rec.selcall_id;
    return data;
}

// The default packs a new pack file is made from, as the New dialog offers them.
TRadioButtons* defaultPackButtons(const TRect& bounds) {
    return withHelp(new TRadioButtons(bounds, default_pack_titles), hcDefaultPacks);
}

// A template because both record types have these three fields. The record's other fields keep
// their values.
template <class Record>
void store(const RecordDialogData& data, Record& rec) {
    std::memcpy(rec.client, data.client, sizeof rec.client);
    // The copy fills the whole array, so a zero is forced into its last byte and the name always
    // ends.
    rec.client[sizeof rec.client - 1] = '\0';
    rec.serial_no = data.serial_no;
    rec.selcall_id = data.selcall_id;
}
}  // namespace

TDialog* Record_Dialog(ushort kind) {
    const char* title;
    int bottom;
    switch (kind) {
        case rdNewRecord:
            title = "New Record";
            bottom = 16;
            break;
        case rdEditRecord:
            title = "Edit Record";
            bottom = 11;
            break;
        case rdCopyRecord:
            title = "Copy Record";
            bottom = 11;
            break;
        default:
            messageBox(mfInformation | mfOKButton,
                       "\003Invalid Dialog Type %04X\n\003DB Record Dialog", kind);
            return nullptr;
    }
    // Top row of the buttons, tied to `bottom`: New is 16 - 2 = 14 rows high, its buttons take
    // rows 11 and 12, and row 13 is the frame. A change to one needs the other changed too.
    const int y = kind == rdNewRecord ? 11 : 6;
    auto* d = new TDialog(TRect(1, 2, 77, bottom), title);
    d->helpCtx = kind;

    auto* client = withHelp(new TInputLine(TRect(2, 3, 34, 4), 30), hcClientName);
    d->insert(client);
    d->insert(new THistory(TRect(34, 3, 37, 4), client, clientHistory));
    d->insert(new TLabel(TRect(2, 2, 14, 3), "~C~lient", client));
    auto* serial = new TLongInputLine(TRect(41, 3, 49, 4), 6, 1, 9999999, hcSerialNo);
    d->insert(serial);
    d->insert(new TLabel(TRect(39, 2, 50, 3), "~S~erial No.", serial));
    // 0 is allowed: Receive then takes any radio's pack into the record without asking about the
    // selcall.
    auto* selcall = new TIntInputLine(TRect(56, 3, 63, 4), 5, 0, 9999, hcSelcallId);
    d->insert(selcall);
    d->insert(new TLabel(TRect(53, 2, 64, 3), "SelCall ~I~D", selcall));
    // Static text carries no data, so the version has no field in the data struct.
    d->insert(new TStaticText(TRect(66, 3, 73, 4), "(\x07) 1"));
    d->insert(new TStaticText(TRect(66, 2, 73, 3), "Version"));
    // Inserted after the three input lines, because default_pack follows the record's fields in
    // NewRecordDialogData.
    if (kind == rdNewRecord) {
        auto* packs = defaultPackButtons(TRect(28, 6, 49, 10));
        d->insert(packs);
        d->insert(new TLabel(TRect(31, 5, 45, 6), "Default ~P~acks", packs));
    }
    d->insert(withHelp(new TButton(TRect(16, y, 26, y + 2), "~O~k", cmOK, bfDefault), hcRecordOk));
    d->insert(withHelp(new TButton(TRect(34, y, 44, y + 2), "Cancel", cmCancel, bfNormal),
                       hcRecordCancel));
    d->insert(withHelp(new TButton(TRect(53, y, 63, y + 2), "~H~elp", cmHelp, bfNormal), kind));
    // Comes after the inserts, which can move the focus.
    client->select();
    return d;
}

// On Cancel `rec` is untouched; otherwise it holds what was typed, so a caller can run the dialog
// again on it.
ushort runRecordDialog(ushort kind, _dbase_record& rec) {
    RecordDialogData data = shown(rec);
    const ushort result = execDialog(Record_Dialog(kind), data);
    if (result != cmCancel) store(data, rec);
    return result;
}

ushort runRecordDialog(_temp_new_record& rec) {
    NewRecordDialogData data;
    std::memcpy(data.record.client, rec.client, sizeof data.record.client);
    data.record.serial_no = rec.serial_no;
    data.record.selcall_id = rec.selcall_id;
    data.default_pack = rec.default_pack;
    const ushort result = execDialog(Record_Dialog(rdNewRecord), data);
    if (result != cmCancel) {
        store(data.record, rec);
        rec.default_pack = data.default_pack;
    }
    return result;
}

// The radio buttons are the one control with data here, so `defaultPack` itself serves as the data
// record; 0 marks the first button.
ushort runMissingPackDialog(const std::string& packFile, ushort& defaultPack) {
    auto* d = new TDialog(TRect(14, 4, 66, 18), "Missing Radio Pack");
    d->helpCtx = hcDefaultPacks;
    d->insert(new TStaticText(TRect(2, 2, 50, 4),
                              "\003" + packFile + "\n\003is missing: create it from"));
    auto* packs = defaultPackButtons(TRect(15, 6, 36, 10));
    d->insert(packs);
    d->insert(new TLabel(TRect(18, 5, 32, 6), "Default ~P~acks", packs));
    d->insert(
        withHelp(new TButton(TRect(8, 11, 20, 13), "C~r~eate", cmOK, bfDefault), hcDefaultPacks));
    d->insert(
        withHelp(new TButton(TRect(21, 11, 31, 13), "Cancel", cmCancel, bfNormal), hcDefaultPacks));
    d->insert(
        withHelp(new TButton(TRect(32, 11, 42, 13), "~H~elp", cmHelp, bfNormal), hcDefaultPacks));
    packs->select();
    return execDialog(d, defaultPack);
}
