/*
 * Turns help source text into topics, paragraphs, cross references and context numbers, one line
 * at a time, and writes a C++ header from the collected names. run() splits the source and hands
 * each line to a directive or, converted to code page 437, to addText(); text goes into the topic
 * opened last. References wait in a list until the whole source is read, so a topic can be
 * referred to before it is defined. Problems are collected in the result and reading goes on, so
 * one run reports many of them.
 */
#include "tools/helpc/help_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "core/cp437.h"

namespace {

struct PendingRef {
    // An index into the topics, not a pointer: the vector moves its elements when it grows.
    int topic;
    THelpCrossRef ref;  // target still unresolved
    std::string target;
    int line;
};

// One object compiles one source: run() moves the result out at its end, and nothing resets the
// maps.
class Compiler {
  public:
    explicit Compiler(const std::string& sourceName) : sourceName(sourceName) {}

    HelpCompileResult run(const std::string& source);

  private:
    void error(int line, const std::string& what) {
        result.errors.push_back(sourceName + ":" + std::to_string(line) + ": " + what);
    }
    std::optional<std::string> toCp437(std::string_view utf8, int line);
    void directive(std::string_view word, std::string_view rest, int line);
    void startTopic(std::string_view rest, int line);
    std::optional<HelpContextName> namedContexts(std::string_view rest, int line);
    void addContext(std::string_view rest, int line);
    void addRange(std::string_view rest, int line);
    void finishParagraph();
    void addText(const std::string& text, bool verbatim, int line);
    void resolve();

    std::string sourceName;
    HelpCompileResult result;
    std::map<std::string, int> topicByName;
    std::map<ushort, int> topicByContext;
    std::map<std::string, int> topicByContextName;
    std::map<std::string, int> nameLines;  // context and range names, for duplicates
    std::vector<PendingRef> refs;
    // Points into result.contents.topics and is null before the first .topic. Adding a topic can
    // move the others, so startTopic() sets it anew each time.
    THelpTopic* topic = nullptr;
    // True while the next plain line is to be joined to the topic's last paragraph; it requires
    // that the topic has one.
    bool inParagraph = false;
};

// The result is a view into the caller's characters. The casts matter because UTF-8 bytes can be
// negative as char, which isspace() must not be given.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Reads a decimal number that fits a ushort. At most five digits are taken, so v cannot pass 99999
// and the sum cannot overflow before the range check; 65535 is accepted, 65536 is not, and neither
// is a sign.
std::optional<unsigned> number(std::string_view s) {
    s = trim(s);
    if (s.empty() || s.size() > 5) return std::nullopt;
    unsigned v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFF) return std::nullopt;
    return v;
}

