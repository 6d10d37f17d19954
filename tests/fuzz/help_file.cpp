// Fuzz target for the help file reader. The first bytes choose the header's counts; the rest is
// the content, given a correct length and checksum so the reader gets past them and parses it.
// Every topic a valid file yields is laid out at a few widths, as the help window does.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "stream/ipstream.h"
#include "tv/help_file.h"

namespace {
void putWord(std::vector<std::uint8_t>& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
}
void putLong(std::vector<std::uint8_t>& out, std::uint32_t l) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(l >> (8 * i)));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    std::vector<std::uint8_t> file = {'R', 'A', 'D', 'H', 'E', 'L', 'P', 0x1A};
    putWord(file, THelpFile::version);
    putWord(file, static_cast<std::uint16_t>(data[0] | data[1] << 8) % 64);   // topics
    putWord(file, static_cast<std::uint16_t>(data[2] | data[3] << 8) % 256);  // index entries
    putWord(file, static_cast<std::uint16_t>(data[4] | data[5] << 8));        // index topic
    const std::uint8_t* body = data + 6;
    const std::size_t bodySize = size - 6;
    putLong(file, static_cast<std::uint32_t>(bodySize));
    putLong(file, helpCrc32(body, bodySize));
    file.insert(file.end(), body, body + bodySize);

    imemstream is(file);
    THelpFile help(is);
    if (!help.isValid()) return 0;
    for (int context : {0, 1, 24, 190, 0xFFFF}) {
        THelpTopic topic = help.getTopic(static_cast<ushort>(context));
        for (int width : {1, 20, 48}) {
            topic.setWidth(width);
            for (int line = 0; line < topic.numLines(); ++line)
                topic.getLine(line);
            for (int i = 0; i < topic.getNumCrossRefs(); ++i) {
                TPoint at;
                int length = 0;
                int target = 0;
                topic.getCrossRef(i, at, length, target);
                help.topic(target);
            }
        }
    }
    help.invalidTopic();
    return 0;
}
