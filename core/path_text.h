// File and device paths shown in a line of limited width: shortened from the left, so that the
// name at the end stays whole, or broken into lines after a "/".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// `path` when it fits in `width` columns; otherwise "..." and the longest tail of it that begins
// with a "/" and fits ("/home/ann/radios/clients.HDB" in 20: ".../clients.HDB"), or, when even
// the last name does not fit, "..." and as much of its end as does.
std::string shortened_path(const std::string& path, std::size_t width);

// `text` (a path, perhaps after a word or two) in lines of at most `width` columns, each line
// ending after a "/" or a blank where it can, so that a name is broken only when it is longer
// than a line.
std::vector<std::string> broken_path(const std::string& text, std::size_t width);
