// Finding client records by what a technician knows of a radio: the start of the client's name
// as it is typed into the list, or (Find) a fragment of the name, the serial number or the
// selcall identity that the radio shows. Letters match in either case, code page 437's accented
// letters with their capitals too. Nothing here touches a file.
#pragma once

#include <string_view>
#include <vector>

#include "core/types.h"
#include "database/database.h"

// `c` as its small letter: A-Z and the code page 437 capitals that have one; other bytes as
// they are.
uchar fold_cp437(uchar c);

// Whether the names are in the byte-wise order the list keeps (a database file keeps the order
// it was written in, which need not be that one).
bool in_name_order(const DataBase& db);

// The first record in list order whose name starts with `prefix` in any letter case; -1 when
// none does (an empty prefix finds the first record). With `inNameOrder` (in_name_order) the
// search is binary, over each way of writing the prefix that the names hold; otherwise every
// name is looked at.
int first_name_match(const DataBase& db, std::string_view prefix, bool inNameOrder);

// What a Find text matched in one record.
struct RecordMatch {
    ccIndex index;         // the record's position in the list
    bool name = false;     // the text is part of the name, in any letter case
    bool serial = false;   // the text is the serial number
    bool selcall = false;  // the text is the selcall identity (leading zeros or not)
};

// The records that `text` finds: when it is a number, those that have it as serial number, then
// those that have it as selcall identity, then (and for any other text only) those whose name
// holds it; each group in list order, each record once. Blanks around the text are ignored; a
// text of blanks finds nothing.
std::vector<RecordMatch> find_records(const DataBase& db, std::string_view text);
