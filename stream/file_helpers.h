// File tests the whole system shares.
#pragma once

#include <string>

// 1 if a normal file matches `path` (which may hold the wildcards * and ?), else 0.
// Directories and other special files do not count.
int fileExists(const char* path);

// Where the shipped data file `name` (a default pack, the help file) is: the first that exists
// of firstDir/name, $RADPACK_DATA_DIR/name, <program directory>/../share/radpack/name, the
// installed data directory, and, for a program inside the build tree, that tree's data directory
// (so an uninstalled build runs; an installed program never reads an old build's data).
// When none exists, firstDir/name, so that the caller's "cannot open" message names the place
// looked at first. An empty firstDir is the current directory.
std::string findDataFile(const std::string& name, const std::string& firstDir);
