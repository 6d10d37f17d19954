// Fuzz target: arbitrary bytes as the backup folder's index. Every line that reads gives one
// entry; what is read writes back to a text that reads as the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "stream/backup_index.h"

namespace {
bool same(const BackupOrigin& a, const BackupOrigin& b) {
    return a.database == b.database && a.client == b.client && a.serial == b.serial &&
           a.selcall == b.selcall && a.deleted == b.deleted;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BackupIndex index = parse_backup_index(text);
    for (const auto& [name, origin] : index.entries)
        if (name.empty() || name.find('/') != std::string::npos || !origin.known()) std::abort();
    const std::string written = format_backup_index(index);
    const BackupIndex back = parse_backup_index(written);
    if (back.entries.size() != index.entries.size()) std::abort();
    for (const auto& [name, origin] : index.entries) {
        const auto it = back.entries.find(name);
        if (it == back.entries.end() || !same(it->second, origin)) std::abort();
    }
    if (format_backup_index(back) != written) std::abort();
    return 0;
}
