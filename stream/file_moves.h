// Moving and copying files where an existing file must never be replaced: several databases
// in one folder share the names of their pack files, so a file in the way belongs to someone
// else. rename() would replace it silently; these refuse with EEXIST instead.
#pragma once

#include <string>

// Renames `from` to `to` unless `to` exists (as anything, a dangling link included). 0, or the
// errno: EEXIST when `to` is in the way. Uses renameat2's RENAME_NOREPLACE, or where the file
// system has none, a hard link and the removal of the old name.
int rename_no_replace(const std::string& from, const std::string& to);

enum class FileCopy {
    ok,
    cannotRead,  // the source cannot be opened: missing, unreadable or not a regular file
    failed,      // the copy cannot be made: the target exists, or writing or reading failed
};

struct FileCopyResult {
    FileCopy status = FileCopy::ok;
    std::string reason;  // why, as the user reads it ("File exists", "No space left on device")
    bool ok() const { return status == FileCopy::ok; }
};

// Copies the regular file `from` to the new file `to` through the safe writer: `to` appears
// complete or not at all, and an existing `to` is left alone (failed, "File exists"). With
// `sameMode` the copy has the permission bits of `from` (a private file stays private), else
// those of a new file.
FileCopyResult copy_file_no_replace(const std::string& from, const std::string& to,
                                    bool sameMode = false);
