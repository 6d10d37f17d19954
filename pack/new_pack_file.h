// The pack file of a new client record, made from a default pack or empty, under a name that
// must be new: an existing file of that name (another database's client, or a pack left
// behind) is never replaced.
#pragma once

#include <string>
#include <vector>

#include "pack/pack_file.h"

// The packs a new pack file is made from, by their number: 0 "Empty Pack" (a new pack), then
// the default pack files 1 "ITU Marine", 2 "Aust Marine" and 3 "Aust LandPack".
extern const std::vector<std::string> default_pack_titles;
// The number of the default pack `name` names: its title in any letter case, with or without
// its blanks ("Aust LandPack", "austlandpack", "aust-landpack"); -1 when it names none.
int default_pack_number(const std::string& name);

struct NewPackResult {
    PackFileResult result;
    bool exists = false;  // refused because a file of that name exists
};

// As create_eprom (version, default pack 0 for an empty pack), but the pack is made in a
// temporary file beside `name` and moved to `name` only if nothing is there by then.
NewPackResult create_new_pack_file(const std::string& name, short version, ushort defpack);
