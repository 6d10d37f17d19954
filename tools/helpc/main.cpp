// helpc SOURCE OUTPUT: compiles a help source into the help file the program reads.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "stream/fpstream.h"
#include "tools/helpc/help_compiler.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: helpc SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "helpc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream source;
    source << in.rdbuf();
    const HelpCompileResult r = compileHelp(source.str(), argv[1]);
    for (const std::string& e : r.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!r.errors.empty()) return 1;

    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!THelpFile::encode(r.contents, bytes, why)) {
        std::fprintf(stderr, "helpc: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    // Written to a temporary file and renamed, so a failed build leaves no torn help file.
    ofpstream out(argv[2]);
    out.writeBytes(bytes.data(), bytes.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "helpc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
