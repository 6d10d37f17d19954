// radpack-tool: the files of radpack (databases, packs) for scripts and batch work, read and
// written by the same code as the program. Without a screen, a message the program would show
// in a box goes to standard error, and a question gets the safe answer unless a command's
// options say otherwise.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/decider.h"
#include "core/printable.h"
#include "database/database_file.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "tools/radpack_tool/tool_command.h"

namespace {
std::map<std::string, ToolCommandSetup>& setups() {
    static std::map<std::string, ToolCommandSetup> table;
    return table;
}

// radpack-tool help [COMMAND...]: the help of the program or of a command, as --help prints it.
void addHelpCommand(CommandLine& line) {
    CLI::App& help =
        line.command(line.app(), "help", "show the help of radpack-tool or of COMMAND");
    line.synopsis(help, {"[COMMAND ...]"});
    auto words = std::make_shared<std::vector<std::string>>();
    help.add_option("command", *words)->group("");
    line.action(help, [&line, words] {
        const CLI::App* app = &line.app();
        for (const std::string& word : *words) {
            const CLI::App* sub = nullptr;
            for (const CLI::App* candidate : app->get_subcommands({}))
                if (candidate->get_name() == word) sub = candidate;
            if (sub == nullptr) {
                const std::string named = line.path(*app);
                return toolUsageError(
                    "unknown command '" +
                    (app == &line.app() ? "" : named.substr(line.program().size() + 1) + " ") +
                    word + "'");
            }
            app = sub;
        }
        std::cout << line.help(*app) << std::flush;
        return 0;
    });
}
}  // namespace

CommandLine& toolCommandLine() {
    static CommandLine line("radpack-tool",
                            "The files of radpack (client databases, radio packs, transfer traces) "
                            "for scripts and batch work, read and written by the same code as the "
                            "program. Messages go to standard error; exit code 0 means the job was "
                            "done, 2 a usage error.");
    line.app().footer(
        "radpack-tool COMMAND --help, or radpack-tool help COMMAND, tells of a command.");
    return line;
}

ToolCommand::ToolCommand(const char* name, ToolCommandSetup setup) {
    setups()[name] = setup;
}

int toolFailure(const std::string& text) {
    std::cerr << "radpack-tool: " << text << '\n';
    return 1;
}

int toolBoxFailure(const std::string& message) {
    textDecider().ask(message, mfError | mfOKButton);
    return 1;
}

int toolUsageError(const std::string& text) {
    return toolCommandLine().usageError(text, std::cerr);
}

void addExportCommand(CLI::App& group, const char* what, const char* kind, const char* fileName,
                      const std::function<int(const ExportRequest&)>& run) {
    CommandLine& line = toolCommandLine();
    CLI::App& command = line.command(group, "export", std::string("print ") + what);
    line.synopsis(command, {std::string(fileName) + " [--json|--csv]"});
    auto request = std::make_shared<ExportRequest>();
    command.add_option("file", request->file)->group("");
    CLI::Option* json = command.add_flag("--json")->description("JSON (the default)");
    command.add_flag("--csv", request->csv, "CSV")->excludes(json);
    line.action(command, [request, kind, run] {
        if (request->file.empty()) return toolUsageError(std::string("no ") + kind + " file given");
        return run(*request);
    });
}

std::unique_ptr<version_A> toolLoadPack(const std::string& file, FileIdentity* identity) {
    PackLoadResult loaded = load_e2rom_file(file.c_str());
    if (identity != nullptr) *identity = loaded.identity;
    if (!loaded.ok()) {
        toolBoxFailure(pack_file_message(loaded));
        return nullptr;
    }
    if (dynamic_cast<version_A*>(loaded.pack.get()) == nullptr) {
        toolFailure(file + ": not a version 1 pack");
        return nullptr;
    }
    return std::unique_ptr<version_A>(static_cast<version_A*>(loaded.pack.release()));
}

std::unique_ptr<DataBase> toolReadDatabase(const std::string& file) {
    DataBaseReadResult read = read_database_file(file);
    if (read.status == DataBaseRead::missing) {
        toolFailure("no database file " + file);
        return nullptr;
    }
    if (read.status != DataBaseRead::ok) {
        toolBoxFailure(database_read_message(read.status, file, read.reason));
        return nullptr;
    }
    return std::move(read.dataBase);
}

bool isJsonSource(const std::string& source, const std::string& text, char opening) {
    std::string ext = std::filesystem::path(source).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A known extension decides alone, whatever the text holds.
    if (ext == ".json") return true;
    if (ext == ".csv") return false;
    // For a byte-order mark followed by " {", the search starts at 3 and finds the brace at 4.
    // Text that is empty or all blanks finds nothing and counts as not JSON.
    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t first = text.find_first_not_of(" \t\r\n", start);
    return first != std::string::npos && text[first] == opening;
}

namespace {
int run(int argc, char** argv);
}  // namespace

int main(int argc, char** argv) {
    // Past the file size limit (ulimit -f) a write fails with "File too large" and the save
    // keeps the old file, instead of the signal killing the program without a word.
    signal(SIGXFSZ, SIG_IGN);
    // Messages name files and quote what files hold: no escape sequence from a file reaches
    // the terminal.
    PrintableBuffer printableErrors(std::cerr.rdbuf());
    std::cerr.rdbuf(&printableErrors);
    const int code = run(argc, argv);
    std::cerr.rdbuf(printableErrors.target());
    return code;
}

namespace {
int run(int argc, char** argv) {
    // The box texts of the shared code carry this program's prefix like its own messages.
    setMessageProgram("radpack-tool");
    CommandLine& line = toolCommandLine();
    setups()["help"] = &addHelpCommand;
    for (const auto& [name, setup] : setups())
        setup(line);
    if (const std::optional<int> done = line.parse(argc, argv, std::cout, std::cerr)) return *done;
    return line.run(std::cerr);
}
}  // namespace
