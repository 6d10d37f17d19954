// The database file at its largest: 16380 records (the collection maximum) written and read
// through the object streams, side by side with a plain buffered file (stdio) writing and
// reading the same bytes, one record at a time. Reported after Google Benchmark's table: the
// median of each, the ratio of the two (the cost of the encoding; target: within 2x), the part
// of reading spent on allocating the records, and the flush to disk (fsync and the rename of
// the safe replacement) on its own. Runs in a directory of its own under the current one, so
// the disk is the one the program would use.
#include <stdlib.h>
#include <unistd.h>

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

struct Files {
    std::string dir, database, plain;
    DataBase db{10, 10};
    std::vector<std::vector<char>> blocks;  // the records' bytes as the file holds them
    std::size_t bytes = 0;
};
Files* files = nullptr;

void writeStreams(ofpstream& os) {
    write_database(os, files->db);
    os.flushBuffer();
}

void StreamsWrite(benchmark::State& state) {
    for (auto _ : state) {
        ofpstream os(files->database);
        writeStreams(os);
        state.PauseTiming();
        os.close();
        if (!os.good()) state.SkipWithError("the database could not be written");
        state.ResumeTiming();
    }
}

void StreamsFlush(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ofpstream os(files->database);
        writeStreams(os);
        state.ResumeTiming();
        os.close();
    }
}

void StreamsRead(benchmark::State& state) {
    for (auto _ : state) {
        DataBaseReadResult r = read_database_file(files->database);
        if (r.status != DataBaseRead::ok || r.dataBase->getCount() != maxCollectionSize)
            state.SkipWithError("the database did not read back");
        state.PauseTiming();
        r.dataBase.reset();
        state.ResumeTiming();
    }
}

// What reading spends on allocating the records one by one, as the database keeps them.
void AllocateRecords(benchmark::State& state) {
    std::vector<_dbase_record*> records(maxCollectionSize);
    for (auto _ : state) {
        for (auto& rec : records)
            rec = new _dbase_record;
        state.PauseTiming();
        for (auto* rec : records)
            delete rec;
        state.ResumeTiming();
    }
}

std::FILE* writePlain() {
    std::FILE* f = std::fopen(files->plain.c_str(), "wb");
    for (const auto& b : files->blocks)
        std::fwrite(b.data(), 1, b.size(), f);
    std::fflush(f);
    return f;
}

void PlainWrite(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* f = writePlain();
        state.PauseTiming();
        fsync(fileno(f));
        std::fclose(f);
        state.ResumeTiming();
    }
}

void PlainFlush(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::FILE* f = writePlain();
        state.ResumeTiming();
        fsync(fileno(f));
        std::fclose(f);
    }
}

void PlainRead(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        std::FILE* f = std::fopen(files->plain.c_str(), "rb");
        for (const auto& b : files->blocks)
            if (std::fread(buf, 1, b.size(), f) != b.size()) state.SkipWithError("short read");
        std::fclose(f);
    }
}

// Each run is one pass, repeated, judged on the median as the targets are.
void each(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(kRuns)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
BENCHMARK(StreamsWrite)->Apply(each);
BENCHMARK(PlainWrite)->Apply(each);
BENCHMARK(StreamsRead)->Apply(each);
BENCHMARK(PlainRead)->Apply(each);
BENCHMARK(AllocateRecords)->Apply(each);
BENCHMARK(StreamsFlush)->Apply(each);
BENCHMARK(PlainFlush)->Apply(each);

}  // namespace

int main(int argc, char** argv) {
    char dirName[] = "bench-database-XXXXXX";
    if (mkdtemp(dirName) == nullptr) {
        std::perror("bench_database: mkdtemp");
        return 1;
    }
    Files shared;
    files = &shared;
    shared.dir = dirName;
    shared.database = shared.dir + "/clients.HDB";
    shared.plain = shared.dir + "/plain.bin";
    fill(shared.db);
    shared.db.forEach([&](void* item) {
        omemstream os;
        shared.db.writeItem(item, os);
        shared.blocks.emplace_back(os.bytes().begin(), os.bytes().end());
        shared.bytes += os.bytes().size();
    });
    // The plain file and the database exist before the first read.
    std::fclose(writePlain());
    {
        ofpstream os(shared.database);
        writeStreams(os);
    }

    KeepingReporter reporter;
    const bool ran = runBenchmarks(argc, argv, reporter);
    std::filesystem::remove_all(shared.dir);
    if (!ran) return 1;

    const double sw = reporter.ms("StreamsWrite"), pw = reporter.ms("PlainWrite");
    const double sr = reporter.ms("StreamsRead"), pr = reporter.ms("PlainRead");
    std::printf("database of %d records, %zu bytes of records, median of %d runs\n",
                maxCollectionSize, shared.bytes, kRuns);
    std::printf("  write  streams %8.3f ms   plain %8.3f ms   ratio %5.2f\n", sw, pw,
                ratio(sw, pw));
    std::printf("  read   streams %8.3f ms   plain %8.3f ms   ratio %5.2f\n", sr, pr,
                ratio(sr, pr));
    std::printf("         of which allocating the records %8.3f ms\n",
                reporter.ms("AllocateRecords"));
    std::printf("  both   streams %8.3f ms   plain %8.3f ms   ratio %5.2f   (target: within 2x)\n",
                sw + sr, pw + pr, ratio(sw + sr, pw + pr));
    std::printf("  flush to disk  streams %8.3f ms (fsync, rename)   plain %8.3f ms (fsync)\n",
                reporter.ms("StreamsFlush"), reporter.ms("PlainFlush"));
    return 0;
}
