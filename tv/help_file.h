// The help file: topics of text for the program's help contexts, with cross references
// between them, compiled from a readable source by tools/helpc. THelpFile reads a whole file
// at once and checks it; a missing, truncated or damaged file is an invalid help file, which
// its user reports ("Could not open help file") instead of showing anything from it.
//
// Layout, numbers little-endian:
//   header (24 bytes): "RADHELP" 0x1A; version word (1); topic count word; index entry count
//     word; index topic word (0xFFFF: none); content length long; CRC-32 (IEEE) long of the
//     content
//   content: the index, one entry per help context, contexts ascending: context word, topic
//     word; then each topic: paragraph count word, each paragraph as a flags byte (1: wrapped
//     to the window's width; 0: a line shown as it stands), a length word and its characters
//     (code page 437); then a cross reference count word, each reference as paragraph word,
//     offset word, length word (the referring text) and target topic word.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/types.h"
#include "stream/ipstream.h"

struct THelpParagraph {
    std::string text;
    bool wrap = true;
};

// A span of a paragraph's text that leads to another topic.
struct THelpCrossRef {
    int paragraph = 0;
    int offset = 0;
    int length = 0;
    int target = 0;
};

// One topic, laid out in lines for the width it is shown in.
class THelpTopic {
  public:
    std::vector<THelpParagraph> paragraphs;
    std::vector<THelpCrossRef> crossRefs;

    // Lays the paragraphs out for `width` columns: wrapped ones break at spaces (never inside
    // a cross reference that fits on a line); the others stay one line each while they fit,
    // and a longer one (a row of a table) goes on in lines standing in under its text.
    void setWidth(int width);
    int numLines() const { return static_cast<int>(lines.size()); }
    std::string getLine(int line) const;
    // The widest line.
    int maxWidth() const;
    int getNumCrossRefs() const { return static_cast<int>(crossRefs.size()); }
    // Where reference i starts in the layout (column, line), how many of its characters stand
    // on that line, and the topic it leads to.
    void getCrossRef(int i, TPoint& loc, int& length, int& target) const;

  private:
    struct Line {
        int paragraph;
        int start;
        int length;
        int indent;  // blanks shown before the text
    };
    // Breaks paragraph p into lines of `width`, those after the first `hang` columns in.
    void wrapParagraph(int p, int width, int hang);
    // Where the lines after the first of a line shown as it stands begin.
    static int hangingIndent(const std::string& text, int width);
    std::vector<Line> lines;
};

class THelpFile {
  public:
    // What a help file holds: its topics, the topic of each help context, and the index.
    struct Contents {
        std::vector<THelpTopic> topics;
        std::vector<std::pair<ushort, int>> index;  // context, topic; contexts ascending
        int indexTopic = -1;                        // -1: no index
    };

    // Reads the whole help file from `s`; see isValid.
    explicit THelpFile(ipstream& s);
    explicit THelpFile(Contents c) : contents(std::move(c)), valid_(true) {}

    // False for a stream that failed, a file that is not a help file, or one that is short,
    // longer than its header says or damaged; error() says which.
    bool isValid() const { return valid_; }
    const std::string& error() const { return error_; }

    // The topic of a help context, or invalidTopic() when the file has none for it.
    THelpTopic getTopic(ushort context) const;
    // Topic `number` (as cross references name them), or invalidTopic().
    THelpTopic topic(int number) const;
    // "No help available in this context.", with a reference to the index when there is one.
    THelpTopic invalidTopic() const;

    // The file's bytes for `c`; false (with a reason) for contents the format cannot hold.
    static bool encode(const Contents& c, std::vector<std::uint8_t>& out, std::string& error);

    static constexpr std::uint16_t version = 1;
    static constexpr std::size_t headerSize = 24;
    // The largest content a reader accepts: far above any help text, far below harm.
    static constexpr std::uint32_t maxContentLength = 16u << 20;

  private:
    bool fail(const std::string& why);
    Contents contents;
    bool valid_ = false;
    std::string error_;
};

// CRC-32 (IEEE 802.3, as zlib computes it) of `n` bytes.
std::uint32_t helpCrc32(const std::uint8_t* data, std::size_t n);
