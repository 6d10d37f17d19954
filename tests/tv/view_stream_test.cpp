// Views in object streams: a group and its subviews come back with their bounds and settings.
#include <gtest/gtest.h>

#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "tv/group.h"

// The subviews differ on purpose: the first carries a help context, a select option and a grow
// mode, the second keeps its defaults.
TEST(ViewStream, GroupWithSubviewsRoundTrips) {
    auto* group = new TGroup(TRect(2, 3, 40, 12));
    auto* a = new TView(TRect(1, 1, 10, 2));
    a->helpCtx = 57;
    a->options |= ofSelectable;
    a->growMode = gfGrowHiX;
    group->insert(a);
    group->insert(new TView(TRect(1, 4, 30, 5)));
    omemstream out;
    // Written through the base class but read back below as a TGroup pointer, so the reader has to
    // build the class from what the stream says.
    out << static_cast<TStreamable*>(group);
    ASSERT_TRUE(out.good());
    // The frame names the class.
    const std::vector<std::uint8_t>& bytes = out.bytes();
    // Without nine bytes the iterators below would run past the end.
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 9), "TGroup");

    imemstream in(bytes);
    TGroup* back = nullptr;
    in >> back;
    ASSERT_TRUE(in.good());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getBounds(), TRect(2, 3, 40, 12));
    ASSERT_EQ(back->count(), 2);
    EXPECT_EQ(back->at(0)->getBounds(), TRect(1, 1, 10, 2));
    EXPECT_EQ(back->at(0)->helpCtx, 57);
    EXPECT_EQ(back->at(0)->growMode, gfGrowHiX);
    EXPECT_EQ(back->at(0)->owner, back);
    // Only the first subview was given ofSelectable here.
    EXPECT_EQ(back->current, back->at(0));
    EXPECT_EQ(back->at(1)->getBounds(), TRect(1, 4, 30, 5));
    destroy(back);
    destroy(group);
}
