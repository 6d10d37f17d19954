// The pack file of a new client record, made from a default pack or empty, under a name that
// must be new: an existing file of that name (another database's client, or a pack left
// behind) is never replaced.
#pragma once

#include <string>

#include "pack/pack_file.h"

struct NewPackResult {
    PackFileResult result;
    bool exists = false;  // refused because a file of that name exists
};

// As create_eprom (version, default pack 0 for an empty pack), but the pack is made in a
// temporary file beside `name` and moved to `name` only if nothing is there by then.
NewPackResult create_new_pack_file(const std::string& name, short version, ushort defpack);
