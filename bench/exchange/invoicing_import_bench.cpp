// The import from the invoicing program as the window runs it, on synthetic
// ledgers with 500 invoices of the newest month (800 records): the import
// cycle of the month view (undo, recalculation, import, with its transaction
// and the view), and the settlement-day change (undo, new periods, import,
// the view), alternating between month end and day 20.
// Compare the 10,000 and 100,000 figures: the cost follows the month, not
// the ledger.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_ledgers.h"
#include "core/exchange/invoice_generator.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/eradate.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

// A copy of the generated ledger with the invoicing program beside it.
fs::path ShopWithInvoices(int records) {
    const bench::BenchLedger& l = bench::GeneratedLedgerOf(records);
    const fs::path work = bench::BenchRoot() / ("invoicing-" + std::to_string(records));
    if (!fs::exists(work)) {
        fs::copy(l.start_dir, work, fs::copy_options::recursive);
        exchange::InvoiceOptions options;
        options.invoices = 500;
        exchange::GenerateInvoices(work / "CARDATA", options);
        std::ofstream(work / "Pellwin.exe") << "";
    }
    return work;
}

struct Window {
    Window(const fs::path& start_dir, Questions& questions)
        : db(start_dir / "CARDATA"),
          ledger(db.Open(ledger::ReceiveTable())),
          totals(db.Open(ledger::TotalsTable())),
          clock({2002, 12, 20}),
          form(ledger, totals, clock, start_dir, questions, {}) {
        form.FormCreate();
        form.UseRecordEvents(db);
        form.Timer1Timer();  // the first cycle opens the invoicing tables
    }
    store::Database db;
    store::Table& ledger;
    store::Table& totals;
    FixedClock clock;
    ledgerwin::ReceiveDataForm form;
};

void BM_ImportCycleOf500Invoices(benchmark::State& state) {
    const fs::path work = ShopWithInvoices(static_cast<int>(state.range(0)));
    bench::NoQuestions questions;
    Window w(work, questions);
    for (auto _ : state) {
        w.form.MutableState().InvoicingLink = 2;
        w.form.SelectTab(1);
    }
    state.counters["month_records"] = w.ledger.RecordCount();
}
BENCHMARK(BM_ImportCycleOf500Invoices)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SettlementDayChange(benchmark::State& state) {
    const fs::path work = ShopWithInvoices(static_cast<int>(state.range(0)));
    bench::NoQuestions questions;
    Window w(work, questions);
    bool day20 = false;
    for (auto _ : state) {
        day20 = !day20;
        if (day20)
            w.form.Settle5Click();
        else
            w.form.Settle1Click();
    }
    state.counters["month_records"] = w.ledger.RecordCount();
}
BENCHMARK(BM_SettlementDayChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
