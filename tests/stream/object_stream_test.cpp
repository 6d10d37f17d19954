// The byte encoding of values, strings and object frames, and what a reader does with bytes
// that do not follow it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "support/hex_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the characters alone, without length or terminator. Callers put the length byte in front
// themselves, such as 04 for "Node".
Bytes ascii(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A small persistent class: a word, then a pointer to another object (or null).
class Node : public TStreamable {
  public:
    // Counts living nodes, so a test can tell whether a failed read left any behind.
    static inline int alive = 0;
    std::uint16_t value = 0;
    Node* next = nullptr;
    Node() { ++alive; }
    // Deleting an owning node deletes the whole chain behind it, one node after the other.
    ~Node() override {
        if (owns) delete next;
        --alive;
    }
    // Nodes built by the reader keep true and so own what they point to. Tests clear it where next
    // is on the stack or is deleted separately.
    bool owns = true;
    const char* streamableName() const override { return "Node"; }
    static TStreamable* build() { return new Node; }

  protected:
    void write(opstream& os) override {
        os << value;
        // The cast picks the overload for pointers, which writes a tag first and can express null
        // or a back-reference. read must take the two fields in this same order.
        os << static_cast<TStreamable*>(next);
    }
    void read(ipstream& is) override {
        is >> value;
        is >> next;
    }
};
const TStreamableClass RNode("Node", &Node::build);

// Registered and without data: its frame is valid in itself but cannot be given to a Node pointer.
class Other : public TStreamable {
  public:
    const char* streamableName() const override { return "Other"; }
    static TStreamable* build() { return new Other; }

  protected:
    void write(opstream&) override {}
    void read(ipstream&) override {}
};
const TStreamableClass ROther("Other", &Other::build);

// Each value takes its own width, low byte first, so 0x1234 is 34 12 and -2 is FE FF. A bool goes
// out as a whole word, 01 00.
TEST(ObjectStreamValues, EncodeLittleEndianWhateverTheHost) {
    omemstream os;
    os << std::uint8_t{0xAB} << std::uint16_t{0x1234} << std::uint32_t{1} << std::int16_t{-2}
       << std::int32_t{-1} << true;
    EXPECT_EQ(os.bytes(), hexBytes("AB 3412 01000000 FEFF FFFFFFFF 0100"));

    imemstream is(os.bytes());
    std::uint8_t b;
    std::uint16_t w;
    std::uint32_t l;
    std::int16_t sw;
    std::int32_t sl;
    bool flag;
    is >> b >> w >> l >> sw >> sl >> flag;
    EXPECT_TRUE(is.good());
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(l, 1u);
    EXPECT_EQ(sw, -2);
    EXPECT_EQ(sl, -1);
    EXPECT_TRUE(flag);
}

// Length byte 0xFF stands for a null string and 0x00 for an empty one, so the two stay apart when
// read back. The readString without a buffer returns an array that the caller deletes.
TEST(ObjectStreamStrings, AbsentEmptyAndShortStrings) {
    omemstream os;
    os.writeString(nullptr);
    os.writeString("");
    os.writeString("AB");
    EXPECT_EQ(os.bytes(), hexBytes("FF 00 024142"));

    imemstream is(os.bytes());
    EXPECT_EQ(is.readString(), nullptr);
    char* empty = is.readString();
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    delete[] empty;
    char buf[3];
    EXPECT_STREQ(is.readString(buf, sizeof buf), "AB");
    EXPECT_TRUE(is.good());
}

TEST(ObjectStreamStrings, LongerThanTheBufferFailsWithoutOverrun) {
    const Bytes bytes = cat({hexBytes("05"), ascii("ABCDE"), hexBytes("07")});
    imemstream is(bytes);
    // The stream is told of four bytes only; the fifth is a guard whose 'X' must survive. Three
    // characters and the terminator fit, so "ABC" remains although the read fails.
    char buf[4 + 1] = {0, 0, 0, 0, 'X'};
    EXPECT_EQ(is.readString(buf, 4), nullptr);
    EXPECT_TRUE(is.fail());
    EXPECT_STREQ(buf, "ABC");
    EXPECT_EQ(buf[4], 'X');
}

// The length byte promises five characters and three follow. The caller gets null, not the part
// that was there.
TEST(ObjectStreamStrings, CutShortGivesNoString) {
    const Bytes bytes = cat({hexBytes("05"), ascii("ABC")});
    imemstream is(bytes);
    EXPECT_EQ(is.readString(), nullptr);
    EXPECT_TRUE(is.fail());
}

// Length 255 would be the 0xFF that marks an absent string, so 254 characters are the most: one
// length byte and 254 characters make 255 bytes. A refused string writes nothing, not even its
// length.
TEST(ObjectStreamStrings, TooLongToEncodeFailsTheWriter) {
    omemstream os;
    os.writeString(std::string(255, 'x'));
    EXPECT_TRUE(os.fail());
    EXPECT_TRUE(os.bytes().empty());
    omemstream ok;
    ok.writeString(std::string(254, 'x'));
    EXPECT_TRUE(ok.good());
    EXPECT_EQ(ok.bytes().size(), 255u);
}

// Objects are numbered from 0 as their frames are written, so a is 0 and b is 1. Tag 02 starts a
// new object, 01 with a word refers back to one, and 00 is null.
TEST(ObjectStreamFrames, PointersAreTaggedAndNumbered) {
    Node a;
    a.value = 7;
    a.owns = false;
    Node b;
    b.value = 9;
    b.owns = false;
    b.next = &a;  // a second time through a pointer: a back-reference to object 0
    a.next = nullptr;

    omemstream os;
    os << static_cast<TStreamable*>(&a) << static_cast<TStreamable*>(&b)
       << static_cast<TStreamable*>(nullptr);
    const Bytes node = cat({hexBytes("5B 04"), ascii("Node")});
    EXPECT_EQ(os.bytes(),
              cat({hexBytes("02"), node, hexBytes("0700 00 5D"),       // a
                   hexBytes("02"), node, hexBytes("0900 01 0000 5D"),  // b -> back-ref to 0
                   hexBytes("00")}));

    imemstream is(os.bytes());
    Node* ra = nullptr;
    Node* rb = nullptr;
    // Starts as a non-null value that is never followed, so the check below proves that the read
    // stored null.
    Node* rn = reinterpret_cast<Node*>(1);
    is >> ra >> rb >> rn;
    ASSERT_TRUE(is.good());
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rn, nullptr);
    EXPECT_EQ(ra->value, 7);
    EXPECT_EQ(rb->next, ra);
    // rb->next is ra itself, so without this ra would be deleted twice.
    rb->owns = false;
    delete rb;
    delete ra;
}

