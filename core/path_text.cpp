#include "core/path_text.h"

#include <algorithm>

namespace {
constexpr char ellipsis[] = "...";
constexpr std::size_t ellipsisLength = sizeof ellipsis - 1;
}  // namespace

std::string shortened_path(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    if (width <= ellipsisLength) return path.substr(path.size() - width);
    const std::size_t room = width - ellipsisLength;
    // The first "/" from which the rest fits.
    std::size_t from = path.find('/', path.size() - room);
    if (from == std::string::npos) from = path.size() - room;
    return ellipsis + path.substr(from);
}

std::vector<std::string> broken_path(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    width = std::max<std::size_t>(width, 1);
    std::size_t at = 0;
    while (text.size() - at > width) {
        // The last place to break within the line: after a "/" or at a blank.
        std::size_t end = at + width;
        std::size_t cut = end;
        for (std::size_t i = end; i > at; --i) {
            if (text[i - 1] == '/' || text[i] == ' ') {
                cut = i;
                break;
            }
        }
        std::string line = text.substr(at, cut - at);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
        at = cut;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}
