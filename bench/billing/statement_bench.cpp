// The qualified statements: a month of 800 jobs for 300 customers issued to
// PDF (numbered, recorded, archived and written), the core part of one
// statement in a ledger of 100,000 records, and the search of 10,000 issued
// documents. Compare the figures as ratios (per statement, per document).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_application.h"
#include "bench_ledgers.h"
#include "core/billing/statement_command.h"
#include "core/billing/statement_layout.h"
#include "core/ledger/ledger_generator.h"
#include "core/store/issued_tables.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"
#include "platform/document_pdf.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

// One month of 800 jobs of 300 customers.
struct StatementMonth {
    // The generator puts all 800 records in one month (per_month equals records) spread over 300
    // customers, and label names that month from the generator's year and month.
    StatementMonth() : start(bench::BenchRoot() / "statements"), db(start / "CARDATA") {
        ledger::GeneratorOptions o;
        o.records = 800;
        o.per_month = 800;
        o.customers = 300;
        ledger::GenerateLedger(db, o);
        label = MonthLabelOf({o.year, o.month}, 0);
    }
    fs::path start;
    store::Database db;
    std::string label;
};

// The source keeps pointers to the opened table and to the clock, so the database and the clock
// must outlive it.
billing::StatementSource SourceOf(store::Database& db, const Clock& clock) {
    billing::StatementSource s;
    s.ledger = &db.Open(ledger::ReceiveTable());
    s.company.CompanyName() = sj("デモ自動車整備株式会社");
    s.company.RegistrationNumber = "T8000012050002";
    s.clock = &clock;
    return s;
}

void BM_MonthOfStatementsToPdf(benchmark::State& state) {
    bench::EnsureApplication();
    // Static, so the month is generated once and shared by every run of this benchmark in the
    // process.
    static StatementMonth month;
    const FixedClock clock(Date{2002, 12, 31});
    const billing::StatementSource source = SourceOf(month.db, clock);
    int issued = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round issues anew: a fresh archive and a month of other dates.
        const fs::path out = month.start / ("out" + std::to_string(round));
        fs::create_directories(out);
        // For example round 0 issues on 2003-01-01, round 27 on 2003-01-28, and round 28 wraps
        // back to the 1st.
        const FixedClock today(Date{2003, 1, 1 + round % 28});
        billing::StatementSource s = source;
        s.clock = &today;
        ++round;
        state.ResumeTiming();
        billing::IssuedDocuments docs(month.db, out / "ARCHIVE");
        int n = 0;
        // As ravelto-cli statement does: drawn once, copied for the output.
        fs::path drawn;
        // The copy callback copies the last file the PDF callback wrote, naming the copies 1.pdf,
        // 2.pdf and so on in the order they are called.
        const auto run = billing::IssueStatements(
            docs, s, month.label, {},
            [&](const billing::DocumentPages& pages, const fs::path& file) {
                platform::WriteDocumentPdf(pages, file);
                drawn = file;
            },
            [&](const billing::DocumentPages&, const billing::Statement&) {
                fs::copy_file(drawn, out / (std::to_string(++n) + ".pdf"));
                return true;
            });
        // Both new and reprinted statements count as issued.
        issued = run.issued + run.reprinted;
    }
    state.counters["statements"] = issued;
    // As an iteration-invariant rate the count is divided by the time, and kInvert turns it into
    // time per statement.
    state.counters["per_statement"] = benchmark::Counter(
        issued, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MonthOfStatementsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OneStatementCore(benchmark::State& state) {
    const bench::BenchLedger& ledger = bench::CachedLedgerOf(static_cast<int>(state.range(0)));
    store::Database db(ledger.data_dir);
    const FixedClock clock(Date{2002, 12, 31});
    const billing::StatementSource source = SourceOf(db, clock);
    // The customer is taken from the record at the highest position in the table's order.
    const store::Record first = source.ledger->ReadAt(source.ledger->RecordCount());
    const std::string customer = first.Text(ledger::rcv::kName);
    const std::string label = ledger.info.month_labels.back();
    size_t lines = 0;
    for (auto _ : state) {
        const billing::Statement s = billing::BuildStatement(source, label, customer);
        const billing::DocumentPages pages = billing::LayOutStatement(s);
        lines = s.lines.size() + pages.pages.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_OneStatementCore)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchIssued(benchmark::State& state) {
    const fs::path dir = bench::BenchRoot() / ("issued" + std::to_string(state.range(0)));
    store::Database db(dir);
    store::Table& issued = db.Open(ledger::IssuedTable());
    // The table is filled only when empty, so a later run of the same size within this process
    // reuses it.
    if (issued.RecordCount() == 0) {
        store::Transaction t(db);
        for (int i = 1; i <= state.range(0); ++i) {
            issued.Append();
            issued.SetInt(ledger::iss::kNumber, i);
            issued.SetText(ledger::iss::kKind, billing::KindStatement());
            // For example i = 14 gives 20250101 + 200 + 14 = 20250315, inside the March range the
            // query searches.
            issued.SetInt(ledger::iss::kIssueDate, 20250101 + (i % 12) * 100 + i % 28);
            issued.SetText(ledger::iss::kCustomer, sj("取引先") + std::to_string(i % 300));
            issued.SetInt(ledger::iss::kBilled, (i * 7919) % 400000);
            issued.Post();
        }
        t.Commit();
    }
    billing::IssuedQuery q;
    q.from = Date{2025, 3, 1};
    q.to = Date{2025, 3, 31};
    q.min = 100000;
    size_t found = 0;
    for (auto _ : state)
        found = billing::SearchIssued(issued, q).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchIssued)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
