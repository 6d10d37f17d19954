// Static text: word wrapping at the view's width, line breaks and centred lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tv/static_text.h"

namespace {
std::vector<std::string> rows(std::string_view text, int width) {
    std::vector<std::string> out;
    for (const TStaticText::Row& r : TStaticText::layout(text, width))
        out.push_back(std::string(r.x, ' ') + r.text);
    return out;
}
}  // namespace

using ::testing::ElementsAre;

TEST(StaticText, LayoutWrapsBreaksAndCentres) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one two three", 20, {"one two three"}},
        {"one two three", 8, {"one two", "three"}},
        {"one\ntwo", 20, {"one", "two"}},
        {"\x03"
         "abc",
         9,
         {"   abc"}},
        // Centring lasts to the end of its line, over the rows it wraps onto.
        {"\x03"
         "aaa bbb\nccc",
         5,
         {" aaa", " bbb", "ccc"}},
        // A leading line break gives an empty first row; the next line may centre.
        {"\n\x03"
         "ab",
         6,
         {"", "  ab"}},
        // A word longer than the row is cut.
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        // Blanks at the start of a line stay (messages rely on them); between rows they go.
        {"\x03 Cannot COPY", 20, {"     Cannot COPY"}},
        {"aa      bb", 4, {"aa", "bb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rows(c.text, c.width), c.expected);
    }
}
