// The configuration report of a version A pack: the client's details, the key, menu, mode,
// selcall and mute locks, the initial configuration and the channel table, in 8-bit text with
// CR LF line ends and form feeds between pages, for a printer or a report file.
#pragma once

#include <string>

#include "core/types.h"

class PrintOutput;
class version_A;
struct _dbase_record;

// Writes the report of `pack` for `record` to `out`, `lines` lines a page (10 to 99; 0, the
// printer set-up never used, prints without page breaks). Stops at the first line that could
// not be written whole; 1 after a complete report, else 0. Neither pack nor record changes.
short print(const version_A& pack, const _dbase_record& record, PrintOutput& out, int lines);

// Ends `line` with CR LF and writes it in one piece, after a form feed when `page` is 0 (a new
// page: `page` becomes `length`), else counting `page` down. 1 with `line` emptied when every
// byte was written, else 0.
short print_line(PrintOutput& out, std::string& line, int& page, int length);

// Appends blanks up to `labelColumn`, `label`, and full stops up to `valueColumn` (columns from
// 0); the value goes directly behind.
void pad_label(std::string& line, int labelColumn, const char* label, int valueColumn);

// The page length the report counts with: a value below 10 (from a damaged desktop file) is 0.
int report_page_length(int lines);
