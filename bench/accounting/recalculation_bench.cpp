// 再計算 and データ整理 as the window runs them, on synthetic ledgers: the
// recalculation of an 800-record month (the one before the newest), and the cleanup of
// the 12 oldest months (about 9,600 records and their totals records), each
// command whole with its transaction, the tab rebuild and the view.
// Compare the 10,000 and 100,000 figures: the cost follows the months
// touched, not the ledger.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench_ledgers.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/eradate.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

// The cleanup's answers: the 12 oldest months, then Yes.
class CleanupAnswers : public bench::NoQuestions {
  public:
    Answer Message(const MessageRequest&) override { return Answer::Yes; }
    std::optional<PeriodResult> ChoosePeriod(const PeriodRequest& request) override {
        const int oldest = static_cast<int>(request.items.size()) - 1;
        return PeriodResult{oldest, oldest - 11};
    }
};

// The ledger window over a ledger folder, started: the newest month shown.
struct Window {
    Window(const fs::path& start_dir, Questions& questions)
        : db(start_dir / "CARDATA"),
          ledger(db.Open(ledger::ReceiveTable())),
          totals(db.Open(ledger::TotalsTable())),
          clock({2002, 12, 20}),
          form(ledger, totals, clock, start_dir, questions, {}) {
        form.FormCreate();
        form.UseRecordEvents(db);
        form.Timer1Timer();
    }
    store::Database db;
    store::Table& ledger;
    store::Table& totals;
    FixedClock clock;
    ledgerwin::ReceiveDataForm form;
};

void BM_RecalculateMonth(benchmark::State& state) {
    const bench::BenchLedger& l = bench::GeneratedLedgerOf(static_cast<int>(state.range(0)));
    bench::NoQuestions questions;
    Window w(l.start_dir, questions);
    w.form.SelectTab(2);
    for (auto _ : state)
        w.form.N7Click();
    state.counters["month_records"] = w.ledger.RecordCount();
}
BENCHMARK(BM_RecalculateMonth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CleanupTwelveOldestMonths(benchmark::State& state) {
    const bench::BenchLedger& l = bench::GeneratedLedgerOf(static_cast<int>(state.range(0)));
    const fs::path work = bench::BenchRoot() / ("cleanup-" + std::to_string(state.range(0)));
    CleanupAnswers questions;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy each time: the command deletes what it measures.
        fs::remove_all(work);
        fs::copy(l.start_dir, work, fs::copy_options::recursive);
        auto w = std::make_unique<Window>(work, questions);
        w->ledger.SetFiltered(false);
        const int before = w->ledger.RecordCount();
        w->form.SelectTab(1);
        state.ResumeTiming();

        w->form.N8Click();

        state.PauseTiming();
        w->ledger.SetFiltered(false);
        deleted = before - w->ledger.RecordCount();
        w.reset();
        state.ResumeTiming();
    }
    fs::remove_all(work);
    state.counters["deleted_records"] = deleted;
}
BENCHMARK(BM_CleanupTwelveOldestMonths)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
