// Channel and label lists: channel order and duplicate refusal, the label bookkeeping, label
// search, and how both lists are stored.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pack/chan_list.h"
#include "pack/label_list.h"
#include "pack_bytes.h"

namespace {

// Checks the two lists on their own, without a pack around them. The first tests insert records
// and read back numbers or labels in list order. The storage tests write a list through a stream
// and compare exact bytes, or feed hand-built bytes to a reader. A list read that way is a new
// object which the test must free, and a failed read gives a null pointer.
std::unique_ptr<_vachan_record> channel(short number, short label = 0) {
    return std::make_unique<_vachan_record>(
        _vachan_record{number, 10000000, 10000000, label, 1, 0, 0, 1});
}

std::vector<short> numbers(const VAChan_List& list) {
    std::vector<short> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.push_back(list.channel(i)->number);
    return out;
}

std::vector<short> labelsOf(const VAChan_List& list) {
    std::vector<short> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.push_back(list.channel(i)->label);
    return out;
}

TEST(ChannelList, KeptInChannelOrderAndDuplicateNumbersRefused) {
    VAChan_List list(10, 10);
    for (short n : {5, 1, 3})
        ASSERT_GE(list.insert(channel(n)), 0);
    EXPECT_EQ(numbers(list), (std::vector<short>{1, 3, 5}));

    EXPECT_EQ(list.insert(channel(3)), -1);
    EXPECT_EQ(numbers(list), (std::vector<short>{1, 3, 5}));
}

TEST(ChannelList, NumbersCompareAsSigned16Bit) {
    VAChan_List list(10, 10);
    // Read as unsigned, -1 would be 65535 and sort after 9999 instead of before 1.
    for (short n : {9999, -1, 1})
        list.insert(channel(n));
    EXPECT_EQ(numbers(list), (std::vector<short>{-1, 1, 9999}));
}

TEST(ChannelList, LabelUseIsCounted) {
    VAChan_List list(10, 10);
    list.insert(channel(1, 0));
    list.insert(channel(2, 2));
    list.insert(channel(3, 0));
    list.insert(channel(4, 2));
    EXPECT_EQ(list.label_used(0), 2);  // the channels without a label
    EXPECT_EQ(list.label_used(2), 2);
    EXPECT_EQ(list.label_used(1), 0);
    // The count comes from the channels' own label fields, so a position that no channel uses
    // gives 0 whether or not such a label exists.
    EXPECT_EQ(list.label_used(77), 0);  // beyond the label list
}

TEST(ChannelList, RemovingALabelRenumbersTheChannels) {
    VAChan_List list(10, 10);
    for (short n = 1; n <= 4; ++n)
        list.insert(channel(n, static_cast<short>(n - 1)));
    // Channel 3 held label 2 and falls back to 0; channel 4 moves from 3 to 2 to follow its label.
    list.remove_label(2);
    EXPECT_EQ(labelsOf(list), (std::vector<short>{0, 1, 0, 2}));
    EXPECT_EQ(list.changed, 0);  // the label editor marks the change on the label list
}

TEST(ChannelList, StoredAsRawRecordsThenTheDuplicatesWord) {
    VAChan_List list(10, 10);
    list.insert(
        std::make_unique<_vachan_record>(_vachan_record{12, 2182000, 0, 1, 1, 1, opt_scan, 1}));
    omemstream os;
    os << static_cast<TStreamable*>(&list);
    // After the class name come count 1, limit 10 and delta 10 as little-endian words, then the
    // record's 20 bytes. 2182000 is hex 214B70, stored as 70 4B 21 00; the 04 00 near the end is
    // opt_scan. The last word, 0, is the duplicates flag.
    EXPECT_EQ(os.bytes(),
              cat({hexBytes("02 5B"), str("VAChan_List"), hexBytes("01 00 0A 00 0A 00"),
                   hexBytes("0C 00 70 4B 21 00 00 00 00 00 01 00 01 00 01 00 04 00 01 00"),
                   hexBytes("00 00 5D")}));
}

TEST(ChannelList, ReadListNeverTakesDuplicates) {
    // A file whose flag word allows duplicates.
    const Bytes file =
        cat({hexBytes("02 5B"), str("VAChan_List"), hexBytes("00 00 00 00 0A 00 01 00 5D")});
    // The flag is the word 01 00 just before the closing 5D. Reading must drop it, or the second
    // channel 7 below would be accepted.
    imemstream is(file);
    VAChan_List* list = nullptr;
    is >> list;
    ASSERT_NE(list, nullptr);
    std::unique_ptr<VAChan_List> owned(list);
    list->insert(channel(7));
    EXPECT_EQ(list->insert(channel(7)), -1);
}

TEST(LabelList, SearchIsExactAndIncludesEntryZero) {
    VALabel_List list(10, 10);
    list.append(va_no_label);
    list.append("Base");
    list.append("Mobile");
    list.append("Base");  // a later equal entry is not the match
    // Puts the text into a zeroed record, as search takes a record and not a string. The text has
    // to fit the record's field.
    auto find = [&](const char* text) {
        _valabel_record rec{};
        std::strcpy(rec.text, text);
        return list.search(&rec);
    };
    EXPECT_EQ(find(" No Label"), 0);
    EXPECT_EQ(find("Base"), 1);
    EXPECT_EQ(find("Mobile"), 2);
    EXPECT_EQ(find("base"), -1);
    EXPECT_EQ(find("Base "), -1);
    EXPECT_EQ(find(""), -1);
}

TEST(LabelList, StoredAsStrings) {
    VALabel_List list(10, 10);
    list.append(va_no_label);
    list.append("AB");
    omemstream os;
    os << static_cast<TStreamable*>(&list);
    // The stored class name ends in a small-l "list", unlike the C++ name, and a reader finds the
    // class by that spelling. Each label takes a length byte and its characters, and no flag word
    // follows them.
    EXPECT_EQ(os.bytes(),
              cat({hexBytes("02 5B"), str("VALabel_list"), hexBytes("02 00 0A 00 0A 00"),
                   str(" No Label"), str("AB"), hexBytes("5D")}));
}

TEST(LabelList, ReadsTwelveCharactersAndRefusesThirteen) {
    auto listWith = [](const std::string& label) {
        return cat({hexBytes("02 5B"), str("VALabel_list"), hexBytes("01 00 0A 00 0A 00"),
                    str(label), hexBytes("5D")});
    };
    const Bytes twelve = listWith("ABCDEFGHIJKL");
    imemstream ok(twelve);
    VALabel_List* list = nullptr;
    ok >> list;
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->label(0)->text, "ABCDEFGHIJKL");
    delete list;

    const Bytes thirteen = listWith("ABCDEFGHIJKLM");
    imemstream bad(thirteen);
    bad >> list;
    // The pointer still held the deleted list's address before this read, so null shows that the
    // failing read itself cleared it.
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(bad.fail());
}

}  // namespace
