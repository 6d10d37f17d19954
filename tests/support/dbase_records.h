// Client records for tests: one built from its values, and a record's fields as one value to
// compare in one go.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

#include "database/dbase_record.h"

inline _dbase_record* newRecord(const char* client, std::uint32_t serial, std::uint16_t selcall,
                                std::int32_t created = 0, std::int32_t modified = 0) {
    auto* rec = new _dbase_record;
    std::strncpy(rec->client, client, sizeof rec->client - 1);
    rec->serial_no = serial;
    rec->selcall_id = selcall;
    rec->pack_version = defaultPackVersion;
    rec->version = defaultRadioVersion;
    rec->created = created;
    rec->modified = modified;
    return rec;
}

// The seven fields as values. They are copied one by one: the record is packed, so its fields
// must not be bound to references.
using RecordFields = std::tuple<std::string, std::uint32_t, std::uint16_t, std::int16_t,
                                std::uint8_t, std::int32_t, std::int32_t>;
inline RecordFields fields(const _dbase_record& r) {
    return {std::string(r.client),        std::uint32_t{r.serial_no}, std::uint16_t{r.selcall_id},
            std::int16_t{r.pack_version}, std::uint8_t{r.version},    std::int32_t{r.created},
            std::int32_t{r.modified}};
}
