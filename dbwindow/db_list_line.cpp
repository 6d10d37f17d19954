/*
 * Formats the list's header and record lines with fixed-width printf patterns. Both functions
 * share one separator, and their column widths have to be changed together or the lines stop
 * matching.
 */
#include "dbwindow/db_list_line.h"

#include <cstdio>
#include <ctime>

namespace {
constexpr const char* separator = " \xB3 ";

// Day, month and the year in two digits, so that the column keeps its width after 1999.
std::string date(std::int32_t stamp) {
    const std::time_t t = stamp;
    std::tm local{};
    // A time that cannot be converted still fills eight columns.
    if (localtime_r(&t, &local) == nullptr) return "        ";
    char text[40];
    // tm_year counts from 1900: 2005 is 105, printed as 05.
    std::snprintf(text, sizeof text, "%2d/%02d/%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year % 100);
    return text;
}
}  // namespace

std::string db_column_header() {
    char text[96];
    std::snprintf(text, sizeof text, "%-29s%s%6s%s%7s%s%8s%s%8s", "Client", separator, "Serial",
                  separator, "Selcall", separator, "Modified", separator, "Created");
    return text;
}

std::string db_list_line(const _dbase_record& rec) {
    char text[96];
    // The precision cuts the client at 29 characters and the width pads to 30, which makes up for
    // the header's shift by one column.
    std::snprintf(text, sizeof text, "%-30.29s%s%6u%s   %04u%s%s%s%s", rec.client, separator,
                  static_cast<unsigned>(rec.serial_no), separator,
                  static_cast<unsigned>(rec.selcall_id), separator, date(rec.modified).c_str(),
                  separator, date(rec.created).c_str());
    return text;
}
