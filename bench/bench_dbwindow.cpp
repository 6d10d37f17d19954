// The database window at the database's largest: 16380 records (the collection maximum).
// Reported after Google Benchmark's table, each the median of several runs:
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
#include "link/device_config.h"
#include "stream/safe_file.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/platform/headless_backend.h"
#include "tv/screen.h"

namespace {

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

constexpr int kRuns = 11;
constexpr int kMoves = 300;

// What the benchmarks share: the database file, and the window on it for moving and saving.
struct Bench {
    std::string file, plainFile;
    std::string bytes;  // the database file's bytes, for the plain writer
    std::unique_ptr<DataBase> db;
    std::unique_ptr<BenchApp> app;
    DBWindow* window = nullptr;
    int move = 0;
    int save = 0;
    // No port is opened here.
    const DeviceConfig devices{"", [](const char*) -> const char* { return nullptr; }};
};
Bench* bench = nullptr;

// Start: the file read, the program and the window built, the screen drawn.
void Start(benchmark::State& state) {
    for (auto _ : state) {
        DataBaseReadResult read = read_database_file(bench->file);
        BenchApp app;
        auto* window = new DBWindow(TProgram::deskTop->getExtent(), bench->file,
                                    read.dataBase.get(), bench->devices);
        TProgram::deskTop->insert(window);
        TScreen::flush();
        state.PauseTiming();
        destroy(window);
        state.ResumeTiming();
    }
}

// The window that moving and saving work in, made after the start runs: one program at a time.
void openWindow() {
    if (bench->app) return;
    bench->db = std::move(read_database_file(bench->file).dataBase);
    bench->app = std::make_unique<BenchApp>();
    bench->window =
        new DBWindow(TProgram::deskTop->getExtent(), bench->file, bench->db.get(), bench->devices);
    TProgram::deskTop->insert(bench->window);
}

// One key through the list, each repetition one key: the median and the slowest.
void Move(benchmark::State& state) {
    openWindow();
    const ushort keys[] = {kbCtrlPgUp, kbPgDn, kbDown, kbDown, kbPgDn, kbCtrlPgDn, kbUp};
    for (auto _ : state)
        key(*bench->app, keys[bench->move++ % 7]);
}

// One save pass after a change.
void Save(benchmark::State& state) {
    openWindow();
    DBEditor& editor = *bench->window->editor;
    for (auto _ : state) {
        state.PauseTiming();
        bench->db->record(bench->save++ % maxCollectionSize)->modified += 1;
        editor.unsaved = 1;
        state.ResumeTiming();
        editor.save_db();
    }
}

// The same bytes through the safe writer with its sync.
void PlainSave(benchmark::State& state) {
    for (auto _ : state) {
        SafeFileWriter w(bench->plainFile);
        w.write(bench->bytes.data(), bench->bytes.size());
        w.commit();
    }
}

double slowest(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void each(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(kRuns)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
BENCHMARK(Start)->Apply(each);
BENCHMARK(Move)
    ->Iterations(1)
    ->Repetitions(kMoves)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", slowest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Apply(each);
BENCHMARK(PlainSave)->Apply(each);

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = std::filesystem::current_path() / "bench_dbwindow.tmp";
    std::filesystem::create_directories(dir);
    Bench shared;
    bench = &shared;
    shared.file = (dir / "CLIENTS.HDB").string();
    shared.plainFile = (dir / "PLAIN.HDB").string();
    {
        DataBase db(10, 10);
        fill(db);
        if (!write_database_file(shared.file, db)) {
            std::fprintf(stderr, "cannot write %s\n", shared.file.c_str());
            return 1;
        }
    }
    HeadlessBackend screen({80, 25});
    TScreen::setBackend(&screen);
    WriteCounter writes;
    setProgressDisplay(&writes);

    {
        FILE* f = std::fopen(shared.file.c_str(), "rb");
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            shared.bytes.append(buffer, n);
        std::fclose(f);
    }

    KeepingReporter reporter;
    const bool ran = runBenchmarks(argc, argv, reporter);
    openWindow();
    DBEditor& editor = *shared.window->editor;
    // Moving never touches the file, with everything saved and with a failed save pending.
    const auto walk = [&] {
        const ushort keys[] = {kbCtrlPgUp, kbPgDn, kbDown, kbDown, kbPgDn, kbCtrlPgDn, kbUp};
        for (int i = 0; i < kMoves; ++i)
            key(*shared.app, keys[i % 7]);
    };
    const FileStamp before = stamp(shared.file);
    const int writesBefore = writes.shown;
    walk();
    const bool quietSaved = stamp(shared.file) == before && writes.shown == writesBefore;
    bool quietFailed;
    editor.unsaved = 1;
    std::filesystem::remove(shared.file);
    std::filesystem::create_directory(shared.file);  // nothing can be written there now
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
        quietFailed = writes.shown == failedWrites;
        std::filesystem::remove(shared.file);
        editor.save_db();
    }

    destroy(shared.window);
    shared.app.reset();
    setProgressDisplay(nullptr);
    TScreen::setBackend(nullptr);
    std::filesystem::remove_all(dir);
    if (!ran) return 1;

    std::printf(
        "moving:  median %.3f ms a key, slowest %.3f ms; file touched while moving: "
        "%s (saved), %s (a failed save pending)\n",
        reporter.ms("Move"), reporter.ms("Move", "max"), quietSaved ? "never" : "YES",
        quietFailed ? "never" : "YES");
    const double startMs = reporter.ms("Start");
    std::printf("start:   %.2f ms to the full window of %d records (target 30 ms)%s\n", startMs,
                maxCollectionSize, startMs <= 30 ? "" : "  OVER TARGET");
    const double saveRatio = ratio(reporter.ms("Save"), reporter.ms("PlainSave"));
    std::printf(
        "save:    %.2f ms a save pass, %.2f ms the same %zu bytes through the safe writer; "
        "%.2fx (target 1.5x)%s\n",
        reporter.ms("Save"), reporter.ms("PlainSave"), shared.bytes.size(), saveRatio,
        saveRatio <= 1.5 ? "" : "  OVER TARGET");
    return 0;
}
