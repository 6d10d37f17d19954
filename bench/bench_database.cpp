// The database file at its largest: 16380 records (the collection maximum) written and read
// through the object streams, side by side with a plain buffered file (stdio) writing and
// reading the same bytes, one record at a time. Reported: the median time of each, the ratio
// of the two (the cost of the encoding; target: within 2x), the part of reading spent on
// allocating the records, and the flush to disk (fsync and the rename of the safe
// replacement) on its own. Runs in the current directory, so the disk
// is the one the program would use.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "database/database_file.h"
#include "stream/fpstream.h"

namespace {

constexpr int kRuns = 21;

// The records' bytes as the file holds them, each record as one block.
std::vector<std::vector<char>> recordBlocks(DataBase& db) {
    std::vector<std::vector<char>> blocks;
    db.forEach([&](void* item) {
        omemstream os;
        db.writeItem(item, os);
        blocks.emplace_back(os.bytes().begin(), os.bytes().end());
    });
    return blocks;
}

struct Times {
    std::vector<double> write, flush, read, allocate;
};

// What reading spends on allocating the records one by one, as the database keeps them.
void allocationRun(Times& t) {
    std::vector<_dbase_record*> records(maxCollectionSize);
    const auto start = Clock::now();
    for (auto& rec : records)
        rec = new _dbase_record;
    t.allocate.push_back(msSince(start));
    for (auto* rec : records)
        delete rec;
}

void plainRun(const std::string& file, const std::vector<std::vector<char>>& blocks, Times& t) {
    auto start = Clock::now();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    for (const auto& b : blocks)
        std::fwrite(b.data(), 1, b.size(), f);
    std::fflush(f);
    t.write.push_back(msSince(start));
    start = Clock::now();
    fsync(fileno(f));
    std::fclose(f);
    t.flush.push_back(msSince(start));

    start = Clock::now();
    f = std::fopen(file.c_str(), "rb");
    char buf[256];
    for (const auto& b : blocks)
        if (std::fread(buf, 1, b.size(), f) != b.size()) std::abort();
    std::fclose(f);
    t.read.push_back(msSince(start));
}

void streamRun(const std::string& file, DataBase& db, Times& t) {
    auto start = Clock::now();
    ofpstream os(file);
    write_database(os, db);
    os.flushBuffer();
    t.write.push_back(msSince(start));
    start = Clock::now();
    os.close();
    if (!os.good()) std::abort();
    t.flush.push_back(msSince(start));

    start = Clock::now();
    DataBaseReadResult r = read_database_file(file);
    t.read.push_back(msSince(start));
    if (r.status != DataBaseRead::ok || r.dataBase->getCount() != maxCollectionSize) std::abort();
}

}  // namespace

int main() {
    char dirName[] = "bench-database-XXXXXX";
    if (mkdtemp(dirName) == nullptr) {
        std::perror("bench_database: mkdtemp");
        return 1;
    }
    const std::string dir = dirName;
    DataBase db(10, 10);
    fill(db);
    const auto blocks = recordBlocks(db);
    std::size_t bytes = 0;
    for (const auto& b : blocks)
        bytes += b.size();

    Times stream, plain;
    for (int run = 0; run < kRuns; ++run) {
        streamRun(dir + "/clients.HDB", db, stream);
        plainRun(dir + "/plain.bin", blocks, plain);
    }
    for (int run = 0; run < kRuns; ++run)
        allocationRun(stream);
    std::filesystem::remove_all(dir);

    const double sw = median(stream.write), pw = median(plain.write);
    const double sr = median(stream.read), pr = median(plain.read);
    std::printf("database of %d records, %zu bytes of records, median of %d runs\n",
                maxCollectionSize, bytes, kRuns);
    std::printf("  write  streams %8.3f ms   plain %8.3f ms   ratio %5.2f\n", sw, pw, sw / pw);
    std::printf("  read   streams %8.3f ms   plain %8.3f ms   ratio %5.2f\n", sr, pr, sr / pr);
    std::printf("         of which allocating the records %8.3f ms\n", median(stream.allocate));
    std::printf("  both   streams %8.3f ms   plain %8.3f ms   ratio %5.2f   (target: within 2x)\n",
                sw + sr, pw + pr, (sw + sr) / (pw + pr));
    std::printf("  flush to disk  streams %8.3f ms (fsync, rename)   plain %8.3f ms (fsync)\n",
                median(stream.flush), median(plain.flush));
    return 0;
}
