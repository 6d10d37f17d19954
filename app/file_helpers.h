// File tests the whole system shares.
#pragma once

// 1 if a normal file matches `path` (which may hold the wildcards * and ?), else 0.
// Directories and other special files do not count.
int fileExists(const char* path);

// Free bytes for the user on the file system of the current directory; 0 after a failed
// query, which is reported in a message box.
unsigned long disk_free();
