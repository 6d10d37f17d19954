// The client record: one radio of a client, as the database keeps it, and the data record of
// the New Record dialog. Both are byte layouts: the record dialogs move their first fields with
// setData/getData (client name, serial number, selcall identity, then the New dialog's default
// pack), so they are packed and their offsets fixed.
#pragma once

#include <cstddef>
#include <cstdint>

// What a freshly made record carries: pack version 1, model 5 with an unknown option pack.
constexpr std::int16_t defaultPackVersion = '1';
constexpr std::uint8_t defaultRadioVersion = 0x50;

#pragma pack(push, 1)

struct _dbase_record {
    char client[30] = {};           // zero-terminated, 1 to 29 characters
    std::uint32_t serial_no = 0;    // unique within the database
    std::uint16_t selcall_id = 0;   // 0 to 9999
    std::int16_t pack_version = 0;  // character code of the pack version ('1')
    std::uint8_t version = 0;       // radio version byte: model digit, option-pack number
    std::int32_t created = 0;       // calendar seconds
    std::int32_t modified = 0;      // calendar seconds
};

// The New Record dialog's data (the first four fields), then three values it does not show.
// The initial values are those of a new, blank entry.
struct _temp_new_record {
    char client[30] = {};
    std::uint32_t serial_no = 1;
    std::uint16_t selcall_id = 1;
    std::uint16_t default_pack = 0;  // 0 Empty Pack, 1 ITU Marine, 2 Aust Marine, 3 Aust LandPack
    std::int16_t pack_version = defaultPackVersion;
    std::uint8_t version = defaultRadioVersion;
};

#pragma pack(pop)

// Whether `client` (a record's name field) names anyone: a name of blanks only does not.
inline bool client_has_name(const char* client, std::size_t size = sizeof(_dbase_record::client)) {
    for (std::size_t i = 0; i < size && client[i] != '\0'; ++i)
        if (client[i] != ' ') return true;
    return false;
}

// The dialogs' data records end where pack_version begins: Edit and Copy move 36 bytes of a
// _dbase_record, New moves 38 of a _temp_new_record.
static_assert(sizeof(_dbase_record) == 47);
static_assert(offsetof(_dbase_record, serial_no) == 30);
static_assert(offsetof(_dbase_record, selcall_id) == 34);
static_assert(offsetof(_dbase_record, pack_version) == 36);
static_assert(offsetof(_dbase_record, version) == 38);
static_assert(offsetof(_dbase_record, created) == 39);
static_assert(offsetof(_dbase_record, modified) == 43);

static_assert(sizeof(_temp_new_record) == 41);
static_assert(offsetof(_temp_new_record, serial_no) == offsetof(_dbase_record, serial_no));
static_assert(offsetof(_temp_new_record, selcall_id) == offsetof(_dbase_record, selcall_id));
static_assert(offsetof(_temp_new_record, default_pack) == 36);
static_assert(offsetof(_temp_new_record, pack_version) == 38);
static_assert(offsetof(_temp_new_record, version) == 40);
