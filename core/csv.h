// CSV text as spreadsheets write and read it (RFC 4180): fields separated by commas, quoted
// when they hold a comma, a quote, a line break or a blank at either end, a quote inside a
// quoted field doubled. Lines end in CR LF; LF or CR alone is read too, and a leading byte-order
// mark is skipped. A quoted field does not run over a line end: no field the system writes
// holds one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One field, quoted when it needs to be.
std::string csvField(const std::string& text);

// The lines of `text`, the last one empty when the text ends with a line end.
std::vector<std::string> csvLines(std::string_view text);

// Splits one line into fields; false with `why` for a quote that is not closed or not alone.
bool splitCsvLine(const std::string& line, std::vector<std::string>& fields, std::string& why);
