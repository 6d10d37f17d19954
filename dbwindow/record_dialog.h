// The record dialog: one builder for the New, Edit and Copy Record dialogs. The kind is a
// character code that is also the Help button's help context. New shows the client name,
// serial number, selcall identity and the choice of default pack; Edit and Copy the first
// three. Their data records are the leading bytes of _temp_new_record and _dbase_record.
#pragma once

#include <string>

#include "core/types.h"
#include "database/dbase_record.h"

class TDialog;

constexpr ushort rdNewRecord = '/';
constexpr ushort rdEditRecord = '0';
constexpr ushort rdCopyRecord = '6';

#pragma pack(push, 1)
// What the Edit and Copy dialogs move: the first three fields of a _dbase_record.
struct RecordDialogData {
    char client[30];
    std::uint32_t serial_no;
    std::uint16_t selcall_id;
};
// What the New dialog moves: the first four fields of a _temp_new_record.
struct NewRecordDialogData {
    RecordDialogData record;
    std::uint16_t default_pack;
};
#pragma pack(pop)

static_assert(sizeof(RecordDialogData) == offsetof(_dbase_record, pack_version));
static_assert(sizeof(NewRecordDialogData) == offsetof(_temp_new_record, pack_version));

// The dialog of `kind`, not yet run. Any other kind is told in a box ("Invalid Dialog Type")
// and gives no dialog.
TDialog* Record_Dialog(ushort kind);

// Runs the dialog of `kind` on the record's shown fields; an ending other than Cancel stores
// them back. Returns the command that ended it.
ushort runRecordDialog(ushort kind, _dbase_record& rec);
ushort runRecordDialog(_temp_new_record& rec);

// The dialog that gives a record whose pack file `packFile` is missing a new one: the choice
// of default packs of the New dialog, "Create" or Cancel. Returns the command that ended it;
// `defaultPack` holds the choice.
ushort runMissingPackDialog(const std::string& packFile, ushort& defaultPack);
