// The views on the top and bottom rows: the progress line over the status line, the clock and
// the free-memory figure, each redrawn only when its text or figure changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "core/progress.h"
#include "radcomm/clock_view.h"
#include "radcomm/heap_view.h"
#include "radcomm/info_line.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/status_line.h"

using ::testing::StartsWith;

namespace {
struct StatusViewsTest : ::testing::Test {
    // An idle pass of the loop, which flushes what was drawn.
    void pass() { ui.event(TEvent{}); }
    std::string trimmedRow(int y) {
        const std::string r = ui.row(y);
        return r.substr(0, r.find_last_not_of(' ') + 1);
    }

    UiHarness ui;
    TApplication app;
};

// A clock whose time the test sets, counting its draws.
class TestClock : public TClockView {
  public:
    using TClockView::TClockView;
    void draw() override {
        ++draws;
        TClockView::draw();
    }
    std::time_t time = 0;
    int draws = 0;

  protected:
    std::time_t now() override { return time; }
};

// A memory figure the test sets, counting draws.
class TestHeap : public THeapView {
  public:
    using THeapView::THeapView;
    long heapSize() override {
        std::snprintf(heapStr, sizeof heapStr, "%9ld", total);
        return total;
    }
    void draw() override {
        ++draws;
        THeapView::draw();
    }
    long total = 0;
    int draws = 0;
};

std::time_t localTime(int h, int m, int s) {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 5;
    t.tm_mday = 1;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
}  // namespace

TEST_F(StatusViewsTest, TheProgressLineCoversTheStatusLineBetweenShowAndHide) {
    auto* line = new MInfoLine(TRect(0, 24, 80, 25));
    app.insert(line);
    ui.start([&] { app.run(); });
    const std::string status = trimmedRow(24);
    EXPECT_THAT(status, StartsWith(" Alt-X Exit"));
    EXPECT_FALSE(line->getState(sfVisible));

    show_info("Reading Records...");
    pass();
    EXPECT_EQ(trimmedRow(24), " Reading Records...");
    EXPECT_EQ(ui.attr(1, 24), 0x70);  // the menu bar's normal text
    show_info("Saving Configuration...");
    pass();
    EXPECT_EQ(trimmedRow(24), " Saving Configuration...");

    hide_info();
    pass();
    EXPECT_EQ(trimmedRow(24), status);
    EXPECT_STREQ(infoText, "");

    // Texts are cut to 80 characters; the row shows what fits after its blank column.
    show_info(std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(infoText), std::string(80, 'x'));
    pass();
    EXPECT_EQ(ui.row(24), " " + std::string(79, 'x'));
    hide_info();
    ui.key(kbAltX);
    ui.finish();
}

// A lengthy operation runs without coming back to the event loop, so the text must be on the
// terminal as soon as it is set, not at the loop's next pass.
TEST_F(StatusViewsTest, TheProgressTextReachesTheScreenWhileTheOperationRuns) {
    app.insert(new MInfoLine(TRect(0, 24, 80, 25)));
    ui.start([&] { app.run(); });
    show_info("Reading Records...");
    EXPECT_EQ(trimmedRow(24), " Reading Records...");
    show_info("Saving Configuration...");
    EXPECT_EQ(trimmedRow(24), " Saving Configuration...");
    hide_info();
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(StatusViewsTest, WithoutTheLineTheProgressTextIsKeptButNotShown) {
    { MInfoLine line(TRect(0, 0, 80, 1)); }
    show_info("Reading Records...");
    EXPECT_STREQ(infoText, "Reading Records...");
    hide_info();
    EXPECT_STREQ(infoText, "");
}

TEST_F(StatusViewsTest, TheClockShowsTheTimeAndRedrawsOnlyWhenTheSecondsChange) {
    auto* clock = new TestClock(TRect(71, 0, 80, 1));
    app.insert(clock);
    ui.start([&] { app.run(); });
    clock->time = localTime(9, 5, 7);
    const int before = clock->draws;
    clock->update();
    clock->update();
    EXPECT_EQ(clock->draws, before + 1);
    pass();
    EXPECT_EQ(ui.row(0).substr(71), "09:05:07 ");
    clock->time = localTime(23, 59, 58);
    clock->update();
    EXPECT_EQ(clock->draws, before + 2);
    pass();
    EXPECT_EQ(ui.row(0).substr(71), "23:59:58 ");
    ui.key(kbAltX);
    ui.finish();
}

TEST_F(StatusViewsTest, TheMemoryFigureRedrawsOnlyWhenItChanges) {
    auto* heap = new TestHeap(TRect(60, 0, 70, 1));
    app.insert(heap);
    ui.start([&] { app.run(); });
    heap->total = 123456;
    const int before = heap->draws;
    heap->update();
    heap->update();
    EXPECT_EQ(heap->draws, before + 1);
    pass();
    EXPECT_EQ(ui.row(0).substr(60, 10), "   123456 ");
    heap->total = 654321;
    heap->update();
    EXPECT_EQ(heap->draws, before + 2);
    ui.key(kbAltX);
    ui.finish();
}

TEST(HeapViewTest, FiguresFitNineCharactersInBytesKilobytesOrMegabytes) {
    const std::pair<long, const char*> cases[] = {
        {0, "        0"},
        {123456, "   123456"},
        {999'999'999L, "999999999"},
        {1'000'000'000L, "  976562K"},
        {99'999'999L * 1024, "99999999K"},
        {100'000'000L * 1024, "   97656M"},
        {64L << 40, "67108864M"},
    };
    for (const auto& [total, text] : cases)
        EXPECT_EQ(THeapView::formatTotal(total), text) << total;
}
