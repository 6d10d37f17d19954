// What the benchmarks share: a full database, and Google Benchmark run with a reporter that
// keeps the median of each benchmark, so that a benchmark can print its ratios and targets
// after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"

// The database at its largest (16380 records, the collection maximum), in name order.
inline void fill(DataBase& db) {
    for (ccIndex i = 0; i < maxCollectionSize; ++i) {
        auto rec = std::make_unique<_dbase_record>();
        std::snprintf(rec->client, sizeof rec->client, "Client %05d of the dealer", i);
        rec->serial_no = static_cast<std::uint32_t>(i + 1);
        rec->selcall_id = static_cast<std::uint16_t>(i % 10000);
        rec->pack_version = defaultPackVersion;
        rec->version = defaultRadioVersion;
        rec->created = 763000000 + i;
        rec->modified = 763000000 + 2 * i;
        db.atInsert(i, std::move(rec));
    }
}

// The console table, and each benchmark's aggregates kept by the benchmark's name with its
// arguments ("Start", "Unpaced/1/0") and the aggregate's ("median", "max"): the time in
// milliseconds an iteration (real time, or the benchmark's own with UseManualTime) and its
// counters.
class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Kept& kept = kept_[name][run.aggregate_name];
            kept.ms =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                kept.counters[counter] = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median of `name` in milliseconds; 0 when it did not run.
    double ms(const std::string& name, const std::string& aggregate = "median") const {
        const Kept* kept = find(name, aggregate);
        return kept ? kept->ms : 0;
    }
    // The median of one of its counters; 0 when it did not run.
    double counter(const std::string& name, const std::string& counter,
                   const std::string& aggregate = "median") const {
        const Kept* kept = find(name, aggregate);
        if (kept == nullptr) return 0;
        const auto it = kept->counters.find(counter);
        return it == kept->counters.end() ? 0 : it->second;
    }

  private:
    struct Kept {
        double ms = 0;
        std::map<std::string, double> counters;
    };
    const Kept* find(const std::string& name, const std::string& aggregate) const {
        const auto it = kept_.find(name);
        if (it == kept_.end()) return nullptr;
        const auto at = it->second.find(aggregate);
        return at == it->second.end() ? nullptr : &at->second;
    }
    std::map<std::string, std::map<std::string, Kept>> kept_;
};

// Runs the registered benchmarks (Google Benchmark's options apply) through `reporter`;
// false on an option it does not know.
inline bool runBenchmarks(int argc, char** argv, KeepingReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// The ratio a to b, 0 when b did not run.
inline double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}
