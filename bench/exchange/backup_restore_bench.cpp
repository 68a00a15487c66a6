// The backup and the restore of a ledger of 100,000 records, each beside the
// sqlite3 command-line tool doing the same work on the same data in the same
// run: exporting both tables with `sqlite3 -csv`, and `.import` of the same
// rows into tables of the same columns. Compare each pair's times.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_ledgers.h"
#include "core/exchange/ledger_backup.h"
#include "core/exchange/ledger_restore.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

constexpr int kRecords = 100000;

// The SQL column list of a table in backup order: the table files name their
// columns after the fields, in UTF-8.
std::string Columns(const std::string& header_cp932) {
    return Cp932ToUtf8(header_cp932);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

// The backup file of the benchmark ledger, written once; and its two
// sections as files of their own, for sqlite3's import.
struct BackupFiles {
    fs::path backup, ledger_rows, totals_rows;
};

const BackupFiles& Files() {
    static const BackupFiles files = [] {
        const bench::BenchLedger& l = bench::CachedLedgerOf(kRecords);
        BackupFiles f{bench::BenchRoot() / "full.CSV", bench::BenchRoot() / "ledger-rows.csv",
                      bench::BenchRoot() / "totals-rows.csv"};
        store::Database db(l.data_dir);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        store::Table& totals = db.Open(ledger::TotalsTable());
        exchange::WriteBackup(ledger, totals, f.backup, false, &db);
        const std::string bytes = ReadBytes(f.backup);
        const size_t header_end = bytes.find("\r\n") + 2;
        const size_t section_end = bytes.find("\r\n\r\n") + 2;
        const size_t totals_start = bytes.find("\r\n", section_end + 2) + 2;
        std::ofstream(f.ledger_rows, std::ios::binary)
            << bytes.substr(header_end, section_end - header_end);
        std::ofstream(f.totals_rows, std::ios::binary) << bytes.substr(totals_start);
        return f;
    }();
    return files;
}

void BM_Backup(benchmark::State& state) {
    const bench::BenchLedger& l = bench::CachedLedgerOf(kRecords);
    store::Database db(l.data_dir);
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    ledger.SetOrder(ledger::OrderDescending());
    const fs::path file = bench::BenchRoot() / "bench-backup.CSV";
    for (auto _ : state) {
        const exchange::BackupResult result =
            exchange::WriteBackup(ledger, totals, file, false, &db);
        benchmark::DoNotOptimize(result.ledger_rows);
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3CsvExportOfBothTables(benchmark::State& state) {
    const bench::BenchLedger& l = bench::CachedLedgerOf(kRecords);
    const fs::path out = bench::BenchRoot() / "sqlite3-export.csv";
    const std::string command = "sqlite3 -csv '" + (l.data_dir / "receive.DB").string() +
                                "' 'SELECT " + Columns(exchange::LedgerBackupHeader()) +
                                " FROM receive ORDER BY 項番 DESC' > '" + out.string() +
                                "' && sqlite3 -csv '" + (l.data_dir / "RcivTotal.db").string() +
                                "' 'SELECT " + Columns(exchange::TotalsBackupHeader()) +
                                " FROM RcivTotal ORDER BY 売上日' >> '" + out.string() + "'";
    for (auto _ : state)
        Run(state, command);
}
BENCHMARK(BM_Sqlite3CsvExportOfBothTables)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Restore(benchmark::State& state) {
    const std::string bytes = ReadBytes(Files().backup);
    const fs::path dir = bench::BenchRoot() / "restore-target";
    store::Database db(dir);
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    const FixedClock clock({2002, 12, 20});
    exchange::RestoreOptions options;
    options.clock = &clock;
    for (auto _ : state) {
        const exchange::RestoreResult result =
            exchange::RestoreBackup(bytes, db, ledger, totals, options);
        benchmark::DoNotOptimize(result.ledger_rows);
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows into a new file with tables of the same columns (the time of
// making the empty file is in it too, as small as it is).
void BM_Sqlite3ImportOfTheSameRows(benchmark::State& state) {
    const BackupFiles& f = Files();
    const fs::path db = bench::BenchRoot() / "sqlite3-import.db";
    const fs::path script = bench::BenchRoot() / "sqlite3-import.sql";
    std::ofstream(script) << "CREATE TABLE receive(" << Columns(exchange::LedgerBackupHeader())
                          << ");\n"
                          << "CREATE TABLE RcivTotal(" << Columns(exchange::TotalsBackupHeader())
                          << ");\n"
                          << ".import --csv '" << f.ledger_rows.string() << "' receive\n"
                          << ".import --csv '" << f.totals_rows.string() << "' RcivTotal\n";
    const std::string command =
        "sqlite3 '" + db.string() + "' < '" + script.string() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(db);
        state.ResumeTiming();
        Run(state, command);
    }
}
BENCHMARK(BM_Sqlite3ImportOfTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
