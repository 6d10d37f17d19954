// Helpers of the database tests: byte literals, records, and message boxes answered by script.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "core/commands.h"
#include "database/dbase_record.h"
#include "support/hex_bytes.h"
#include "tv/msgbox.h"

using Bytes = std::vector<std::uint8_t>;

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

// A record's seven fields as values, to compare in one go. They are copied one by one: the
// record is packed, so its fields must not be bound to references.
using RecordFields = std::tuple<std::string, std::uint32_t, std::uint16_t, std::int16_t,
                                std::uint8_t, std::int32_t, std::int32_t>;
inline RecordFields fields(const _dbase_record& r) {
    return {std::string(r.client),        std::uint32_t{r.serial_no}, std::uint16_t{r.selcall_id},
            std::int16_t{r.pack_version}, std::uint8_t{r.version},    std::int32_t{r.created},
            std::int32_t{r.modified}};
}

// Records every message box shown while it lives and answers them in turn (Cancel when the
// script has run out).
struct ScriptedBoxes {
    struct Box {
        std::string text;
        ushort options;
    };
    std::vector<Box> shown;
    std::deque<ushort> answers;

    explicit ScriptedBoxes(std::deque<ushort> script = {}) : answers(std::move(script)) {
        previous = setMessageBoxHandler([this](const std::string& text, ushort options) {
            shown.push_back({text, options});
            if (answers.empty()) return cmCancel;
            const ushort answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~ScriptedBoxes() { setMessageBoxHandler(previous); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

  private:
    MessageBoxHandler previous;
};
