// The application under test: RadApp on the headless screen, started in a scratch directory
// that is the current directory, with the program-wide settings back at their start values.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/rad_app.h"
#include "radcomm/settings.h"
#include "support/hex_bytes.h"
#include "support/ui_harness.h"

inline std::vector<std::uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char dirTemplate[] = "/tmp/radpack-app-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        radio_port = 0;
        printer = 0;
        lines_per_page = 0;
    }
    void TearDown() override {
        ui.finish();
        app.reset();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
    }

    // Plenty of disk and memory, so the start-up checks pass.
    static RadApp::ResourceProbes plenty() {
        return {[] { return 1UL << 30; }, [] { return 1UL << 30; }};
    }

    // Builds RadApp with `args` after the program name and runs it, as the program does.
    void start(std::vector<std::string> args = {}, RadApp::ResourceProbes probes = plenty()) {
        ui.start([this, args, probes] {
            std::vector<std::string> words{"radpack"};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            app = std::make_unique<RadApp>(static_cast<int>(words.size()), argv.data(), probes);
            if (app->exitCode() == 0) app->run();
        });
    }

    bool shows(const std::string& text) const {
        return ui.screenText().find(text) != std::string::npos;
    }

    // Starts with a database name and closes the message that the posted command reaches
    // (the database window is not part of the application frame), leaving the bare desktop.
    void startOnDesktop() {
        start({"clients.hdb"});
        ASSERT_TRUE(shows("Unrecognized command 109"));
        ui.key(kbEnter);
    }

    // Alt-X and the answer to the exit question.
    void exitWith(ushort answerKey) {
        ui.key(kbAltX);
        ASSERT_TRUE(shows("Exit programme and return to DOS ?"));
        ui.key(answerKey);
    }

    UiHarness ui;
    std::unique_ptr<RadApp> app;
    std::string dir;
    std::filesystem::path home;
};
