// Paths shown in a line of limited width: shortened from the left, or broken after a "/".
#include "core/path_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// The width counts the dots. The full path of 23 characters still fits in 23;
// ".../radios/clients.HDB" takes 22, so at width 20 "radios" goes too. At width 10 the dots leave
// room for the last 7 characters, and at width 2 there is no room for dots at all.
TEST(PathText, ALongPathKeepsItsLastNamesWhole) {
    const struct {
        const char* path;
        std::size_t width;
        const char* shown;
    } cases[] = {
        {"/tmp/radios/clients.HDB", 30, "/tmp/radios/clients.HDB"},  // fits
        {"/tmp/radios/clients.HDB", 23, "/tmp/radios/clients.HDB"},
        {"/home/technician/radios/clients.HDB", 30, ".../radios/clients.HDB"},
        {"/home/technician/radios/clients.HDB", 20, ".../clients.HDB"},
        {"/home/technician/radios/clients.HDB", 15, ".../clients.HDB"},
        // Not even the name fits: its end is kept.
        {"/home/technician/radios/clients.HDB", 10, "...nts.HDB"},
        {"clients-of-the-harbour.HDB", 12, "...rbour.HDB"},
        {"/a/b", 2, "/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortened_path(c.path, c.width), c.shown) << c.path << " in " << c.width;
}

// The first piece, up to "radpack/", is exactly 30 long. In the second path the name after
// "by-id/" has no slash or blank to break at, so it is cut at 30 characters. An empty text gives
// no line, not one empty line.
TEST(PathText, LinesBreakAfterASlashOrAtABlank) {
    EXPECT_THAT(broken_path("Trace: ~/.local/state/radpack/traces/V100001-send.trace", 30),
                ElementsAre("Trace: ~/.local/state/radpack/", "traces/V100001-send.trace"));
    EXPECT_THAT(
        broken_path("COM2: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A90-if00-port0", 30),
        ElementsAre("COM2: /dev/serial/by-id/", "usb-FTDI_FT232R_USB_UART_A90-i", "f00-port0"));
    EXPECT_THAT(broken_path("short", 30), ElementsAre("short"));
    EXPECT_THAT(broken_path("", 30), ElementsAre());
}

}  // namespace
