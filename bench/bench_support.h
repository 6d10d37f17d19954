// What the database benchmarks share: timing, the median of runs, and a full database.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "database/database.h"

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
