// radpack-tool's commands. Each command group ("db", "pack", ...) lives in its own file and
// registers itself with a static ToolCommand, so main only reads the words and dispatches.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/command_line.h"

class DataBase;
class version_A;
struct FileIdentity;

// radpack-tool's command line (core/command_line.h): the commands, their options, and what
// runs when one is chosen.
CommandLine& toolCommandLine();

// Adds a group's commands to the command line: the group's command under the program, its
// commands under that, each with its options and its action. An action checks what the options
// cannot say alone (a value's range, the files needed) and then does the job.
using ToolCommandSetup = void (*)(CommandLine& line);

struct ToolCommand {
    // The groups are added in the order of their names, so that the help lists them so.
    ToolCommand(const char* name, ToolCommandSetup setup);
};

// Prints "radpack-tool: <text>" on standard error and returns 1, the exit code of a failure.
int toolFailure(const std::string& text);
// Prints a message that the program shows in an error box (the box text of a loader's or
// saver's result) as one line on standard error, "radpack-tool: Error: ...", and
// returns 1.
int toolBoxFailure(const std::string& message);
// Prints "radpack-tool: <text>" and the usage lines of the command chosen on standard error and
// returns 2, the exit code of a usage error.
int toolUsageError(const std::string& text);

// What an export command was asked for: one file, as JSON (the default) or CSV.
struct ExportRequest {
    std::string file;
    bool csv = false;
};
// Adds `group export FILE [--json|--csv]`, which prints `what` ("the client records") of the
// file; `kind` names the file in messages ("database") and `fileName` in the usage line.
void addExportCommand(CLI::App& group, const char* what, const char* kind, const char* fileName,
                      const std::function<int(const ExportRequest&)>& run);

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

// pack print (print_command.cpp): the configuration report of a pack.
void addPackPrintCommand(CLI::App& pack);
