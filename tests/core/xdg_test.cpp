// The one reader of the XDG base folders: an absolute value is taken, an unset, empty or
// relative one falls back under $HOME, and without a home there is no folder.
#include "core/xdg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(XdgTest, TheFolderOrItsFallbackUnderHome) {
    struct Case {
        std::map<std::string, std::string> vars;
        const char* folder;
    } cases[] = {
        {{{"XDG_STATE_HOME", "/var/state"}, {"HOME", "/home/tech"}}, "/var/state"},
        {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/tech"}}, "/home/tech/.local/state"},
        {{{"XDG_STATE_HOME", ""}, {"HOME", "/home/tech"}}, "/home/tech/.local/state"},
        {{{"HOME", "/home/tech"}}, "/home/tech/.local/state"},
        {{{"XDG_STATE_HOME", "relative"}}, ""},
        {{{"HOME", ""}}, ""},
    };
    for (const Case& c : cases) {
        const auto env = [&](const char* name) -> const char* {
            const auto it = c.vars.find(name);
            return it == c.vars.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(xdgDirectory("XDG_STATE_HOME", ".local/state", env), c.folder);
    }
}
