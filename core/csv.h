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

// `s` without the blanks and tabs at either end.
std::string csvTrimmed(const std::string& s);
// A field's text quoted as it was typed, for a message; a long one shortened, its size said.
std::string csvTyped(const std::string& t);
// Whether two column names are the same, letter case ignored.
bool csvSameName(std::string_view a, std::string_view b);

// Reads a header line of columns named `names` (blanks trimmed, letter case ignored): `order`
// gets, for each column of the line, its index in `names`, or -1 for an unknown or repeated
// one. Every problem is appended to `problems` as "line 1: ...": no header at all (`hint` shows
// how one begins), a stray quote, an unknown or repeated column, a column missing whose
// `required` entry is true. True when there was none.
bool readCsvHeader(const std::string& line, const std::vector<const char*>& names,
                   const std::vector<bool>& required, const char* hint, std::vector<int>& order,
                   std::vector<std::string>& problems);
