// Command sets: which commands can be disabled, and the program-wide enabling.
#include <gtest/gtest.h>

#include "core/command_set.h"
#include "tv/view.h"

// Checks TCommandSet by itself, then the enabled set that TView keeps as static state. As that set
// is shared by all views, the tests that use it begin by restoring the initial commands.
TEST(CommandSet, HoldsOnlyTheLowCommands) {
    TCommandSet s;
    s += 5;
    s += 300;
    EXPECT_TRUE(s.has(5));
    EXPECT_FALSE(s.has(300));
    s -= 5;
    // Removing 5 empties the set, so adding 300 left nothing behind.
    EXPECT_TRUE(s.isEmpty());
}

TEST(CommandSet, HighCommandsAreAlwaysEnabled) {
    TView::setCommands(TView::initialCommands());
    TCommandSet s;
    s += 120;
    TView::disableCommands(s);
    TView::disableCommand(900);
    EXPECT_FALSE(TView::commandEnabled(120));
    EXPECT_TRUE(TView::commandEnabled(900));
    TView::enableCommands(s);
    EXPECT_TRUE(TView::commandEnabled(120));
}

TEST(CommandSet, WindowCommandsStartDisabledAndChangesAreNoticed) {
    TView::setCommands(TView::initialCommands());
    EXPECT_FALSE(TView::commandEnabled(cmClose));
    EXPECT_FALSE(TView::commandEnabled(cmNext));
    EXPECT_TRUE(TView::commandEnabled(cmQuit));
    // Cleared by hand so that only the calls below can raise it.
    TView::commandSetChanged = False;
    TView::enableCommand(cmQuit);  // already enabled: no change
    EXPECT_FALSE(TView::commandSetChanged);
    TView::disableCommand(cmQuit);
    EXPECT_TRUE(TView::commandSetChanged);
    // Puts cmQuit back for whatever runs next in this process.
    TView::setCommands(TView::initialCommands());
}