// `depth` Node frames, each holding the next, the innermost holding null.
Bytes nested(int depth) {
    // One opening is tag, 0x5B, name and value 1, nine bytes that end where the next pointer
    // begins. Depth 2 gives two openings, 00 for the innermost pointer and two closing 5D, 21
    // bytes in all.
    const Bytes open = cat({hexBytes("02 5B 04"), ascii("Node"), hexBytes("0100")});
    Bytes out;
    for (int i = 0; i < depth; ++i)
        out = cat({out, open});
    out.push_back(0x00);
    out.insert(out.end(), depth, 0x5D);
    return out;
}

// Each case breaks one rule of the encoding. In the back-reference to the container, object 0 is
// still being read when its own next field names it; accepted, it would be a node that owns
// itself.
TEST(ObjectStreamFrames, MalformedInputGivesNullAndFailsWithoutLeaks) {
    const Bytes node = cat({hexBytes("5B 04"), ascii("Node")});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"unknown tag", hexBytes("03")},
        {"empty input", {}},
        {"frame without 0x5B", cat({hexBytes("02 5C 04"), ascii("Node"), hexBytes("0100 00 5D")})},
        {"unregistered name", cat({hexBytes("02 5B 04"), ascii("Nope"), hexBytes("0100 00 5D")})},
        {"name of 128 characters", cat({hexBytes("02 5B 80"), Bytes(128, 'N'), hexBytes("5D")})},
        {"absent name", hexBytes("02 5B FF 5D")},
        {"back-reference to nothing", hexBytes("01 0000")},
        {"frame not closed", cat({hexBytes("02"), node, hexBytes("0100 00 5E")})},
        {"cut inside the data", cat({hexBytes("02"), node, hexBytes("01")})},
        {"cut inside a nested object",
         cat({hexBytes("02"), node, hexBytes("0100 02"), node, hexBytes("02")})},
        {"object of another class", cat({hexBytes("02 5B 05"), ascii("Other"), hexBytes("5D")})},
        {"nested back-reference to the container",
         cat({hexBytes("02"), node, hexBytes("0100 01 0000 5D")})},
        {"frames nested too deep", nested(kMaxObjectDepth + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases fail after one or more nodes have been built. The count is compared while the
        // stream still exists, so the failed read itself must have deleted them.
        const int before = Node::alive;
        imemstream is(c.bytes);
        Node* n = reinterpret_cast<Node*>(1);
        is >> n;
        EXPECT_EQ(n, nullptr);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(Node::alive, before);
    }
}

// The counterpart of the "nested too deep" case, one level less, so the two pin the limit exactly.
// Deleting the outer node frees the chain.
TEST(ObjectStreamFrames, NestingUpToTheLimitReads) {
    const Bytes bytes = nested(kMaxObjectDepth);
    imemstream is(bytes);
    Node* n = nullptr;
    is >> n;
    EXPECT_TRUE(is.good());
    ASSERT_NE(n, nullptr);
    delete n;
}

// A frame written by reference uses up a number too, although it has no tag. If the writer did not
// count it, later back-references would point at the wrong object when read.
TEST(ObjectStreamFrames, EveryFrameIsNumberedAsTheReaderCountsThem) {
    Node a;
    a.owns = false;
    Node b;
    b.owns = false;
    omemstream os;
    // Two frames of `a` written directly are objects 0 and 1, so `b` is object 2.
    os << static_cast<TStreamable&>(a) << static_cast<TStreamable&>(a)
       << static_cast<TStreamable*>(&b) << static_cast<TStreamable*>(&b);
    const Bytes& out = os.bytes();
    // The last three bytes are the second write of b: tag 01 and object number 2.
    EXPECT_EQ(Bytes(out.end() - 3, out.end()), hexBytes("01 0200"));
}

// A word needs two bytes and only one is there. The result is 0, not the 0x34 that was read, and
// later reads give 0 as well.
TEST(ObjectStreamFrames, AfterAFailureEveryReadYieldsZero) {
    const Bytes bytes = hexBytes("34");
    imemstream is(bytes);
    EXPECT_EQ(is.readWord(), 0);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(is.readByte(), 0);
}

}  // namespace
