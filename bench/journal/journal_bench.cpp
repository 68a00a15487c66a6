// Journal exports: a month of 800 jobs written as 弥生会計's file (read,
// entries, file, written), and the whole of a 100,000-record ledger beside
// `sqlite3 -csv` reading the same rows. Compare the figures as ratios.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_ledgers.h"
#include "core/journal/journal_entries.h"
#include "core/journal/journal_formats.h"
#include "core/ledger/ledger_generator.h"
#include "core/store/record_store.h"

namespace {

using namespace ravelto;
using namespace ravelto::journal;
namespace fs = std::filesystem;

void Export(benchmark::State& state, store::Database& db, const JournalPeriod& period,
            const fs::path& file) {
    const AccountMapping mapping;
    size_t entries = 0;
    for (auto _ : state) {
        const JournalResult r = BuildEntries(ReadJournalJobs(db), period, mapping, {});
        WriteJournalFile(file, JournalFileBytes(JournalFormat::Yayoi, r.entries));
        entries = r.entries.size();
    }
    state.counters["entries"] = static_cast<double>(entries);
}

// A ledger of one month of 800 jobs.
void BM_MonthOf800JobsToYayoi(benchmark::State& state) {
    static const fs::path start = bench::BenchRoot() / "journal-month";
    static store::Database db = [] {
        store::Database d(start / "CARDATA");
        ledger::GeneratorOptions o;
        o.records = 800;
        o.per_month = 800;
        ledger::GenerateLedger(d, o);
        return store::Database(start / "CARDATA");
    }();
    Export(state, db, PeriodOfMonths({2002, 12}, {2002, 12}, 0), start / "yayoi.csv");
}
BENCHMARK(BM_MonthOf800JobsToYayoi)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kRecords = 100000;

void BM_WholeLedgerToYayoi(benchmark::State& state) {
    const bench::BenchLedger& l = bench::CachedLedgerOf(kRecords);
    store::Database db(l.data_dir);
    Export(state, db, PeriodOfMonths({1868, 1}, {2087, 12}, 0),
           bench::BenchRoot() / "journal-all.csv");
}
BENCHMARK(BM_WholeLedgerToYayoi)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows and fields read by sqlite3 and written as CSV.
void BM_Sqlite3CsvOfTheSameRows(benchmark::State& state) {
    const bench::BenchLedger& l = bench::CachedLedgerOf(kRecords);
    const std::string command =
        "sqlite3 -csv '" + (l.data_dir / "receive.DB").string() +
        "' 'SELECT 売上日, 氏名, タイトル, 車名, 登録番号, 諸費用, 売上, 請求合計, 調整額, "
        "自賠責, 重量税, 印紙代, 消費税, お預り日, お預り, お預り種別, 入金日1, 入金額1, "
        "入金1種別, 入金日2, 入金額2, 入金2種別 FROM receive' > '" +
        (bench::BenchRoot() / "journal-sqlite3.csv").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_Sqlite3CsvOfTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
