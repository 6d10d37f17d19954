/*
 * Reads, checks and writes help files, and lays their topics out in lines. The reading constructor
 * takes the header, then the content, and decodes into a local Contents that is stored only after
 * the last check has passed; a failure leaves empty contents and an error text, so lookups then
 * give the "no help" topic. encode writes the same layout and refuses contents that break its
 * rules. Topics are handed out as copies, and setWidth has to be called on one before getLine,
 * maxWidth or getCrossRef, which work from the lines it builds.
 */
#include "tv/help_file.h"

#include <algorithm>
#include <cstring>

namespace {

// An array without a terminating zero, so sizeof gives exactly the eight bytes that are compared
// and written.
constexpr char magic[8] = {'R', 'A', 'D', 'H', 'E', 'L', 'P', '\x1A'};
constexpr std::uint16_t noIndexTopic = 0xFFFF;

// Reads little-endian values from a byte span; any read past the end sets `ok` false and
// yields zeros, so a decoder checks once at the end of each step.
struct ByteReader {
    const std::uint8_t* p;
    std::size_t n;
    std::size_t pos = 0;
    bool ok = true;

    bool take(std::size_t k) {
        // pos never passes n, so n - pos cannot wrap around, while pos + k could for a huge k.
        // Once ok is false it stays false, and later reads fail too.
        if (!ok || n - pos < k) {
            ok = false;
            return false;
        }
        // pos moves first; the callers then pick up the k bytes just behind it.
        pos += k;
        return true;
    }
    std::uint8_t byte() { return take(1) ? p[pos - 1] : 0; }
    std::uint16_t word() {
        if (!take(2)) return 0;
        return static_cast<std::uint16_t>(p[pos - 2] | p[pos - 1] << 8);
    }
    std::string text(std::size_t k) {
        if (!take(k)) return {};
        return std::string(reinterpret_cast<const char*>(p + pos - k), k);
    }
};

// Low byte first: 0x1234 goes out as 34 12. Bits above the sixteenth are dropped silently, so
// encode checks its counts and values before they get here.
void putWord(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putLong(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putWord(out, v & 0xFFFF);
    putWord(out, v >> 16);
}

std::uint32_t getLong(const std::uint8_t* p) {
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// Works bit by bit without a table: 0 - (crc & 1) is a mask of all ones or all zeros, which
// applies the polynomial only when the bit shifted out is 1. No bytes at all give 0.
std::uint32_t helpCrc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// ---------------------------------------------------------------- THelpTopic

void THelpTopic::wrapParagraph(int p, int width, int hang) {
    const std::string& t = paragraphs[p].text;
    const int len = static_cast<int>(t.size());
    // A space inside a reference that fits on a line is no place to break.
    const auto insideRef = [&](int at) {
        // A break at the reference's first character or just after its last is allowed; only
        // positions strictly inside are refused. A reference wider than the window has to break
        // somewhere.
        for (const THelpCrossRef& r : crossRefs)
            if (r.paragraph == p && at > r.offset && at < r.offset + r.length && r.length <= width)
                return true;
        return false;
    };
    int pos = 0;
    // The body runs at least once, so an empty paragraph still yields one empty line.
    do {
        // Lines after the first stand `hang` columns in.
        const int indent = pos == 0 ? 0 : hang;
        // Must be at least 1, or cutting a long word would not advance pos. setWidth makes width
        // at least 1 and hangingIndent returns at most half of it.
        const int room = width - indent;
        if (len - pos <= room) {
            lines.push_back({p, pos, len - pos, indent});
            break;
        }
        // Starts one past the last column, since a space there means the text before it just fits:
        // "one two three" at width 7 finds the space at 7 and gives "one two" and "three". The
        // index is valid because more than room characters remain.
        int b = pos + room;
        while (b > pos && (t[b] != ' ' || insideRef(b)))
            --b;
        if (b == pos) {
            // One word wider than the window: cut it.
            lines.push_back({p, pos, room, indent});
            pos += room;
        } else {
            // A line shown as it stands keeps the blanks it begins with.
            lines.push_back({p, pos, b - pos, indent});
            pos = b;
            // The blanks at a break belong to no line. When they end the paragraph, pos reaches
            // len and no empty line follows.
            while (pos < len && t[pos] == ' ')
                ++pos;
        }
    } while (pos < len);
}

// For "F2       New record" the gap starts at 2 and the text after it at 9, so the result is 9 at
// width 40. At width 16 that is more than half, and the result falls back to 0, the line's own
// beginning.
int THelpTopic::hangingIndent(const std::string& text, int width) {
    // A row of a table ("F2       New record, ...") goes on under its text, after the first run
    // of two blanks or more; a line without one under its own first character, two in.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    const std::size_t gap = text.find("  ", first);
    int hang = static_cast<int>(first) + 2;
    if (gap != std::string::npos) {
        const std::size_t after = text.find_first_not_of(' ', gap);
        if (after != std::string::npos) hang = static_cast<int>(after);
    }
    // Too far in to leave room for the text: under the line's beginning.
    return hang <= width / 2 ? hang : std::min(static_cast<int>(first), width / 2);
}

void THelpTopic::setWidth(int width) {
    width = std::max(width, 1);
    // Lines hold positions in the paragraphs, not text, so a change to the paragraphs calls for
    // another setWidth.
    lines.clear();
    for (int p = 0; p < static_cast<int>(paragraphs.size()); ++p) {
        const THelpParagraph& para = paragraphs[p];
        const int len = static_cast<int>(para.text.size());
        if (para.wrap)
            wrapParagraph(p, width, 0);
        else if (len <= width)
            lines.push_back({p, 0, len, 0});
        else
            wrapParagraph(p, width, hangingIndent(para.text, width));
    }
}

std::string THelpTopic::getLine(int line) const {
    if (line < 0 || line >= numLines()) return {};
    const Line& l = lines[line];
    return std::string(l.indent, ' ') + paragraphs[l.paragraph].text.substr(l.start, l.length);
}

int THelpTopic::maxWidth() const {
    int w = 0;
    for (const Line& l : lines)
        w = std::max(w, l.indent + l.length);
    return w;
}

// i must be a valid reference number; it is not checked. The target is set in any case, but a
// reference whose start is on no line, as before setWidth, gives length 0 at (0, 0).
void THelpTopic::getCrossRef(int i, TPoint& loc, int& length, int& target) const {
    const THelpCrossRef& r = crossRefs[i];
    target = r.target;
    loc = {0, 0};
    length = 0;
    for (int n = 0; n < numLines(); ++n) {
        const Line& l = lines[n];
        if (l.paragraph == r.paragraph && r.offset >= l.start && r.offset < l.start + l.length) {
            loc = {l.indent + r.offset - l.start, n};
            // A reference running over several lines is reported only up to the end of its first
            // one.
            length = std::min(r.length, l.start + l.length - r.offset);
            return;
        }
    }
}

// ---------------------------------------------------------------- THelpFile

bool THelpFile::fail(const std::string& why) {
    valid_ = false;
    error_ = why;
    contents = Contents{};
    return false;
}

THelpFile::THelpFile(ipstream& s) {
    std::uint8_t header[headerSize];
    s.readBytes(header, sizeof header);
    if (!s) {
        fail("cannot read the help file, or it is too short");
        return;
    }
    if (std::memcmp(header, magic, sizeof magic) != 0) {
        fail("not a help file");
        return;
    }
    // Covers the four words after the magic; the two longs behind them are read at their fixed
    // offsets, 16 and 20.
    ByteReader h{header + sizeof magic, headerSize - sizeof magic};
    const std::uint16_t fileVersion = h.word();
    const std::uint16_t topicCount = h.word();
    const std::uint16_t indexCount = h.word();
    const std::uint16_t indexTopic = h.word();
    const std::uint32_t length = getLong(header + 16);
    const std::uint32_t crc = getLong(header + 20);
    if (fileVersion != version) {
        fail("help file version " + std::to_string(fileVersion) + " is not supported");
        return;
    }
    // Checked before the buffer is allocated, so a damaged length cannot ask for gigabytes.
    if (length > maxContentLength) {
        fail("help file damaged: impossible length");
        return;
    }
    std::vector<std::uint8_t> body(length);
    s.readBytes(body.data(), body.size());
    if (!s) {
        fail("help file truncated");
        return;
    }
    // This read is expected to fail: if the stream is still good afterwards, there was a byte
    // beyond the stated length.
    s.readByte();
    if (s) {
        fail("help file damaged: bytes after its end");
        return;
    }
    // The checksum covers the content only, so the header's counts and the index topic are still
    // checked against the content below.
    if (helpCrc32(body.data(), body.size()) != crc) {
        fail("help file damaged: checksum mismatch");
        return;
    }

    ByteReader r{body.data(), body.size()};
    Contents c;
    c.indexTopic = indexTopic == noIndexTopic ? -1 : indexTopic;
    if (indexTopic != noIndexTopic && indexTopic >= topicCount) {
        fail("help file damaged: no such index topic");
        return;
    }
    for (int i = 0; i < indexCount && r.ok; ++i) {
        const ushort context = r.word();
        const int topic = r.word();
        // Contexts must rise strictly, without duplicates, because getTopic searches the index by
        // halves.
        if (topic >= topicCount || (!c.index.empty() && context <= c.index.back().first)) {
            fail("help file damaged: bad index");
            return;
        }
        c.index.emplace_back(context, topic);
    }
    for (int t = 0; t < topicCount && r.ok; ++t) {
        THelpTopic topic;
        const int paragraphs = r.word();
        for (int p = 0; p < paragraphs && r.ok; ++p) {
            const std::uint8_t flags = r.byte();
            const std::uint16_t len = r.word();
            if (flags > 1) {
                fail("help file damaged: bad paragraph");
                return;
            }
            topic.paragraphs.push_back({r.text(len), flags == 1});
        }
        const int refs = r.word();
        for (int i = 0; i < refs && r.ok; ++i) {
            THelpCrossRef x;
            x.paragraph = r.word();
            x.offset = r.word();
            x.length = r.word();
            x.target = r.word();
            // Past the end the fields are zeros; leaving here lets the final check report the
            // short content instead of a bad reference.
            if (!r.ok) break;
            // Targets are compared with the header's count, not with the topics read so far, so a
            // reference may lead to a later topic.
            if (x.paragraph >= static_cast<int>(topic.paragraphs.size()) || x.length == 0 ||
                x.target >= topicCount ||
                x.offset + x.length > static_cast<int>(topic.paragraphs[x.paragraph].text.size())) {
                fail("help file damaged: bad cross reference");
                return;
            }
            topic.crossRefs.push_back(x);
        }
        c.topics.push_back(std::move(topic));
    }
    // Catches both content that ended too early and bytes left over after the last topic.
    if (!r.ok || r.pos != body.size()) {
        fail("help file damaged: its parts do not fill it");
        return;
    }
    contents = std::move(c);
    valid_ = true;
}

THelpTopic THelpFile::getTopic(ushort context) const {
    const auto it =
        std::lower_bound(contents.index.begin(), contents.index.end(), context,
                         [](const std::pair<ushort, int>& e, ushort c) { return e.first < c; });
    // lower_bound gives the first entry not below context: with contexts 5 and 9, asking for 7
    // finds 9, which is not a match.
    if (it == contents.index.end() || it->first != context) return invalidTopic();
    return topic(it->second);
}

THelpTopic THelpFile::topic(int number) const {
    if (number < 0 || number >= static_cast<int>(contents.topics.size())) return invalidTopic();
    return contents.topics[number];
}

THelpTopic THelpFile::invalidTopic() const {
    THelpTopic t;
    t.paragraphs.push_back({"No help available in this context.", true});
    // Checked here as well, because contents passed straight to the other constructor have not
    // been through the reader's checks.
    if (contents.indexTopic >= 0 &&
        contents.indexTopic < static_cast<int>(contents.topics.size())) {
        t.paragraphs.push_back({"", true});
        const std::string see = "See the Help Index.";
        t.paragraphs.push_back({see, true});
        // Paragraph 2 is the "See the Help Index." line; 10 characters from offset 8 are "Help
        // Index".
        t.crossRefs.push_back({2, 8, 10, contents.indexTopic});
    }
    return t;
}

bool THelpFile::encode(const Contents& c, std::vector<std::uint8_t>& out, std::string& error) {
    const std::size_t topicCount = c.topics.size();
    // The topic count must stay below 0xFFFF, as that value in the index topic word means there is
    // none.
    if (topicCount >= noIndexTopic || c.index.size() > 0xFFFF) {
        error = "too many topics";
        return false;
    }
    if (c.indexTopic >= static_cast<int>(topicCount)) {
        error = "no such index topic";
        return false;
    }
    // Built apart because the header needs its length and checksum. Until every check has passed,
    // out is left untouched.
    std::vector<std::uint8_t> body;
    for (std::size_t i = 0; i < c.index.size(); ++i) {
        if ((i > 0 && c.index[i].first <= c.index[i - 1].first) || c.index[i].second < 0 ||
            c.index[i].second >= static_cast<int>(topicCount)) {
            error = "help contexts out of order or without a topic";
            return false;
        }
        putWord(body, c.index[i].first);
        putWord(body, static_cast<unsigned>(c.index[i].second));
    }
    for (const THelpTopic& t : c.topics) {
        if (t.paragraphs.size() > 0xFFFF || t.crossRefs.size() > 0xFFFF) {
            error = "topic too long";
            return false;
        }
        putWord(body, static_cast<unsigned>(t.paragraphs.size()));
        for (const THelpParagraph& p : t.paragraphs) {
            if (p.text.size() > 0xFFFF) {
                error = "paragraph too long";
                return false;
            }
            body.push_back(p.wrap ? 1 : 0);
            putWord(body, static_cast<unsigned>(p.text.size()));
            body.insert(body.end(), p.text.begin(), p.text.end());
        }
        putWord(body, static_cast<unsigned>(t.crossRefs.size()));
        for (const THelpCrossRef& x : t.crossRefs) {
            if (x.paragraph < 0 || x.paragraph >= static_cast<int>(t.paragraphs.size()) ||
                x.offset < 0 || x.length <= 0 || x.target < 0 ||
                x.target >= static_cast<int>(topicCount) ||
                x.offset + x.length > static_cast<int>(t.paragraphs[x.paragraph].text.size())) {
                error = "cross reference outside its paragraph or to no topic";
                return false;
            }
            // The same order in which the constructor reads them. The checks above keep each value
            // within a word, since a paragraph has at most 0xFFFF characters.
            for (int v : {x.paragraph, x.offset, x.length, x.target})
                putWord(body, static_cast<unsigned>(v));
        }
    }
    if (body.size() > maxContentLength) {
        error = "help text too large";
        return false;
    }
    out.assign(magic, magic + sizeof magic);
    putWord(out, version);
    putWord(out, static_cast<unsigned>(topicCount));
    putWord(out, static_cast<unsigned>(c.index.size()));
    putWord(out, c.indexTopic < 0 ? noIndexTopic : static_cast<unsigned>(c.indexTopic));
    putLong(out, static_cast<std::uint32_t>(body.size()));
    putLong(out, helpCrc32(body.data(), body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return true;
}
