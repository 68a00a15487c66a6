// The reports over large ledgers: the aging as of a date (the whole ledger
// read in one read transaction, every carried balance traced) at 100,000 and
// 1,000,000 records, beside one SQL aggregate over the same rows (the open
// balance of each customer), with their ratio as the counter "x_sql"; and
// the figures of the chart 売掛金の状況 (twelve agings) at 100,000 records.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "bench_ledgers.h"
#include "core/reports/aging.h"
#include "core/reports/receivables_chart.h"
#include "core/reports/report_ledger.h"
#include "core/store/record_store.h"

namespace {

using namespace ravelto;

const bench::BenchLedger& LedgerOf(int records) {
    return records >= 1000000 ? bench::CachedLedgerOf(records) : bench::GeneratedLedgerOf(records);
}

// One aggregate over every row: what the database alone takes to read them
// (the ledger's file on a connection of its own).
double SqlAggregateSeconds(const std::filesystem::path& data_dir) {
    sqlite3* c = nullptr;
    sqlite3_open_v2((data_dir / "receive.DB").string().c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    const auto start = std::chrono::steady_clock::now();
    sqlite3_prepare_v2(
        c, "SELECT \"氏名\", sum(\"残金合計\"), min(\"売上日\") FROM \"receive\" GROUP BY \"氏名\"",
        -1, &s, nullptr);
    int64_t sink = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        sink += sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(c);
    benchmark::DoNotOptimize(sink);
    return seconds;
}

void BM_AgingAsOfDate(benchmark::State& state) {
    const bench::BenchLedger& l = LedgerOf(static_cast<int>(state.range(0)));
    store::Database db(l.data_dir);
    double sql = 0;
    for (int i = 0; i < 3; ++i)
        sql += SqlAggregateSeconds(l.data_dir);
    sql /= 3;
    reports::AgingOptions options;
    options.as_of = {2002, 11, 30};
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const reports::ReportLedger ledger = reports::ReadReportLedger(db, 0);
        const reports::Aging aging = reports::AgeReceivables(ledger, options);
        benchmark::DoNotOptimize(aging.Open());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["x_sql"] = runs ? total / static_cast<double>(runs) / sql : 0;
}
BENCHMARK(BM_AgingAsOfDate)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_SqlAggregate(benchmark::State& state) {
    const bench::BenchLedger& l = LedgerOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SqlAggregateSeconds(l.data_dir));
}
BENCHMARK(BM_SqlAggregate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the chart window computes when it opens: the ledger read once and
// aged at twelve month ends.
void BM_ReceivablesChart(benchmark::State& state) {
    const bench::BenchLedger& l = LedgerOf(static_cast<int>(state.range(0)));
    store::Database db(l.data_dir);
    for (auto _ : state) {
        const reports::ReportLedger ledger = reports::ReadReportLedger(db, 0);
        const reports::ReceivablesChart chart =
            reports::BuildReceivablesChart(ledger, {2002, 12, 31});
        benchmark::DoNotOptimize(chart.months.size());
    }
}
BENCHMARK(BM_ReceivablesChart)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
