#include "tv/palette.h"

#include <algorithm>

TPalette::TPalette(std::string_view entries) {
    // A palette holds at most 255 entries: the length is one byte.
    const std::size_t n = std::min<std::size_t>(entries.size(), 255);
    data.reserve(n + 1);
    data += static_cast<char>(n);
    data.append(entries.substr(0, n));
}
