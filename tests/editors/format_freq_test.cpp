// format_freq: whole kilohertz, or kilohertz and two decimals when the 10 Hz digits are not 0.
#include "editors/format_freq.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FormatFreqTest, KilohertzWithTwoDecimalsOnlyWhenNeeded) {
    struct Case {
        ulong32 hz;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {1600000, "1600"},
        {26000000, "26000"},
        {500000, "500"},
        {12345670, "12345.67"},
        {2182050, "2182.05"},
        {2182000, "2182"},
        {2182009, "2182"},  // the units of hertz are never shown
        {10, "0.01"},
        {9, "0"},
        {1600500, "1600.50"},
        {0xFFFFFFFF, "4294967.29"},  // the longest text fits freqTextSize
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        char text[freqTextSize];
        std::memset(text, 'x', sizeof text);
        format_freq(text, c.hz);
        EXPECT_STREQ(text, c.text);
    }
}
