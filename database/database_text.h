// The client records as text for scripts and spreadsheets, and a database built from that text
// (a dealer's client list kept in a spreadsheet).
//
// JSON is an array of objects, CSV a header line and one line per record (RFC 4180: CR LF line
// ends, fields with commas, quotes or line breaks quoted). Both give the records in their
// stored order with the fields client, serial_no, selcall_id, pack_version, version, created,
// modified (times as the stored calendar seconds), then created_utc and modified_utc (the same
// times as ISO 8601 text in UTC, "1994-03-07T00:26:40Z"). Names are UTF-8 (code page 437 in
// the database); pack_version is the version character ("1"), version the radio version byte
// as a number.
//
// Reading takes what writing gives, and less: client, serial_no and selcall_id are required;
// pack_version defaults to "1", version to 80 (0x50, as for a new record), created to the time
// of the import (or created_utc when only that is given) and modified to created. Each record
// is checked as the record dialog checks it (a name of 1 to 29 characters, serial number 1 to
// 9999999, selcall identity 0 to 9999) and added by the database's own rule, so serial numbers
// are unique, no name and selcall identity come twice, and the records take the list order.
// CSV columns may come in any order and letter case; JSON takes comments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"

std::string database_to_json(const DataBase& db);
std::string database_to_csv(const DataBase& db);

struct DataBaseImport {
    std::unique_ptr<DataBase> dataBase;  // set only when there were no problems
    // Every problem, each naming its place: "line 4, serial_no: ..." for CSV,
    // "[3].serial_no: ..." for JSON (the record's index from 0).
    std::vector<std::string> problems;

    bool ok() const { return dataBase != nullptr; }
};

// `now` is the creation time of a record that gives none.
DataBaseImport database_from_json(const std::string& text, std::int32_t now);
DataBaseImport database_from_csv(const std::string& text, std::int32_t now);
