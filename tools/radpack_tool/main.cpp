// radpack-tool: the files of radpack (databases, packs) for scripts and batch work, read and
// written by the same code as the program. Without a screen, a message the program would show
// in a box goes to standard error, and a question gets the safe answer unless a command's
// options say otherwise.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/decider.h"
#include "core/printable.h"
#include "database/database_file.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"
#include "tools/radpack_tool/tool_command.h"

namespace {
struct Entry {
    const char* usage;
    ToolCommandFunction run;
};

std::map<std::string, Entry>& commands() {
    static std::map<std::string, Entry> table;
    return table;
}

void usage(std::ostream& out) {
    out << "usage: radpack-tool COMMAND ...\n\ncommands:\n";
    for (const auto& [group, entry] : commands())
        out << entry.usage;
    out << "\n  --help, -h   this text\n  --version    the version\n";
}
}  // namespace

ToolCommand::ToolCommand(const char* group, const char* usageText, ToolCommandFunction run) {
    commands()[group] = Entry{usageText, run};
}

int toolFailure(const std::string& text) {
    std::cerr << "radpack-tool: " << text << '\n';
    return 1;
}

int toolBoxFailure(const std::string& message) {
    textDecider().ask(message, mfError | mfOKButton);
    return 1;
}

int toolUsageError(const std::string& text, const char* usageText) {
    std::cerr << "radpack-tool: " << text << "\nusage:\n" << usageText;
    return 2;
}

int parseExportRequest(const std::vector<std::string>& args, const char* what,
                       const char* usageText, ExportRequest& request) {
    for (const std::string& arg : args) {
        if (arg == "--json")
            request.csv = false;
        else if (arg == "--csv")
            request.csv = true;
        else if (arg.starts_with("--"))
            return toolUsageError("unknown option '" + arg + "'", usageText);
        else if (!request.file.empty())
            return toolUsageError(std::string("one ") + what + " file at a time", usageText);
        else
            request.file = arg;
    }
    if (request.file.empty())
        return toolUsageError(std::string("no ") + what + " file given", usageText);
    return 0;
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
    if (ext == ".json") return true;
    if (ext == ".csv") return false;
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        usage(std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        usage(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "radpack-tool " << RADPACK_VERSION << '\n';
        return 0;
    }
    auto it = commands().find(args[0]);
    if (it == commands().end()) {
        std::cerr << "radpack-tool: unknown command '" << args[0] << "'\n";
        usage(std::cerr);
        return 2;
    }
    return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
}
}  // namespace
