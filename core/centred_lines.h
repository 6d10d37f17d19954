// Message box text: every line starts with the centring character 3, lines are joined by line
// breaks.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

template <class Lines>
std::string centredLinesOf(const Lines& lines) {
    std::string text;
    for (std::string_view line : lines) {
        if (!text.empty()) text += '\n';
        text += '\x03';
        text += line;
    }
    return text;
}

inline std::string centredLines(std::initializer_list<std::string_view> lines) {
    return centredLinesOf(lines);
}
inline std::string centredLines(const std::vector<std::string>& lines) {
    return centredLinesOf(lines);
}
