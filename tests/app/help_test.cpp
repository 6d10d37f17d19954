// Context help: F1 opens the help file's topic for the focused view, from the desktop, a menu
// or a dialog; F1 inside help opens no second window; a missing or damaged help file is
// reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "radcomm/commands.h"
#include "tools/helpc/help_compiler.h"
#include "tv/help_file.h"
#include "tv/help_window.h"

namespace {
class HelpTest : public AppTest {
  protected:
    // A help file in the current directory, where it is looked for first: one topic per
    // context, reading "Topic of context N".
    static void writeHelpFile(const std::vector<ushort>& contexts) {
        THelpFile::Contents c;
        for (ushort context : contexts) {
            THelpTopic t;
            t.paragraphs.push_back({"Topic of context " + std::to_string(context), true});
            c.index.push_back({context, static_cast<int>(c.topics.size())});
            c.topics.push_back(t);
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(THelpFile::encode(c, bytes, error)) << error;
        writeFile(helpFileName, bytes);
    }

    int helpWindows() const {
        int n = 0;
        for (int i = 0; i < app->count(); ++i)
            if (dynamic_cast<THelpWindow*>(app->at(i)) != nullptr) ++n;
        return n;
    }
};
}  // namespace

TEST_F(HelpTest, F1ShowsTheTopicOfTheFocusedViewsContextOnce) {
    writeHelpFile({0, 39, 57, 58, 65});
    startOnDesktop();
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context 0"));
    EXPECT_EQ(helpWindows(), 1);
    EXPECT_TRUE(RadApp::helpInUse);
    ui.key(kbF1);
    EXPECT_EQ(helpWindows(), 1);
    ui.key(kbEsc);
    EXPECT_EQ(helpWindows(), 0);
    EXPECT_FALSE(RadApp::helpInUse);

    // In an open menu: the highlighted item's context.
    ui.key(kbAltO);
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context 39"));
    ui.key(kbEsc);
    ui.key(kbEsc);

    // In a dialog: the focused control's, item by item for radio buttons.
    ui.key(kbAltO);
    ui.text("s");
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context 57"));
    ui.key(kbEsc);
    ui.key(kbDown);
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context 58"));
    ui.key(kbEsc);
    // Help left the dialog as it was.
    EXPECT_TRUE(shows("Serial Set Up"));
    ui.key(kbEsc);
    ui.command(cmQuit);
}

TEST_F(HelpTest, AHelpFileThatCannotBeReadIsReported) {
    for (const char* content : {"", "not a help file"}) {
        SCOPED_TRACE(content);
        writeFile(helpFileName, std::vector<std::uint8_t>(content, content + std::strlen(content)));
        startOnDesktop();
        ui.key(kbF1);
        EXPECT_TRUE(shows("Could not open help file"));
        ui.key(kbEnter);
        EXPECT_EQ(helpWindows(), 0);
        // The help command ends with the message; it is not reported as unknown.
        EXPECT_FALSE(shows("Unrecognized command"));
        EXPECT_FALSE(RadApp::helpInUse);
        ui.command(cmQuit);
        ui.finish();
        app.reset();
    }
}

TEST(HelpSourceTest, EveryContextOfTheApplicationsViewsHasATopic) {
    const char* sourceDir = std::getenv("RADPACK_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    std::ifstream in(std::string(sourceDir) + "/help/radhelp.txt");
    std::stringstream source;
    source << in.rdbuf();
    const HelpCompileResult result = compileHelp(source.str(), "radhelp.txt");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    const THelpFile help(result.contents);
    // The bare desktop, the database window, the menu entries, the New Database dialog, the
    // record dialog (default packs item by item) and the set-up dialogs (radio buttons item by
    // item).
    std::vector<ushort> contexts{0};
    for (ushort c = 24; c <= 41; ++c)
        contexts.push_back(c);
    for (ushort c = 43; c <= 54; ++c)
        contexts.push_back(c);
    for (ushort c = 57; c <= 66; ++c)
        contexts.push_back(c);
    const std::string none = help.invalidTopic().paragraphs.front().text;
    for (ushort c : contexts)
        EXPECT_NE(help.getTopic(c).paragraphs.front().text, none) << c;
}
