// helpc SOURCE OUTPUT: compiles a help source into the help file the program reads.
// helpc --header SOURCE HEADER: writes the header that names the source's help contexts. The
// header is only rewritten when its text changes, so that editing a help text recompiles
// nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "core/command_line.h"
#include "stream/fpstream.h"
#include "tools/helpc/help_compiler.h"

namespace {
bool readFile(const char* name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int writeHeader(const HelpCompileResult& r, const char* sourceName, const char* headerName) {
    const std::string header =
        helpContextsHeader(r, std::filesystem::path(sourceName).filename().string());
    std::string old;
    if (readFile(headerName, old) && old == header) return 0;
    ofpstream out(headerName);
    out.writeBytes(header.data(), header.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "helpc: cannot write %s\n", headerName);
        return 1;
    }
    return 0;
}

int writeHelpFile(const HelpCompileResult& r, const char* sourceName, const char* outputName) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!THelpFile::encode(r.contents, bytes, why)) {
        std::fprintf(stderr, "helpc: %s: %s\n", sourceName, why.c_str());
        return 1;
    }
    // Written to a temporary file and renamed, so a failed build leaves no torn help file.
    ofpstream out(outputName);
    out.writeBytes(bytes.data(), bytes.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "helpc: cannot write %s\n", outputName);
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    CommandLine line("helpc", "Compiles a help source into the help file that radpack reads.");
    line.synopsis(line.app(), {"SOURCE OUTPUT", "--header SOURCE HEADER"});
    line.app().footer(
        "With --header, writes the header that names the source's help contexts instead; it is "
        "rewritten only when its text changes, so that editing a help text recompiles nothing.");
    std::string sourceName;
    std::string outputName;
    bool header = false;
    line.app().add_flag("--header", header, "write the header of the help contexts");
    line.app().add_option("source", sourceName)->group("");
    line.app().add_option("output", outputName)->group("");
    if (const std::optional<int> done = line.parse(argc, argv, std::cout, std::cerr)) return *done;
    if (sourceName.empty() || outputName.empty())
        return line.usageError("helpc needs a source and an output file", std::cerr);

    std::string source;
    if (!readFile(sourceName.c_str(), source)) {
        std::fprintf(stderr, "helpc: cannot read %s\n", sourceName.c_str());
        return 1;
    }
    const HelpCompileResult r = compileHelp(source, sourceName);
    for (const std::string& e : r.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!r.errors.empty()) return 1;
    return header ? writeHeader(r, sourceName.c_str(), outputName.c_str())
                  : writeHelpFile(r, sourceName.c_str(), outputName.c_str());
}
