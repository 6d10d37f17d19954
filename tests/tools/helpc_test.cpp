// The help compiler: the source form becomes topics, contexts and references (and its mistakes
// become messages with line numbers); a compiled help file goes through the help window as a
// user sees it; the shipped help source compiles, and the built help file loads.
#include "tools/helpc/help_compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/cp437.h"
#include "stream/fpstream.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/help_window.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const char* const source =
    "; two topics and an index\n"
    ".topic Index\n"
    "Help Index\n"
    "\n"
    " {The database window:DatabaseWindow}\n"
    " {Sending a pack:190}\n"
    "\n"
    ".topic DatabaseWindow = 24\n"
    "The database window lists the\n"
    "client radios; {Send:Transfer} sends a pack.\n"
    " F2   New record \xE2\x94\x82 Del \xE2\x86\x91\n"  // a box-drawing character, as code page 437
                                                        // has it
    "Braces: {{ and }}.\n"
    "\n"
    "\n"
    ".topic Transfer = 190-191, 43\n"
    "Back to the {Index}.\n";

std::vector<std::string> lines(THelpTopic t, int width = 60) {
    t.setWidth(width);
    std::vector<std::string> out;
    for (int i = 0; i < t.numLines(); ++i)
        out.push_back(t.getLine(i));
    return out;
}

TEST(HelpCompilerTest, TopicsContextsAndReferencesFromTheSource) {
    const HelpCompileResult r = compileHelp(source, "test.txt");
    ASSERT_THAT(r.errors, ElementsAre());
    const THelpFile::Contents& c = r.contents;
    ASSERT_EQ(c.topics.size(), 3u);
    EXPECT_EQ(c.indexTopic, 0);
    EXPECT_EQ(c.index, (std::vector<std::pair<ushort, int>>{{24, 1}, {43, 2}, {190, 2}, {191, 2}}));

    EXPECT_THAT(lines(c.topics[0]),
                ElementsAre("Help Index", "", " The database window", " Sending a pack"));
    ASSERT_EQ(c.topics[0].crossRefs.size(), 2u);
    EXPECT_EQ(c.topics[0].crossRefs[0].target, 1);
    EXPECT_EQ(c.topics[0].crossRefs[1].target, 2);  // by help context

    // Lines are joined into one paragraph; a line starting with a space stands alone; empty
    // lines at the end of a topic go.
    EXPECT_THAT(lines(c.topics[1], 80),
                ElementsAre("The database window lists the client radios; Send sends a pack.",
                            " F2   New record \xB3 Del \x18", "Braces: { and }."));
    ASSERT_EQ(c.topics[1].crossRefs.size(), 1u);
    const THelpCrossRef& send = c.topics[1].crossRefs[0];
    EXPECT_EQ(c.topics[1].paragraphs[send.paragraph].text.substr(send.offset, send.length), "Send");
    EXPECT_EQ(send.target, 2);
}

TEST(HelpCompilerTest, MistakesAreReportedWithTheirLines) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"text first\n.topic A\n", "t.txt:1: text before the first .topic"},
        {".topic A = 5\n.topic B = 3-6\n", "t.txt:2: help context 5 already has a topic"},
        {".topic A = x\n", "t.txt:1: bad help context \"x\""},
        {".topic A = 9-3\n", "t.txt:1: bad help context \"9-3\""},
        {".topic A\n.topic A\n", "t.txt:2: topic A is defined twice"},
        {".topic\n", "t.txt:1: a topic needs a name"},
        {".topic A\nsee {B}\n", "t.txt:2: cross reference to unknown topic \"B\""},
        {".topic A\nsee {77}\n", "t.txt:2: cross reference to unknown topic \"77\""},
        {".topic A\nsee {A\n", "t.txt:2: cross reference without its closing '}'"},
        {".topic A\nsee A}\n", "t.txt:2: '}' without '{'"},
        {".topic A\nsee {:A}\n", "t.txt:2: empty cross reference"},
        {".topic A\n\xE2\x82\xAC 5\n", "t.txt:2: character U+20AC cannot be shown"},
        {".topic A\n\xC3\n", "t.txt:2: text is not UTF-8"},
        {"; only a comment\n", "no topics"},
    };
    for (const Case& c : cases) {
        const HelpCompileResult r = compileHelp(c.source, "t.txt");
        ASSERT_EQ(r.errors.size(), 1u) << c.source;
        EXPECT_THAT(r.errors[0], HasSubstr(c.message));
    }
}

