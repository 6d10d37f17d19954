#include "core/csv.h"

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
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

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
