// The database window under test: on the headless screen, under the program's menu bar and
// status line, showing a database whose file is in a scratch directory. Commands that reach
// the application unhandled are noted (`unhandled`) instead of answered; the progress texts
// shown are noted too (`progress`). Message boxes are real unless a test scripts them.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/rad_app.h"
#include "core/progress.h"
#include "database/database_file.h"
#include "dbwindow/db_editor.h"
#include "dbwindow/db_window.h"
#include "link/device_config.h"
#include "support/dbase_records.h"
#include "support/file_bytes.h"
#include "support/message_script.h"
#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"

class DBTestApp : public TApplication {
  public:
    DBTestApp() : TProgInit(&RadApp::initStatusLine, &RadApp::initMenuBar, &initDeskTop) {}
    void handleEvent(TEvent& event) override {
        TApplication::handleEvent(event);
        if (event.what == evCommand) {
            unhandled.push_back(event.message.command);
            clearEvent(event);
        }
    }
    std::vector<ushort> unhandled;
};

class ProgressNotes : public ProgressDisplay {
  public:
    ProgressNotes() { setProgressDisplay(this); }
    ~ProgressNotes() override { setProgressDisplay(nullptr); }
    void set_text(const char* text) override { shown.push_back(text); }
    void hide() override {}
    std::vector<std::string> shown;
};

class DBWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // A test that ends with changes missing from the file leaves anyway.
        MessageScript leave({cmYes});
        if (ui.running()) ui.command(cmQuit);
        ui.finish();
        app.reset();
    }

    // Adds a record and gives it a pack file with its serial number as content.
    void add(const char* client, std::uint32_t serial, std::uint16_t selcall,
             std::int32_t created = 763000000, std::int32_t modified = 763000000) {
        auto rec = newRecord(client, serial, selcall, created, modified);
        int index = 0;
        ScriptedDecider none;
        ASSERT_EQ(db.add_record(*rec, index, none), cmOK);
        writeFile(packFile(serial), "pack " + std::to_string(serial));
    }

    // Writes the database file and opens the window on it, over the whole desktop; the
    // terminal then takes the size `screen`.
    void start(TPoint screen = {80, 25}) {
        ASSERT_TRUE(write_database_file(dbFile, db));
        ui.start([this] {
            app = std::make_unique<DBTestApp>();
            window = new DBWindow(TProgram::deskTop->getExtent(), dbFile, &db, devices);
            window->editor->diskFree = [this] { return freeBytes; };
            TProgram::deskTop->insert(window);
            app->run();
        });
        if (screen != TPoint{80, 25}) ui.resize(screen.x, screen.y);
        progress.shown.clear();
    }

    std::string packFile(std::uint32_t serial) const {
        char name[32];
        std::snprintf(name, sizeof name, "V1%05u.E2M", serial);
        return dir.file(name);
    }

    bool shows(const std::string& text) const {
        return ui.screenText().find(text) != std::string::npos;
    }

    // The records in the window's database, and as the file on disk holds them.
    std::vector<RecordFields> inMemory() const {
        std::vector<RecordFields> out;
        db.forEach([&](const _dbase_record* r) { out.push_back(fields(*r)); });
        return out;
    }
    std::vector<RecordFields> onDisk() const {
        DataBaseReadResult read = read_database_file(dbFile);
        std::vector<RecordFields> out;
        if (read.dataBase == nullptr) return out;
        read.dataBase->forEach([&](const _dbase_record* r) { out.push_back(fields(*r)); });
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        db.forEach([&](const _dbase_record* r) { out.push_back(r->client); });
        return out;
    }

    // Fills the open record dialog: the client name, serial number and selcall identity, each
    // replacing what the field held (an empty text clears it), then `more` keys, then Enter.
    void fill(const std::string& client, const std::string& serial, const std::string& selcall,
              std::vector<ushort> more = {}) {
        type(client);
        ui.key(kbTab);
        type(serial);
        ui.key(kbTab);
        type(selcall);
        for (ushort k : more)
            ui.key(k);
        ui.key(kbEnter);
    }
    void type(const std::string& text) {
        if (text.empty())
            ui.key(kbDel);
        else
            ui.text(text);
    }

    DBEditor* editor() const { return window->editor; }

    ScratchDir dir{"radpack-dbwin"};
    std::string dbFile = dir.file("CLIENTS.HDB");
    DataBase db{10, 10};
    // Where the ports and printers lead: the variables RADPACK_COM1 ... set here, no file.
    std::map<std::string, std::string> deviceEnv;
    DeviceConfig devices{"", [this](const char* name) -> const char* {
                             const auto it = deviceEnv.find(name);
                             return it == deviceEnv.end() ? nullptr : it->second.c_str();
                         }};
    unsigned long freeBytes = 1UL << 30;
    ProgressNotes progress;
    UiHarness ui;
    std::unique_ptr<DBTestApp> app;
    DBWindow* window = nullptr;
};
