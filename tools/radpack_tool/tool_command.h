// radpack-tool's subcommands. Each command group ("db", "pack", ...) lives in its own file and
// registers itself with a static ToolCommand, so main only dispatches.
#pragma once

#include <memory>
#include <string>
#include <vector>

class DataBase;
class version_A;
struct FileIdentity;

// Runs one command group with the words after the group name; returns the exit code
// (0 when the job was done).
using ToolCommandFunction = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
    ToolCommand(const char* group, const char* usage, ToolCommandFunction run);
};

// Prints "radpack-tool: <text>" on standard error and returns 1, the exit code of a failure.
int toolFailure(const std::string& text);
// Prints a message that the program shows in an error box (the box text of a loader's or
// saver's result) as one line on standard error, "radpack-tool: Error: ...", and
// returns 1.
int toolBoxFailure(const std::string& message);
// Prints "radpack-tool: <text>" and the command's usage lines on standard error and returns 2,
// the exit code of a usage error.
int toolUsageError(const std::string& text, const char* usage);

// What an export command was asked for: one file, as JSON (the default) or CSV.
struct ExportRequest {
    std::string file;
    bool csv = false;
};
// Reads `FILE [--json|--csv]`; `what` names the kind of file in messages ("database", "pack").
// Returns 0, or the exit code of a usage error (reported).
int parseExportRequest(const std::vector<std::string>& args, const char* what, const char* usage,
                       ExportRequest& request);

// The version A pack in `file`, or null with the reason told on standard error (the loader's
// box text, or that it is another kind of pack).
// With `identity`, the file read is put there, for the save to compare with.
std::unique_ptr<version_A> toolLoadPack(const std::string& file, FileIdentity* identity = nullptr);
// The database in `file`, or null with the reason told on standard error ("no database file"
// for a missing one, else the loader's box text).
std::unique_ptr<DataBase> toolReadDatabase(const std::string& file);

// Whether an import source is JSON: by its extension (.json or .csv, any letter case), else by
// whether its first character after a byte-order mark and blanks is `opening` ('{' for a pack,
// '[' for a database's records).
bool isJsonSource(const std::string& source, const std::string& text, char opening);

// pack print (print_command.cpp): the configuration report of a pack, and its usage lines.
int packPrint(const std::vector<std::string>& args);
extern const char* const packPrintUsage;
