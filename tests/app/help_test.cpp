// Context help: F1 opens the help file's topic for the focused view, from the desktop, a menu
// or a dialog; F1 inside help opens no second window; a missing or damaged help file is
// reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/device_dialog.h"
#include "app/setup_dialogs.h"
#include "app_fixture.h"
#include "help/help_contexts.h"
#include "radcomm/commands.h"
#include "tools/helpc/help_compiler.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/help_file.h"
#include "tv/help_window.h"
#include "tv/menu.h"
#include "tv/menu_bar.h"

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
    writeHelpFile({hcDesktop, hcSerialPort, hcRadioPort, hcRadioPort + 1, hcLinesPerPage});
    startOnDesktop();
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context " + std::to_string(hcDesktop)));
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
    EXPECT_TRUE(shows("Topic of context " + std::to_string(hcSerialPort)));
    ui.key(kbEsc);
    ui.key(kbEsc);

    // In a dialog: the focused control's, item by item for radio buttons.
    ui.key(kbAltO);
    ui.text("s");
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context " + std::to_string(hcRadioPort)));
    ui.key(kbEsc);
    ui.key(kbDown);
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context " + std::to_string(hcRadioPort + 1)));
    ui.key(kbEsc);
    // Help left the dialog as it was.
    EXPECT_TRUE(shows("Serial Set Up"));
    ui.key(kbEsc);
    ui.command(cmQuit);
}

TEST_F(HelpTest, F1OnTheExitQuestionShowsTheExitTopic) {
    writeHelpFile({hcDesktop, hcExitQuestion});
    startOnDesktop();
    ui.key(kbAltX);
    ASSERT_TRUE(shows("Exit programme and return to DOS ?"));
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context " + std::to_string(hcExitQuestion)));
    ui.key(kbEsc);
    // Other boxes keep the desktop's help.
    ui.key(kbEsc);
    ASSERT_FALSE(shows("Exit programme"));
    ui.command(cmCancel);
    ASSERT_TRUE(shows("Application cancel"));
    ui.key(kbF1);
    EXPECT_TRUE(shows("Topic of context " + std::to_string(hcDesktop)));
    ui.key(kbEsc);
    ui.key(kbEnter);
}

TEST_F(HelpTest, AHelpFileThatCannotBeReadIsReported) {
    for (const char* content : {"", "not a help file"}) {
        SCOPED_TRACE(content);
        writeFile(helpFileName, content);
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

TEST_F(HelpTest, EveryViewOfTheApplicationHasATopic) {
    const char* sourceDir = std::getenv("RADPACK_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const HelpCompileResult result =
        compileHelp(fileText(std::string(sourceDir) + "/help/radhelp.txt"), "radhelp.txt");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    const THelpFile help(result.contents);
    const std::string none = help.invalidTopic().paragraphs.front().text;
    auto expectTopic = [&](ushort context, const std::string& what) {
        EXPECT_NE(help.getTopic(context).paragraphs.front().text, none) << what;
    };

    // The bare desktop, every menu and menu entry.
    startOnDesktop();
    expectTopic(app->getHelpCtx(), "desktop");
    for (TMenuItem* sub = app->menuBar->menu->items; sub != nullptr; sub = sub->next) {
        expectTopic(sub->helpCtx, sub->name);
        for (TMenuItem* item = sub->subMenu->items; item != nullptr; item = item->next)
            if (!item->isLine()) expectTopic(item->helpCtx, item->name);
    }
    // Every control of the set-up dialogs that takes the focus, item by item for radio
    // buttons.
    const DeviceConfig devices("", [](const char*) -> const char* { return nullptr; });
    for (TDialog* d : {makeSerialDialog(devices), makePrinterDialog(), makeDeviceDialog(1, {}),
                       makeDevicePathDialog(1)}) {
        for (int i = 0; i < d->count(); ++i) {
            TView* v = d->at(i);
            if (!(v->options & ofSelectable)) continue;
            const auto* cluster = dynamic_cast<TCluster*>(v);
            const int items = cluster != nullptr ? static_cast<int>(cluster->strings.size()) : 1;
            for (int k = 0; k < items; ++k)
                expectTopic(static_cast<ushort>(v->helpCtx + k),
                            d->title + " control " + std::to_string(i));
        }
        destroy(d);
    }
    ui.command(cmQuit);
}
