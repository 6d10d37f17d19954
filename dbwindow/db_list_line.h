// The text of the database window's list: one line per record under a column header, the
// columns separated by a blank, the vertical line of code page 437 (0xB3) and a blank. The
// header is drawn one column right of the list text, so their separators stand in line.
#pragma once

#include <string>

#include "database/dbase_record.h"

// "Client" in 29 columns, then "Serial", "Selcall", "Modified", "Created" right-aligned in 6,
// 7, 8 and 8: 70 characters.
std::string db_column_header();

// The client in 30 columns, the serial number in 6, three blanks and the selcall identity in
// four digits, the days of the last change and of the creation as d/mm/yy in local time:
// 71 characters.
std::string db_list_line(const _dbase_record& rec);
