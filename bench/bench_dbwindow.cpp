// The database window at the database's largest: 16380 records (the collection maximum).
// Reported, each the median of several runs:
//   - start: from reading the database file to the full window on the screen (target 30 ms);
//   - moving: one key through the list (Down, PgDn, Ctrl-PgUp/PgDn), the slowest of them, and
//     whether moving ever touched the file, also while a failed save is pending (target: never);
//   - save: one save pass after a change, against writing the same bytes plainly through the
//     safe writer with its sync (target: within 1.5x).
// Runs in a directory of its own under the current one, so the disk is the one the program
// would use.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/rad_app.h"
#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "core/progress.h"
#include "database/database_file.h"
#include "dbwindow/db_editor.h"
#include "dbwindow/db_window.h"
#include "stream/safe_file.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/platform/headless_backend.h"
#include "tv/screen.h"

namespace {

constexpr int kRuns = 11;

struct FileStamp {
    ino_t inode;
    std::int64_t mtime;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stamp(const std::string& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return {st.st_ino,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void key(TApplication& app, ushort keyCode) {
    TEvent e = TEvent::key(keyCode);
    app.handleEvent(e);
    TScreen::flush();
}

}  // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::current_path() / "bench_dbwindow.tmp";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "CLIENTS.HDB").string();
    {
        DataBase db(10, 10);
        fill(db);
        if (!write_database_file(file, db)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    HeadlessBackend screen({80, 25});
    TScreen::setBackend(&screen);
    WriteCounter writes;
    setProgressDisplay(&writes);

    // No port is opened here.
    const DeviceConfig devices("", [](const char*) -> const char* { return nullptr; });
    // Start: the file read, the program and the window built, the screen drawn.
    std::vector<double> starts;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        DataBaseReadResult read = read_database_file(file);
        BenchApp app;
        auto* window =
            new DBWindow(TProgram::deskTop->getExtent(), file, read.dataBase.get(), devices);
        TProgram::deskTop->insert(window);
        TScreen::flush();
        starts.push_back(msSince(start));
        destroy(window);
    }

    DataBaseReadResult read = read_database_file(file);
    DataBase& db = *read.dataBase;
    BenchApp app;
    auto* window = new DBWindow(TProgram::deskTop->getExtent(), file, &db, devices);
    TProgram::deskTop->insert(window);
    DBEditor& editor = *window->editor;

    // Moving, with everything saved and then with a failed save pending.
    std::vector<double> moves;
    double slowest = 0;
    const FileStamp before = stamp(file);
    const int writesBefore = writes.shown;
    auto walk = [&] {
        const ushort keys[] = {kbCtrlPgUp, kbPgDn, kbDown, kbDown, kbPgDn, kbCtrlPgDn, kbUp};
        for (int i = 0; i < 300; ++i) {
            const auto start = Clock::now();
            key(app, keys[i % 7]);
            const double ms = msSince(start);
            moves.push_back(ms);
            slowest = std::max(slowest, ms);
        }
    };
    walk();
    const bool quietSaved = stamp(file) == before && writes.shown == writesBefore;
    editor.unsaved = 1;
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // nothing can be written there now
    {
        // The one failure box of the run, answered at once.
        struct Quiet {
            MessageBoxHandler previous;
            Quiet() {
                previous = setMessageBoxHandler([](const std::string&, ushort) { return cmOK; });
            }
            ~Quiet() { setMessageBoxHandler(previous); }
        } quiet;
        editor.save_db();
        const int failedWrites = writes.shown;
        walk();
        const bool quietFailed = writes.shown == failedWrites;
        std::filesystem::remove(file);
        editor.save_db();
        std::printf(
            "moving:  median %.3f ms a key, slowest %.3f ms; file touched while moving: "
            "%s (saved), %s (a failed save pending)\n",
            median(moves), slowest, quietSaved ? "never" : "YES", quietFailed ? "never" : "YES");
    }

    // Save pass against the safe writer writing the same bytes.
    std::vector<double> saves, plains;
    std::string bytes;
    {
        FILE* f = std::fopen(file.c_str(), "rb");
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    const std::string plainFile = (dir / "PLAIN.HDB").string();
    for (int run = 0; run < kRuns; ++run) {
        db.record(run)->modified += 1;
        editor.unsaved = 1;
        auto start = Clock::now();
        editor.save_db();
        saves.push_back(msSince(start));

        start = Clock::now();
        SafeFileWriter w(plainFile);
        w.write(bytes.data(), bytes.size());
        w.commit();
        plains.push_back(msSince(start));
    }
    destroy(window);
    setProgressDisplay(nullptr);
    TScreen::setBackend(nullptr);
    std::filesystem::remove_all(dir);

    const double startMs = median(starts);
    std::printf("start:   %.2f ms to the full window of %d records (target 30 ms)%s\n", startMs,
                maxCollectionSize, startMs <= 30 ? "" : "  OVER TARGET");
    const double ratio = median(saves) / median(plains);
    std::printf(
        "save:    %.2f ms a save pass, %.2f ms the same %zu bytes through the safe writer; "
        "%.2fx (target 1.5x)%s\n",
        median(saves), median(plains), bytes.size(), ratio, ratio <= 1.5 ? "" : "  OVER TARGET");
    return 0;
}