bool validName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Converts one line to one byte per character, so later offsets and lengths count characters on
// the screen. On failure the error is already recorded and the caller just drops the line.
std::optional<std::string> Compiler::toCp437(std::string_view s, int line) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == '\t') {
            // Tab stops lie eight columns apart, and out.size() is the current column: after 3
            // characters a tab gives 5 spaces, after 8 it gives 8.
            out.append(8 - out.size() % 8, ' ');
            ++i;
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The number of continuation bytes the lead byte announces; -1 for a byte that cannot
        // begin a character, such as a lone continuation byte.
        const int extra = b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        // The last continuation byte would be at i + extra, so a sequence cut off by the end of
        // the line is refused before it is read.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            error(line, "text is not UTF-8");
            return std::nullopt;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more
        // bytes. For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is U+00E9.
        char32_t c = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) {
                error(line, "text is not UTF-8");
                return std::nullopt;
            }
            c = c << 6 | (cont & 0x3F);
        }
        const int cp = unicodeToCp437(c);
        if (cp <= 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            error(line,
                  std::string("character ") + code + " cannot be shown (no code page 437 form)");
            return std::nullopt;
        }
        out += static_cast<char>(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void Compiler::startTopic(std::string_view rest, int line) {
    // The new topic has no paragraphs yet; if inParagraph stayed true, addText() would ask for the
    // last one of an empty list.
    finishParagraph();
    const std::string name(trim(rest));
    // The topic is opened even when its name turns out to be wrong, so the lines below it have a
    // place to go and do not each report text before the first .topic.
    result.contents.topics.emplace_back();
    topic = &result.contents.topics.back();
    const int topicNumber = static_cast<int>(result.contents.topics.size()) - 1;
    if (name.find('=') != std::string::npos) {
        error(line, "a topic's help contexts go on .context lines below it");
    } else if (!validName(name)) {
        error(line, "a topic needs a name of letters, digits and '_'");
    } else if (!topicByName.emplace(name, topicNumber).second) {
        error(line, "topic " + name + " is defined twice");
    }
    if (name == "Index") result.contents.indexTopic = topicNumber;
}

// "hcName = n" or "hcName = n-m".
std::optional<HelpContextName> Compiler::namedContexts(std::string_view rest, int line) {
    const std::size_t eq = rest.find('=');
    // Without '=' this takes the whole rest, so a bad name is reported before a missing number.
    const std::string name(trim(rest.substr(0, eq)));
    if (!validName(name) || name.size() < 3 || name.compare(0, 2, "hc") != 0 ||
        std::isdigit(static_cast<unsigned char>(name[2]))) {
        error(line,
              "a help context needs a name that starts with \"hc\" and goes on in "
              "letters, digits and '_'");
        return std::nullopt;
    }
    if (eq == std::string_view::npos) {
        error(line, name + " needs its number (" + name + " = n or n-m)");
        return std::nullopt;
    }
    const std::string_view item = trim(rest.substr(eq + 1));
    const std::size_t dash = item.find('-');
    // "24-67" gives 24 and 67, and "24" alone gives 24 twice. "24-" fails because its second
    // number is empty, "67-24" because it runs backwards.
    const auto from = number(item.substr(0, dash));
    const auto to = dash == std::string_view::npos ? from : number(item.substr(dash + 1));
    if (!from || !to || *to < *from) {
        error(line, "bad help context \"" + std::string(item) + "\"");
        return std::nullopt;
    }
    // Contexts and ranges share this map, so one name cannot serve both. The name is entered last:
    // a line refused above does not reserve it.
    if (const auto [it, added] = nameLines.emplace(name, line); !added) {
        error(line, name + " is defined twice (first on line " + std::to_string(it->second) + ")");
        return std::nullopt;
    }
    return HelpContextName{name, static_cast<ushort>(*from), static_cast<ushort>(*to)};
}

void Compiler::addContext(std::string_view rest, int line) {
    if (topic == nullptr) {
        error(line, "a help context belongs to the .topic above it");
        return;
    }
    const auto named = namedContexts(rest, line);
    if (!named) return;
    const int topicNumber = static_cast<int>(result.contents.topics.size()) - 1;
    // The counter is wider than ushort, because a ushort would wrap from 65535 to 0 and never pass
    // a last context of 65535.
    for (unsigned c = named->first; c <= named->last; ++c) {
        if (!topicByContext.emplace(static_cast<ushort>(c), topicNumber).second)
            error(line, "help context " + std::to_string(c) + " already has a topic");
    }
    topicByContextName.emplace(named->name, topicNumber);
    result.contexts.push_back(*named);
}

void Compiler::addRange(std::string_view rest, int line) {
    const auto named = namedContexts(rest, line);
    if (!named) return;
    for (const HelpContextName& r : result.ranges) {
        // Both ends belong to a range, so 24-67 and 67-70 overlap. Only ranges are compared with
        // each other; contexts are expected to lie within them.
        if (named->first <= r.last && r.first <= named->last) {
            error(line, named->name + " overlaps " + r.name);
            return;
        }
    }
    result.ranges.push_back(*named);
}

void Compiler::directive(std::string_view word, std::string_view rest, int line) {
    if (word == "topic")
        startTopic(rest, line);
    else if (word == "context")
        addContext(rest, line);
    else if (word == "range")
        addRange(rest, line);
    else
        error(line, "unknown directive ." + std::string(word));
}

void Compiler::finishParagraph() {
    inParagraph = false;
}

// Adds one converted line to the current topic, which must exist. The line is parsed completely
// before the topic is touched, so a line with an error adds neither text nor references.
void Compiler::addText(const std::string& text, bool verbatim, int line) {
    // Take the references out of the text first.
    std::string plain;
    std::vector<PendingRef> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Doubled braces are tested first, otherwise "{{" would be taken for the start of a
        // reference.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            plain += c;
            ++i;
        } else if (c == '}') {
            error(line, "'}' without '{' (write \"}}\" for the brace itself)");
            return;
        } else if (c == '{') {
            const std::size_t end = text.find('}', i + 1);
            if (end == std::string::npos) {
                error(line, "cross reference without its closing '}'");
                return;
            }
            const std::string inner = text.substr(i + 1, end - i - 1);
            // The last colon separates the two parts, so the shown text may contain colons itself.
            // Without one, the whole of it is both shown text and target.
            const std::size_t colon = inner.rfind(':');
            const std::string shown(trim(inner.substr(0, colon)));
            const std::string target(
                trim(colon == std::string::npos ? inner : inner.substr(colon + 1)));
            if (shown.empty() || target.empty()) {
                error(line, "empty cross reference");
                return;
            }
            THelpCrossRef r;
            // Measured in the text without braces and target: "See {Send a pack:SendPack}" gives
            // offset 4 and length 11.
            r.offset = static_cast<int>(plain.size());
            r.length = static_cast<int>(shown.size());
            found.push_back({0, r, target, line});
            plain += shown;
            i = end;
        } else {
            plain += c;
        }
    }

    int base = 0;
    if (verbatim || !inParagraph) {
        topic->paragraphs.push_back({plain, !verbatim});
        // A verbatim line leaves this false, so a plain line after it starts a new paragraph.
        inParagraph = !verbatim;
    } else {
        THelpParagraph& p = topic->paragraphs.back();
        p.text += ' ';
        // Offsets found in this line must move by what stands before it: if the paragraph held 7
        // characters, the joining space makes base 8, and a reference at 4 ends up at 12.
        base = static_cast<int>(p.text.size());
        p.text += plain;
    }
    const int paragraph = static_cast<int>(topic->paragraphs.size()) - 1;
    for (PendingRef& r : found) {
        r.topic = static_cast<int>(result.contents.topics.size()) - 1;
        r.ref.paragraph = paragraph;
        r.ref.offset += base;
        refs.push_back(r);
    }
}

