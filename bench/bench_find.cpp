// Finding a client in the database window at its largest (16380 records, names of many first
// letters in both cases):
//   - TypeAheadKey: one letter typed into the list, the focus moved and the window redrawn on
//     the screen (target: under 1 ms a key); a key that touched the database file fails the run;
//   - TypeAheadFirstKeyAfterAChange: the same for the first letter after the list changed, which
//     looks at the order of the names once;
//   - FirstNameMatch: the search alone, for prefixes of one to four letters;
//   - FindRecords: what Find looks through for a number, which is in many names.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/rad_app.h"
#include "bench/bench_window.h"
#include "core/progress.h"
#include "database/database_file.h"
#include "database/record_search.h"
#include "dbwindow/db_editor.h"
#include "dbwindow/db_window.h"
#include "link/device_config.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/platform/headless_backend.h"
#include "tv/screen.h"

namespace {

// 16380 records named as a dealer's clients are: two words and a number, the first word of
// twenty, some written in small letters, in the list's order.
std::unique_ptr<DataBase> clients() {
    const char* first[] = {"Coastal", "Harbour", "Northern", "Reef",  "Outback", "Desert", "Island",
                           "Bay",     "River",   "Cape",     "Pearl", "Tide",    "Storm",  "Gulf",
                           "Sandy",   "Coral",   "Mangrove", "Ridge", "Station", "Lagoon"};
    const char* second[] = {"Patrol", "Master", "Fisheries", "Charters", "Rescue",
                            "Tours",  "Marine", "Survey",    "Ferries",  "Supply"};
    std::mt19937 random(26);
    auto db = std::make_unique<DataBase>(10, 10);
    for (ccIndex i = 0; db->getCount() < maxCollectionSize; ++i) {
        auto rec = std::make_unique<_dbase_record>();
        std::snprintf(rec->client, sizeof rec->client, "%s %s %u", first[random() % 20],
                      second[random() % 10], static_cast<unsigned>(random() % 100000));
        if (random() % 5 == 0) rec->client[0] = static_cast<char>(std::tolower(rec->client[0]));
        rec->serial_no = static_cast<std::uint32_t>(i + 1);
        rec->selcall_id = static_cast<std::uint16_t>(i % 10000);
        rec->pack_version = defaultPackVersion;
        rec->version = defaultRadioVersion;
        rec->created = rec->modified = 763000000 + i;
        db->insert(std::move(rec));
    }
    return db;
}

// The first letters of records here and there: what a technician types.
std::vector<std::string> typedNames(const DataBase& db, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(db.record(i * 7919 % db.getCount())->client, 3);
    return out;
}

struct Window {
    Window() {
        std::filesystem::create_directories(dir);
        if (!write_database_file(file, *db))
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
        TScreen::setBackend(&screen);
        setProgressDisplay(&writes);
        app = std::make_unique<BenchApp>();
        window = new DBWindow(TProgram::deskTop->getExtent(), file, db.get(), devices);
        TProgram::deskTop->insert(window);
        TScreen::flush();
    }
    ~Window() {
        destroy(window);
        app.reset();
        setProgressDisplay(nullptr);
        TScreen::setBackend(nullptr);
        std::filesystem::remove_all(dir);
    }
    void key(ushort keyCode) {
        TEvent e = TEvent::key(keyCode);
        app->handleEvent(e);
        TScreen::flush();
    }
    std::int64_t fileStamp() const {
        struct stat st {};
        ::stat(file.c_str(), &st);
        return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }

    std::filesystem::path dir = std::filesystem::current_path() / "bench_find.tmp";
    std::string file = (dir / "CLIENTS.HDB").string();
    std::unique_ptr<DataBase> db = clients();
    // No configuration file or environment: the ports are the defaults.
    const DeviceConfig devices{"", [](const char*) -> const char* { return nullptr; }};
    HeadlessBackend screen{{80, 25}};
    WriteCounter writes;
    std::unique_ptr<BenchApp> app;
    DBWindow* window = nullptr;
};

ushort keyOf(char c) {
    return static_cast<ushort>(static_cast<uchar>(c));
}

void typeAhead(benchmark::State& state, bool afterAChange) {
    Window w;
    const std::vector<std::string> names = typedNames(*w.db, 64);
    const std::int64_t stamp = w.fileStamp();
    const int writes = w.writes.shown;
    std::size_t n = 0, k = 0;
    for (auto _ : state) {
        if (afterAChange || k == 0) {
            state.PauseTiming();
            w.key(kbEsc);                                   // a new text
            if (afterAChange) w.window->editor->update(1);  // the list changed
            state.ResumeTiming();
        }
        w.key(keyOf(names[n][k]));
        if (++k == names[n].size()) {
            k = 0;
            n = (n + 1) % names.size();
        }
    }
    if (w.fileStamp() != stamp || w.writes.shown != writes)
        state.SkipWithError("typing touched the database file");
}

void TypeAheadKey(benchmark::State& state) {
    typeAhead(state, false);
}
BENCHMARK(TypeAheadKey)->Unit(benchmark::kMicrosecond);

void TypeAheadFirstKeyAfterAChange(benchmark::State& state) {
    typeAhead(state, true);
}
BENCHMARK(TypeAheadFirstKeyAfterAChange)->Unit(benchmark::kMicrosecond);

void FirstNameMatch(benchmark::State& state) {
    const auto db = clients();
    const std::vector<std::string> names = typedNames(*db, 64);
    const auto length = static_cast<std::size_t>(state.range(0));
    std::size_t n = 0;
    for (auto _ : state) {
        const std::string prefix = std::string(names[n].substr(0, length));
        benchmark::DoNotOptimize(first_name_match(*db, prefix, true));
        n = (n + 1) % names.size();
    }
}
BENCHMARK(FirstNameMatch)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

void FindRecords(benchmark::State& state) {
    const auto db = clients();
    for (auto _ : state)
        benchmark::DoNotOptimize(find_records(*db, "2"));
}
BENCHMARK(FindRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
