// A snapshot of the ledger's tables beside `sqlite3 .backup` of the same table
// files in the same run: compare the pair's times (a snapshot should take at
// most twice as long). 100,000 records, and 1,000,000 (its ledger generated
// once and kept; select it with --benchmark_filter=Snapshot/1000000).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_ledgers.h"
#include "core/exchange/snapshots.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

void BM_Snapshot(benchmark::State& state) {
    const bench::BenchLedger& l = bench::CachedLedgerOf(static_cast<int>(state.range(0)));
    store::Database db(l.data_dir);
    db.Open(ledger::ReceiveTable());
    db.Open(ledger::TotalsTable());
    exchange::SafetySettings settings;
    exchange::Snapshots snapshots(db, settings);
    int64_t pages = 0;
    exchange::SnapshotOptions options;
    // The progress the window shows, called as it would be.
    options.progress = [&pages](int64_t done, int64_t) {
        pages = done;
        return true;
    };
    for (auto _ : state) {
        const exchange::SnapshotInfo info =
            snapshots.Take(exchange::SnapshotCommand::Undo, options);
        state.PauseTiming();
        // The kept ledger stays as it was made.
        fs::remove_all(info.folder);
        state.ResumeTiming();
    }
    fs::remove_all(snapshots.Folder());
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_Snapshot)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// sqlite3's own online backup of the same two files, one process each.
void BM_Sqlite3BackupOfTheSameFiles(benchmark::State& state) {
    const bench::BenchLedger& l = bench::CachedLedgerOf(static_cast<int>(state.range(0)));
    const fs::path out = bench::BenchRoot() / "sqlite3-backup";
    fs::create_directories(out);
    for (auto _ : state) {
        for (const char* name : {"receive.DB", "RcivTotal.db"}) {
            const std::string command = "sqlite3 '" + (l.data_dir / name).string() +
                                        "' \".backup '" + (out / name).string() + "'\"";
            if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
        }
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Sqlite3BackupOfTheSameFiles)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
