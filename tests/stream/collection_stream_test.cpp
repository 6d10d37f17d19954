// Collections: ordering and search, their stored form, and who owns the items of a typed one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "stream/collection.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes ints so that a braced list can mix hex and decimal without casts. Each value is cut to its
// low byte, so entries must lie in 0 to 255.
Bytes bytesOf(std::initializer_list<int> list) {
    Bytes out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Strings in an unsorted collection, stored as strings: the shape of the pack's label list.
class Texts : public TCollection {
  public:
    // Capacity 10 and growth step 10 are stored with the list, so they show up in the expected
    // bytes of the framing test.
    Texts() : TCollection(10, 10) {}
    // The items are freed here, while the object is still a Texts. Once this body has ended, a
    // virtual call from a base destructor no longer reaches the freeItem below.
    ~Texts() override { freeAll(); }
    const char* streamableName() const override { return "VALabel_list"; }
    static TStreamable* build() { return new Texts; }
    // Items are char arrays, from add or from readString, so they need the array form of delete.
    void freeItem(void* item) override { delete[] static_cast<char*>(item); }
    void writeItem(void* item, opstream& os) override { os.writeString(static_cast<char*>(item)); }
    void* readItem(ipstream& is) override { return is.readString(); }
    // The list frees its items, so it gets a heap copy of its own, with one byte more for the
    // terminator. A literal passed in stays untouched.
    void add(const char* s) {
        char* copy = new char[std::strlen(s) + 1];
        std::strcpy(copy, s);
        insert(copy);
    }
};
// The registered name must equal streamableName(): a frame carries only the name, and the reader
// finds build through it.
const TStreamableClass RTexts("VALabel_list", &Texts::build);

// Numbers kept in ascending order.
class Numbers : public TSortedCollection {
  public:
    Numbers() : TSortedCollection(4, 4) {}
    ~Numbers() override { freeAll(); }
    // Negative puts a before b, zero means equal. Both shorts are widened to int first, so even
    // -32768 - 32767 = -65535 does not overflow.
    int compare(void* a, void* b) override {
        return *static_cast<short*>(a) - *static_cast<short*>(b);
    }
    const char* streamableName() const override { return "Numbers"; }
    static TStreamable* build() { return new Numbers; }
    void writeItem(void* item, opstream& os) override { os.writeBytes(item, 2); }
    void* readItem(ipstream& is) override {
        auto* n = new short;
        is.readBytes(n, 2);
        return n;
    }
    // Returns the index the value landed at, or a negative number if it was refused. A refused
    // item was not taken over, so it is deleted here.
    ccIndex add(short v) {
        auto* n = new short(v);
        ccIndex i = insert(n);
        if (i < 0) delete n;
        return i;
    }
    std::vector<short> values() const {
        std::vector<short> out;
        forEach([&](void* p) { out.push_back(*static_cast<short*>(p)); });
        return out;
    }
};
const TStreamableClass RNumbers("Numbers", &Numbers::build);

// The frame opens with tag 0x02 for an object written through a pointer, then 0x5B and the name's
// length, 0x0C for 12 characters. Each item is a length byte and its characters, so "BC" is 02 42
// 43.
TEST(Collections, LabelListFramingExample) {
    Texts list;
    list.add("A");
    list.add("BC");
    omemstream os;
    os << static_cast<TStreamable*>(&list);
    Bytes expected = bytesOf({0x02, 0x5B, 0x0C});
    for (char c : std::string("VALabel_list"))
        expected.push_back(c);
    // count 2, capacity 10, growth step 10, then the items and the end of the frame.
    for (int b : {0x02, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x01, 0x41, 0x02, 0x42, 0x43, 0x5D})
        expected.push_back(static_cast<std::uint8_t>(b));
    EXPECT_EQ(os.bytes(), expected);

    imemstream is(os.bytes());
    Texts* back = nullptr;
    is >> back;
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getCount(), 2);
    EXPECT_STREQ(static_cast<char*>(back->at(1)), "BC");
    // Deleting the list also frees the strings that readItem allocated.
    delete back;
}

// After 5, 1 and 3 the order is 1, 3, 5. A search for the absent 4 reports index 2, where it would
// have to go, just before 5.
TEST(Collections, SortedInsertOrdersAndRefusesDuplicates) {
    Numbers n;
    EXPECT_EQ(n.add(5), 0);
    EXPECT_EQ(n.add(1), 0);
    EXPECT_EQ(n.add(3), 1);
    EXPECT_EQ(n.add(3), -1);
    EXPECT_EQ(n.values(), (std::vector<short>{1, 3, 5}));
    short key = 4;
    ccIndex at = -1;
    EXPECT_FALSE(n.search(&key, at));
    EXPECT_EQ(at, 2);
    key = 5;
    EXPECT_TRUE(n.search(&key, at));
    EXPECT_EQ(at, 2);
    // With duplicates allowed, the second 3 goes in at index 1, in front of the one already there.
    n.duplicates = True;
    EXPECT_EQ(n.add(3), 1);
    EXPECT_EQ(n.values(), (std::vector<short>{1, 3, 3, 5}));
}

