// The rules the channel and label editors rely on, without a screen: where an edited channel
// goes, moving a renumbered channel, label positions after a deletion, labels outside the list,
// and channel lines that keep their columns whatever the record holds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pack/version_a.h"

namespace {

// Builds small packs in memory and checks both what the list calls return and what the lists hold
// afterwards. Records from chan differ only in number and label, addChannel stores a copy of one
// in a pack, and numbers reads the list back in order, so one vector comparison covers content and
// sorting. A label number is a position in the pack's label list; a new pack already has entry 0,
// so the first label appended becomes 1.
_vachan_record chan(short number, short label = 0) {
    return {number, 10000000, 10000000, label, 1, 0, 0, 1};
}

void addChannel(version_A& pack, const _vachan_record& rec) {
    // ASSERT_GE returns from this helper alone, so after a refused insert the calling test still
    // goes on.
    ASSERT_GE(pack.channels->insert(std::make_unique<_vachan_record>(rec)), 0);
}

std::vector<short> numbers(const VAChan_List& list) {
    std::vector<short> out;
    for (ccIndex i = 0; i < list.getCount(); ++i)
        out.push_back(list.channel(i)->number);
    return out;
}

TEST(ChannelRules, LabelPositionAfterARemoval) {
    struct Case {
        short label;
        int removed;
        short after;
    };
    // A label equal to the removed position becomes 0, a higher one drops by one and a lower one
    // stays. 128 shifts to 127 like other higher values, since the function gets no list to
    // compare it with.
    const Case cases[] = {
        {0, 2, 0}, {1, 2, 1}, {2, 2, 0}, {3, 2, 2}, {128, 2, 127}, {1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.label) + " after " + std::to_string(c.removed));
        EXPECT_EQ(va_label_after_removal(c.label, c.removed), c.after);
    }
}

TEST(ChannelRules, PlaceOfAnEditedRecord) {
    version_A pack;
    for (short n : {3, 5, 9})
        addChannel(pack, chan(n));
    VAChan_List& list = *pack.channels;
    ccIndex at = -1;

    EXPECT_EQ(list.place(chan(5), 1, at), ChanPlace::unchanged);
    EXPECT_EQ(at, 1);
    _vachan_record moved = chan(5);
    moved.mode = 0;
    EXPECT_EQ(list.place(moved, 1, at), ChanPlace::edited);
    EXPECT_EQ(list.place(chan(9), 1, at), ChanPlace::taken);
    EXPECT_EQ(at, 2);
    // The place is counted with the old record still in the list: 7 goes before 9 in 3, 5, 9, so
    // it is 2, though it would be 1 once 5 is gone.
    EXPECT_EQ(list.place(chan(7), 1, at), ChanPlace::free);
    EXPECT_EQ(at, 2);
    // A new record: any number in the list is another channel's.
    EXPECT_EQ(list.place(chan(3), -1, at), ChanPlace::taken);
}

TEST(ChannelRules, ReplaceMovesTheItemToItsSortedPlace) {
    version_A pack;
    for (short n : {3, 5, 9})
        addChannel(pack, chan(n));
    VAChan_List& list = *pack.channels;
    _vachan_record* item = list.channel(0);

    // The result is the position after the move: 3 leaves, 7 lands between 5 and 9, giving 1.
    EXPECT_EQ(list.replace(0, chan(7, 2)), 1);
    EXPECT_EQ(numbers(list), (std::vector<short>{5, 7, 9}));
    EXPECT_EQ(list.channel(1), item);  // the same item, not a copy
    EXPECT_EQ(item->label, 2);

    EXPECT_EQ(list.replace(2, chan(1)), 0);
    EXPECT_EQ(numbers(list), (std::vector<short>{1, 5, 7}));
}

TEST(LabelRules, PositionsOutsideTheListReadAsNoLabel) {
    version_A pack;
    pack.labels->append("HARBOUR");
    EXPECT_STREQ(pack.labels->text_of(1), "HARBOUR");
    EXPECT_STREQ(pack.labels->text_of(2), " No Label");
    EXPECT_STREQ(pack.labels->text_of(128), " No Label");
    EXPECT_STREQ(pack.labels->text_of(-1), " No Label");
}

TEST(LabelRules, TheListIsFullAtOneHundredEntries) {
    version_A pack;
    // Starts at 1 because entry 0 exists. The count is then 99, one short of full.
    for (int i = 1; i < VA_MAX_LABELS; ++i)
        pack.labels->append(("L" + std::to_string(i)).c_str());
    EXPECT_FALSE(pack.labels->full());
    pack.labels->append("LAST");
    EXPECT_EQ(pack.labels->getCount(), 100);
    EXPECT_TRUE(pack.labels->full());
}

TEST(LabelRules, ErasingALabelRenumbersTheChannels) {
    version_A pack;
    for (const char* t : {"ONE", "TWO", "THREE"})
        pack.labels->append(t);
    for (short n = 1; n <= 5; ++n)
        addChannel(pack, chan(n, static_cast<short>(n - 1)));  // labels 0..3 and 4 (outside)

    // Channel 3 loses its label, channel 4 goes from 3 to 2 and so still shows THREE, and channel
    // 5 goes from 4 to 3, still outside the three entries left.
    pack.erase_label(2);
    EXPECT_EQ(pack.labels->getCount(), 3);
    EXPECT_STREQ(pack.labels->text_of(2), "THREE");
    std::vector<short> labels;
    for (ccIndex i = 0; i < pack.channels->getCount(); ++i)
        labels.push_back(pack.channels->channel(i)->label);
    EXPECT_EQ(labels, (std::vector<short>{0, 1, 0, 2, 3}));

    // Entry 0 and positions outside the list are never erased.
    pack.erase_label(0);
    pack.erase_label(9);
    EXPECT_EQ(pack.labels->getCount(), 3);
    EXPECT_STREQ(pack.labels->text_of(0), " No Label");
}

TEST(ChannelLine, ValuesWithoutANameKeepTheColumns) {
    version_A pack;
    pack.labels->append("");
    std::strcpy(pack.labels->label(1)->text, "TWELVECHARSX");  // as a file may hold
    // Mode 7, alarm 9 and type 5 have no name, so each prints as a question mark padded to its
    // column.
    addChannel(pack, {1, 2182000, 2182000, 1, 7, 9, 0, 5});
    addChannel(pack, {2, 2182000, 2182000, 128, -1, -2, opt_scan, -1});
    char line[100];

    pack.ChanText(line, 0, 89);
    EXPECT_EQ(std::string(line), std::string("    1") + "   " + "    2182.00" + "    2182.00" +
                                     "  ?  " + " " + "  TWELVECHAR" + "  ?    " + "    " +
                                     "  ?      " + "  High");
    // The column widths add up: 5+3+11+11+5+1+12+7+4+9+6 = 74.
    EXPECT_EQ(std::strlen(line), 74u);

    pack.ChanText(line, 1, 89);
    EXPECT_EQ(std::string(line), std::string("    2") + "   " + "    2182.00" + "    2182.00" +
                                     "  ?  " + " " + "   No Label " + "  ?    " + "  Y " +
                                     "  ?      " + "  High");
    EXPECT_EQ(std::strlen(line), 74u);
}

}  // namespace