// An application whose palette carries the help entries after the standard ones.
class HelpApp : public TApplication {
  public:
    const TPalette& getPalette() const override {
        static const TPalette palette(std::string(cpAppColor) + std::string(cpHelpColor));
        return palette;
    }
};

std::string viewerText(UiHarness& ui, THelpViewer* v) {
    std::string s;
    for (int y = 0; y < v->size.y; ++y) {
        std::string cells;
        for (int x = 0; x < v->size.x; ++x) {
            const TPoint p = v->makeGlobal({x, y});
            cells += static_cast<char>(ui.charAt(p.x, p.y));
        }
        s += cp437ToUtf8(cells) + "\n";
    }
    return s;
}

TEST(HelpCompilerTest, CompiledFileRoundTripsThroughTheHelpWindow) {
    const HelpCompileResult r = compileHelp(source, "test.txt");
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(THelpFile::encode(r.contents, bytes, error)) << error;
    imemstream stream(bytes);
    auto* file = new THelpFile(stream);
    ASSERT_TRUE(file->isValid()) << file->error();

    UiHarness ui;
    HelpApp app;
    auto* window = new THelpWindow(file, 24);
    ushort result = 0;
    ui.start([&] { result = app.deskTop->execView(window); });
    THelpViewer* v = window->viewer;
    EXPECT_THAT(viewerText(ui, v), HasSubstr("The database window lists the client radios;"));
    EXPECT_THAT(viewerText(ui, v), HasSubstr("New record \xE2\x94\x82 Del \xE2\x86\x91"));
    EXPECT_EQ(v->selected, 0);
    ui.key(kbTab);  // one reference: Tab stays on it
    EXPECT_EQ(v->selected, 0);
    ui.key(kbEnter);  // "Send" leads to the transfer topic
    EXPECT_THAT(viewerText(ui, v), HasSubstr("Back to the Index."));
    ui.key(kbEnter);  // and its "Index" to the index
    EXPECT_THAT(viewerText(ui, v), HasSubstr("Help Index"));
    ui.key(kbTab);
    EXPECT_EQ(v->selected, 1);
    ui.key(kbEnter);  // "Sending a pack", by context 190
    EXPECT_THAT(viewerText(ui, v), HasSubstr("Back to the Index."));
    ui.key(kbEsc);
    ui.finish();
    EXPECT_EQ(result, cmCancel);
    destroy(window);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HelpCompilerTest, ShippedHelpCompilesAndCoversTheMainContexts) {
    const char* sourceDir = std::getenv("RADPACK_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const HelpCompileResult r =
        compileHelp(readFile(std::string(sourceDir) + "/help/radhelp.txt"), "radhelp.txt");
    ASSERT_THAT(r.errors, ElementsAre());
    const THelpFile help(r.contents);
    // The bare desktop, the database window, the New Database dialog, the set-up dialogs
    // and the transfer dialog have their own topics.
    for (ushort context : {0, 24, 41, 57, 59, 60, 65, 66, 190, 191})
        EXPECT_NE(lines(help.getTopic(context))[0], "No help available in this context.")
            << context;
    EXPECT_GE(r.contents.indexTopic, 0);
}

TEST(HelpCompilerTest, BuiltHelpFileLoads) {
    const char* binaryDir = std::getenv("RADPACK_BINARY_DIR");
    ASSERT_NE(binaryDir, nullptr);
    ifpstream s(std::string(binaryDir) + "/data/RADHELP.HLP");
    const THelpFile help(s);
    EXPECT_TRUE(help.isValid()) << help.error();
    THelpTopic t = help.getTopic(24);
    t.setWidth(48);
    EXPECT_EQ(t.getLine(0), "The database window");
}

}  // namespace