// Runs once, after the last line, when all names are known. A topic's name wins over a context of
// the same name.
void Compiler::resolve() {
    for (const PendingRef& p : refs) {
        int target = -1;
        if (const auto it = topicByName.find(p.target); it != topicByName.end())
            target = it->second;
        else if (const auto c = topicByContextName.find(p.target); c != topicByContextName.end())
            target = c->second;
        if (target < 0) {
            error(p.line, "cross reference to unknown topic \"" + p.target + "\"");
            continue;
        }
        THelpCrossRef r = p.ref;
        r.target = target;
        result.contents.topics[p.topic].crossRefs.push_back(r);
    }
    // The map is ordered, so the index comes out sorted by context, with each context once.
    for (const auto& [context, topicNumber] : topicByContext)
        result.contents.index.emplace_back(context, topicNumber);
}

HelpCompileResult Compiler::run(const std::string& source) {
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        std::string_view raw(source.data() + pos, end - pos);
        // For a last line without a newline this goes one past the size, which ends the loop. A
        // newline at the very end adds no empty line.
        pos = end + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // A comment line does not end the paragraph, so the lines around it are still joined.
        if (!raw.empty() && raw.front() == ';') continue;
        // A point and a word at the start of a line: .topic, .context, .range.
        if (raw.size() > 1 && raw[0] == '.' && std::islower(static_cast<unsigned char>(raw[1]))) {
            std::size_t wordEnd = 1;
            while (wordEnd < raw.size() && std::isalpha(static_cast<unsigned char>(raw[wordEnd])))
                ++wordEnd;
            // The word must end at a blank or at the end of the line; ".topic Index" is a
            // directive, while ".conf-like text" is shown as text.
            if (wordEnd == raw.size() || raw[wordEnd] == ' ' || raw[wordEnd] == '\t') {
                directive(raw.substr(1, wordEnd - 1), raw.substr(wordEnd), lineNo);
                continue;
            }
        }
        const bool blank = trim(raw).empty();
        if (topic == nullptr) {
            if (!blank) error(lineNo, "text before the first .topic");
            continue;
        }
        if (blank) {
            finishParagraph();
            // Empty lines at the start of a topic are not shown.
            if (!topic->paragraphs.empty()) topic->paragraphs.push_back({"", true});
            continue;
        }
        const auto text = toCp437(raw, lineNo);
        if (!text) continue;
        addText(*text, raw.front() == ' ' || raw.front() == '\t', lineNo);
    }
    if (result.contents.topics.empty()) error(lineNo, "no topics");
    // Must come before the trimming only in order of reading: no paragraph with a reference is
    // removed there, since its shown text is not empty, so paragraph numbers stay right.
    resolve();
    // Empty lines at the end of a topic are not shown either.
    for (THelpTopic& t : result.contents.topics)
        while (!t.paragraphs.empty() && t.paragraphs.back().text.empty())
            t.paragraphs.pop_back();
    // The result is a member, not a local variable, so without the move it would be copied.
    return std::move(result);
}

}  // namespace

HelpCompileResult compileHelp(const std::string& source, const std::string& sourceName) {
    return Compiler(sourceName).run(source);
}

std::string helpContextsHeader(const HelpCompileResult& result, const std::string& sourceName) {
    std::string out = "// The program's help contexts, generated by helpc from " + sourceName +
                      ".\n// A context is named there, beside its help text.\n"
                      "#pragma once\n\n#include \"core/types.h\"\n\n"
                      "// A run of help contexts that shares one status line.\n"
                      "struct HelpContextRange {\n    ushort first;\n    ushort last;\n};\n\n";
    // A copy is sorted by number, as the result is const and keeps the order of the source.
    std::vector<HelpContextName> contexts = result.contexts;
    std::stable_sort(
        contexts.begin(), contexts.end(),
        [](const HelpContextName& a, const HelpContextName& b) { return a.first < b.first; });
    for (const HelpContextName& c : contexts) {
        out += "constexpr ushort " + c.name + " = " + std::to_string(c.first) + ";";
        // For hcDefaultPacks = 43-46 the constant is 43 and the remark says "to 46"; the code adds
        // the item's index.
        if (c.last != c.first) out += "  // to " + std::to_string(c.last) + ", one for each item";
        out += "\n";
    }
    if (!result.ranges.empty()) out += "\n";
    for (const HelpContextName& r : result.ranges)
        out += "constexpr HelpContextRange " + r.name + "{" + std::to_string(r.first) + ", " +
               std::to_string(r.last) + "};\n";
    return out;
}
