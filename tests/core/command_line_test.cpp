// The one way radpack's programs read their words: help and version anywhere, options that no
// command has refused in the program's own words, a command's name later on taken as an
// argument, and help laid out in 80 columns.
#include "core/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {
// prog group leaf FILE [--count N], prog group other
struct Line {
    // Declared first on purpose: members are initialised in the order written, and the three
    // references below are bound by calls on this object.
    CommandLine line{"prog", "Does things with files."};
    CLI::App& group = line.command(line.app(), "group", "a group of commands");
    CLI::App& leaf = line.command(group, "leaf", "does a thing to FILE");
    CLI::App& other = line.command(group, "other", "does another thing");
    std::string file;
    std::string count;
    std::ostringstream out;
    std::ostringstream err;

    Line() {
        line.synopsis(leaf, {"FILE [--count N]"});
        // The empty group keeps FILE out of the option list in the help; the reader sees it in the
        // synopsis instead.
        leaf.add_option("file", file)->group("");
        // The type name N is also what the complaint about a missing value quotes: "--count wants
        // N".
        leaf.add_option("--count", count, "how many")->type_name("N");
        line.action(leaf, [] { return 0; });
        line.action(other, [] { return 0; });
    }
    // Puts the program's name in front, as in argv, and parses with both streams captured. A
    // number is the exit code of a line already answered or refused; nullopt means that a command
    // is still to be run. The words come by value, so the insertion leaves the caller's table as
    // it was.
    std::optional<int> parse(std::vector<const char*> words) {
        words.insert(words.begin(), "prog");
        return line.parse(static_cast<int>(words.size()), words.data(), out, err);
    }
};
}  // namespace

// The texts are compared as beginnings, so a case pins only as much of the help as it spells out.
// In "-h group" the option stands before the command and the help is still the group's, not the
// program's.
TEST(CommandLineTest, HelpAndVersionAnswerOnStandardOutputWherever) {
    struct Case {
        std::vector<const char*> words;
        std::string out;
    } cases[] = {
        {{"--help"}, "usage: prog COMMAND ...\n\nDoes things with files.\n"},
        {{"-h", "group"}, "usage: prog group COMMAND ...\n"},
        {{"group", "-h"}, "usage: prog group COMMAND ...\n\na group of commands\n"},
        {{"group", "leaf", "x", "--help"}, "usage: prog group leaf FILE [--count N]\n"},
        {{"group", "leaf", "x", "--version"}, "prog " RADPACK_VERSION "\n"},
        {{"--version"}, "prog " RADPACK_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        // A new object for each case, since the streams and the bound strings would carry over
        // from the line before.
        Line l;
        EXPECT_EQ(l.parse(c.words), 0);
        EXPECT_THAT(l.out.str(), StartsWith(c.out));
        EXPECT_EQ(l.err.str(), "");
    }
    Line l;
    l.parse({"group", "--help"});
    EXPECT_THAT(l.out.str(), ContainsRegex("\ncommands:\n  leaf +does a thing to FILE\n"));
}

// A refused line gives exit code 2 and leaves standard output empty, so a pipe reading it gets no
// stray text. The first case spells out the three-line form: the fault, the usage of the command
// reached, and where to find more.
TEST(CommandLineTest, WordsThatMakeNoSenseAreUsageErrors) {
    struct Case {
        std::vector<const char*> words;
        std::string err;
    } cases[] = {
        {{"group", "leaf", "x", "--bogus"},
         "prog: unknown option '--bogus'\nusage: prog group leaf FILE [--count N]\n"
         "(prog group leaf --help tells more)\n"},
        {{"-x", "group", "leaf", "x"}, "prog: unknown option '-x'\n"},
        {{"group", "frob"}, "prog: unknown command 'group frob'\nusage: prog group COMMAND"},
        {{"frob"}, "prog: unknown command 'frob'\n"},
        {{"group", "leaf", "a", "b"}, "prog: unexpected argument 'b'\n"},
        {{"group", "leaf", "a", "--count"}, "prog: --count wants N\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        Line l;
        EXPECT_EQ(l.parse(c.words), 2);
        EXPECT_EQ(l.out.str(), "");
        EXPECT_THAT(l.err.str(), StartsWith(c.err));
    }
}

TEST(CommandLineTest, TheChosenCommandRunsWithItsArguments) {
    {
        // A command's name after the command chosen is an argument, and so is a word after "--".
        Line l;
        // "other" is also a command of the same group, but leaf has been chosen by then, so the
        // word becomes FILE.
        EXPECT_EQ(l.parse({"group", "leaf", "other", "--count", "3"}), std::nullopt);
        EXPECT_EQ(&l.line.chosen(), &l.leaf);
        EXPECT_EQ(l.file, "other");
        EXPECT_EQ(l.count, "3");
        EXPECT_EQ(l.line.run(l.err), 0);
    }
    {
        Line l;
        // Without the "--" this word would be refused as an unknown option.
        EXPECT_EQ(l.parse({"group", "leaf", "--", "-x"}), std::nullopt);
        EXPECT_EQ(l.file, "-x");
    }
    // A missing command is found by run(), not by parse(): parsing gives nullopt for both lines,
    // and only running them gives the message and code 2.
    for (const auto& [words, err] : std::vector<std::pair<std::vector<const char*>, std::string>>{
             {{"group"}, "prog: group needs a command\n"}, {{}, "prog: no command given\n"}}) {
        Line l;
        EXPECT_EQ(l.parse(words), std::nullopt);
        EXPECT_EQ(l.line.run(l.err), 2);
        EXPECT_THAT(l.err.str(), StartsWith(err));
    }
}

TEST(CommandLineTest, HelpFitsEightyColumns) {
    Line l;
    // Neither long run has a blank to break at, so their lines may pass 80 columns and the loop
    // below skips them.
    l.leaf.footer(std::string(300, 'a') + " " + "word " + std::string(200, 'w'));
    // "usage: prog group leaf " takes 23 columns and the text up to the first VALUE] 40 more. The
    // next bracket with its blank needs 30, which makes 93, so it moves to a new line indented by
    // 23.
    l.line.synopsis(l.leaf,
                    {"FILE [--count N] [--a-long-option VALUE] [--another-long-option VALUE] "
                     "[--third X]"});
    EXPECT_EQ(l.parse({"group", "leaf", "-h"}), 0);
    std::istringstream lines(l.out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("aaaa") == std::string::npos && line.find("wwww") == std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    // Continued usage lines go on under the command's first word, never inside brackets.
    EXPECT_THAT(l.out.str(), HasSubstr("\n                       [--another-long-option VALUE]"));
}

// The width is inclusive: "one two" is 7 long and stays on one line at width 7. A word longer than
// the width is kept whole, and the indent of the first line is repeated on the lines that continue
// it.
TEST(CommandLineTest, WrapTextBreaksAtBlanksAndKeepsLineBreaks) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* wrapped;
    } cases[] = {
        {"one two three", 7, "one two\nthree"},
        {"one two three", 80, "one two three"},
        {"a\nb c", 80, "a\nb c"},
        {"averyverylongword x", 5, "averyverylongword\nx"},
        {"  indented words here", 10, "  indented\n  words\n  here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapText(c.text, c.width), c.wrapped) << c.text;
}
