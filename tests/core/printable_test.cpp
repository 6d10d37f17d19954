// Text from files shown on a terminal: control bytes escaped, text and line ends as they are.
#include "core/printable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Printable, ControlBytesAreShownAsHexAndTextPasses) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text\n\tand a tab\r\n", "plain text\n\tand a tab\r\n"},
        {"\x1b[31mred\x07", "\\x1B[31mred\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7f", "\\x7F"},
        // UTF-8 passes, but for its C1 controls (U+009B is a CSI).
        {"M\xc3\xbcller \xe2\x94\x82", "M\xc3\xbcller \xe2\x94\x82"},
        {"\xc2\x9b"
         "2J",
         "\\x9B2J"},
        // Outside UTF-8 the bytes of an 8-bit code page: 0x80 to 0x9F are C1 controls there.
        {"M\x81ller \x9b"
         "2J \xe9t\xe9",
         "M\\x81ller \\x9B2J \xe9t\xe9"},
        {"cut \xe2\x94", "cut \xe2\\x94"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.in), c.out) << c.in;
}

TEST(Printable, AStreamShowsWhatIsWrittenPrintableEvenWhenASequenceIsSplit) {
    std::ostringstream out;
    {
        PrintableBuffer buffer(out.rdbuf());
        std::ostream shown(&buffer);
        shown << "a \x1b[1m" << '\xe2' << "\x94"
              << "\x82"
              << " b\n";
        shown.flush();
        EXPECT_EQ(out.str(), "a \\x1B[1m\xe2\x94\x82 b\n");
        shown << "\xc2";  // cut off at the end: shown as it is
    }
    EXPECT_EQ(out.str(), "a \\x1B[1m\xe2\x94\x82 b\n\xc2");
}

}  // namespace
