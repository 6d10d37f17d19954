// The application under test: RadApp on the headless screen, started in a scratch directory
// that is the current directory, with the program-wide settings back at their start values.
// A command recorder inserted into the application before its loop runs notes every command
// the application dispatches (`commands`).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/rad_app.h"
#include "radcomm/commands.h"
#include "radcomm/settings.h"
#include "support/command_recorder.h"
#include "support/file_bytes.h"
#include "support/hex_bytes.h"
#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/help_file.h"

// The commands that choose the database. Held by the recorder, they are seen but not carried
// out: the tests of the application frame start on the bare desktop.
inline const std::vector<ushort> dataBaseCommands = {cmNewDataBase, cmOpenDataBase, cmEditDataBase};

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.enter();
        radio_port = 0;
        printer = 0;
        lines_per_page = 0;
    }
    void TearDown() override {
        ui.finish();
        app.reset();
    }

    // Plenty of disk and memory, so the start-up checks pass.
    static RadApp::ResourceProbes plenty() {
        return {[] { return 1UL << 30; }, [] { return 1UL << 30; }};
    }

    // Builds RadApp with `args` after the program name and runs it, as the program does; the
    // recorder holds the commands in `held`.
    void start(std::vector<std::string> args = {}, RadApp::ResourceProbes probes = plenty(),
               std::vector<ushort> held = {}) {
        commands = nullptr;
        ui.start([this, args, probes, held] {
            std::vector<std::string> words{"radpack"};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            app = std::make_unique<RadApp>(static_cast<int>(words.size()), argv.data(), probes);
            if (app->exitCode() != 0) return;
            app->insert(commands = new CommandRecorder(evCommand, held));
            app->run();
        });
    }

    bool shows(const std::string& text) const {
        return ui.screenText().find(text) != std::string::npos;
    }

    // Starts with a database name, which posts the command that opens it; the recorder holds
    // it, leaving the bare desktop.
    void startOnDesktop() {
        start({"clients.hdb"}, plenty(), dataBaseCommands);
        ASSERT_NE(commands, nullptr);
        ASSERT_THAT(commands->commands(), ::testing::ElementsAre(cmOpenDataBase));
        commands->clear();
    }

    // A help file in the current directory, where it is looked for first: one topic per
    // context, reading "Topic of context N".
    static void writeHelpFile(std::vector<ushort> contexts) {
        std::sort(contexts.begin(), contexts.end());
        contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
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

    // Alt-X and the answer to the exit question.
    void exitWith(ushort answerKey) {
        ui.key(kbAltX);
        ASSERT_TRUE(shows("Exit programme and return to DOS ?"));
        ui.key(answerKey);
    }

    ScratchDir dir{"radpack-app"};
    UiHarness ui;
    std::unique_ptr<RadApp> app;
    // Owned by the application; null until it runs.
    CommandRecorder* commands = nullptr;
};
