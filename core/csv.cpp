/*
 * Writes and reads CSV one field and one line at a time. A reader first cuts the text into lines,
 * then splits each line into fields; the header reader does that split itself and turns column
 * names into indexes, so that later lines can be read by position whatever the column order.
 * Faults come back as message text, not exceptions.
 */
#include "core/csv.h"

#include <algorithm>
#include <cctype>

std::string csvField(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> csvLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // CR LF, LF alone and CR alone all end a line, as editors and spreadsheets write them.
    std::vector<std::string> lines;
    // The bound is <= so that an empty text gives one empty line and a final line end gives an
    // empty last line. For "a\r\nb", end is 1 and start moves to 3, past both characters.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// An empty line gives one empty field. A quote opens quoting only at the very start of a field; in
// ab"c it is an ordinary character. When the result is false, `fields` holds just what was read so
// far.
bool splitCsvLine(const std::string& line, std::vector<std::string>& fields, std::string& why) {
    fields.assign(1, "");
    std::size_t i = 0;
    bool quoted = false, afterQuote = false;
    while (i < line.size()) {
        const char c = line[i++];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i < line.size() && line[i] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
                afterQuote = true;
            }
        } else if (c == ',') {
            fields.emplace_back();
            afterQuote = false;
        } else if (afterQuote) {
            why = "text after a closing quote";
            return false;
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else {
            fields.back() += c;
        }
    }
    if (quoted) why = "a quote is not closed";
    return !quoted;
}

std::string csvTrimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string csvTyped(const std::string& t) {
    // Up to 24 characters are shown whole; a text of 25 shows its first 20 and its size.
    if (t.size() <= 24) return "\"" + t + "\"";
    return "\"" + t.substr(0, 20) + "...\" (" + std::to_string(t.size()) + " characters)";
}

bool csvSameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// `order` is appended to and searched for repeats, so it must come in empty, and `required` needs
// an entry for each name. With names A and B, the line "b,x,B" gives 1, -1, -1: the -1 entries
// keep `order` in step with the columns.
bool readCsvHeader(const std::string& line, const std::vector<const char*>& names,
                   const std::vector<bool>& required, const char* hint, std::vector<int>& order,
                   std::vector<std::string>& problems) {
    // Problems already in the list do not count against this header.
    const std::size_t before = problems.size();
    std::vector<std::string> columns;
    std::string why;
    if (csvTrimmed(line).empty()) {
        problems.push_back(std::string("line 1: the header line is missing (") + hint + ")");
        return false;
    }
    if (!splitCsvLine(line, columns, why)) {
        problems.push_back("line 1: " + why);
        return false;
    }
    for (const std::string& raw : columns) {
        const std::string name = csvTrimmed(raw);
        const auto it = std::find_if(names.begin(), names.end(),
                                     [&](const char* n) { return csvSameName(name, n); });
        const int index = it == names.end() ? -1 : static_cast<int>(it - names.begin());
        if (index < 0) {
            problems.push_back("line 1: unknown column \"" + name + "\"");
            order.push_back(-1);
        } else if (std::find(order.begin(), order.end(), index) != order.end()) {
            problems.push_back("line 1: column \"" + name + "\" given more than once");
            order.push_back(-1);
        } else {
            order.push_back(index);
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (required[i] &&
            std::find(order.begin(), order.end(), static_cast<int>(i)) == order.end())
            problems.push_back("line 1: column \"" + std::string(names[i]) + "\" is missing");
    return problems.size() == before;
}