// Written by reference, the object has no tag byte and starts at 0x5B. The words are count 0,
// capacity 4 and growth step 4, followed by the duplicates flag, also two bytes.
TEST(Collections, EmptySortedCollectionIsThreeWordsAndTheFlag) {
    Numbers n;
    omemstream os;
    os << static_cast<TStreamable&>(n);
    Bytes expected = bytesOf({0x5B, 0x07});
    for (char c : std::string("Numbers"))
        expected.push_back(c);
    for (int b : {0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x00, 0x5D})
        expected.push_back(static_cast<std::uint8_t>(b));
    EXPECT_EQ(os.bytes(), expected);
}

// The stored items 9, 2, 5 are out of order on purpose: reading takes them as they come and does
// not sort them again.
TEST(Collections, ReadingKeepsTheStoredOrder) {
    Bytes bytes = bytesOf({0x02, 0x5B, 0x07});
    for (char c : std::string("Numbers"))
        bytes.push_back(c);
    for (int b : {0x03, 0x00, 0x09, 0x00, 0x04, 0x00, 9, 0, 2, 0, 5, 0, 0x00, 0x00, 0x5D})
        bytes.push_back(static_cast<std::uint8_t>(b));
    imemstream is(bytes);
    Numbers* n = nullptr;
    is >> n;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->values(), (std::vector<short>{9, 2, 5}));
    EXPECT_EQ(n->getLimit(), 3);  // sized to the items, not the stored capacity
    delete n;
}

TEST(Collections, MoreThanTheMaximumCountIsAFailedRead) {
    Bytes bytes = bytesOf({0x02, 0x5B, 0x07});
    for (char c : std::string("Numbers"))
        bytes.push_back(c);
    // One more than allowed, written low byte first like the other words.
    const int count = maxCollectionSize + 1;
    for (int b : {count & 0xFF, count >> 8, 0, 0, 4, 0})
        bytes.push_back(static_cast<std::uint8_t>(b));
    imemstream is(bytes);
    Numbers* n = nullptr;
    is >> n;
    EXPECT_EQ(n, nullptr);
    EXPECT_TRUE(is.fail());
}

// The values 0, 1, 2 and so on are all different, and so is -1, so only the lack of room can
// refuse it. The counter is a short, so the loop ends only while the maximum is at most 32767.
TEST(Collections, AFullCollectionRefusesInsertion) {
    Numbers n;
    for (short v = 0; v < maxCollectionSize; ++v)
        ASSERT_GE(n.add(v), 0);
    EXPECT_EQ(n.add(-1), -1);
    EXPECT_EQ(n.getCount(), maxCollectionSize);
}

// A record that counts how many of its kind are alive, to see who deletes them.
struct Counted {
    explicit Counted(short v) : value(v) { ++alive; }
    ~Counted() { --alive; }
    short value;
    static inline int alive = 0;
};

// Unlike Texts and Numbers it has no freeAll in a destructor: deleting the items is left to the
// typed base, which is what the tests below count.
class CountedList : public TypedCollection<Counted, TSortedCollection> {
  public:
    CountedList() : TypedCollection(4, 4) {}
    int compare(void* a, void* b) override {
        return static_cast<Counted*>(a)->value - static_cast<Counted*>(b)->value;
    }
};

TEST(TypedCollections, OwnTheirItemsFromInsertionToTheEnd) {
    {
        // The inner scope destroys the list before the last check, so the items still in it must
        // be gone by then.
        CountedList list;
        EXPECT_EQ(list.insert(std::make_unique<Counted>(5)), 0);
        EXPECT_EQ(list.insert(std::make_unique<Counted>(2)), 0);
        EXPECT_EQ(list.insert(std::make_unique<Counted>(5)), -1);  // refused, and gone at once
        // An empty pointer is refused like a duplicate and changes neither the list nor the count.
        EXPECT_EQ(list.insert(std::unique_ptr<Counted>()), -1);
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(list.at(1)->value, 5);
        std::vector<short> seen;
        list.forEach([&](const Counted* c) { seen.push_back(c->value); });
        EXPECT_EQ(seen, (std::vector<short>{2, 5}));
        // Removes and deletes the item with value 2, leaving only the 5.
        list.atFree(0);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(TypedCollections, AnItemAFullCollectionRefusesIsDeleted) {
    {
        // Starts without room for a single item and grows by 100 at a time until the maximum stops
        // it.
        TypedCollection<Counted> list(0, 100);
        for (short v = 0; v < maxCollectionSize; ++v)
            ASSERT_TRUE(list.atInsert(v, std::make_unique<Counted>(v)));
        // Both ways of inserting take the pointer over, so a refused item has to be deleted by the
        // call. Otherwise alive would be above the maximum.
        EXPECT_FALSE(list.atInsert(0, std::make_unique<Counted>(-1)));
        EXPECT_EQ(list.insert(std::make_unique<Counted>(-1)), -1);
        EXPECT_EQ(Counted::alive, maxCollectionSize);
        EXPECT_EQ(list.at(0)->value, 0);
    }
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
