// The core's part of the list print of a month of 1,000 records: the lines,
// cells and frame strings of every page, and the whole command with its
// settings files and print widths.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_ledgers.h"
#include "core/ledger/ledger_generator.h"
#include "core/print/list_print.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

// One month of 1,000 records, its totals, a framed list of eleven columns
// over two printed lines, and the print widths.
struct MonthToPrint {
    // start is declared before db and is therefore initialised first. db's initialiser depends on
    // that, so the two members must keep this order.
    MonthToPrint() : start(bench::BenchRoot() / "list-print"), db(start / "CARDATA") {
        ledger::GeneratorOptions o;
        o.records = 1000;
        o.per_month = 1000;
        // records and per_month are both 1000, and label is the last of month_labels, the newest
        // month.
        const ledger::GeneratedLedger made = ledger::GenerateLedger(db, o);
        label = made.month_labels.back();
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        // The value is quoted with a trailing *, which the filter parser reads as a prefix. Every
        // 売上日 that begins with the month label passes.
        ledger.SetFilter(sj("(売上日 = ") + store::QuoteValue(label + "*") + ")");
        ledger.SetFiltered(true);
        // The totals table gets the same month filter, so the printout's totals cover the same
        // records as the list.
        store::Table& totals = db.Open(ledger::TotalsTable());
        totals.SetFilter(sj("(売上日 = ") + store::QuoteValue(label + "*") + ")");
        totals.SetFiltered(true);

        print::ListPrintSettings& s = input.settings;
        s.frame = print::FrameStyle::All;
        s.separators = true;
        // printed is cleared first, so only the items below print, in this order.
        s.printed.clear();
        for (const char* item :
             {"余白1", "売上日", "氏名", "登録番号", "先月残合計", "請求合計", "合計入金額",
              "残金合計", "改行", "余白2", "住所", "電話番号", "調整額"})
            s.printed.push_back(sj(item));
        // per_page is text. The page count used for layout comes from ParseListPrintNumbers on the
        // next lines, which must run after it is set.
        s.per_page = "30";
        // The settings are written under start, the directory that BM_ListPrintCommand passes to
        // RunListPrint.
        s.Write(start);
        input.numbers = print::ParseListPrintNumbers(s);
        input.widths = print::PrintWidths::Defaults();
        input.tab_label = label;
        // A fixed today makes every run lay out the same dated text.
        input.today = {2002, 12, 25};

        store::Table& widths = db.Open(print::PrintWidthTable());
        print::PostWidthGrid(widths, print::ReadWidthGrid(widths));
    }

    fs::path start;
    store::Database db;
    std::string label;
    print::ListPrintInput input;
};

MonthToPrint& Month() {
    // The static local builds the ledger, filters and settings once, on first use. Both benchmarks
    // share it, and none of this setup is timed.
    static MonthToPrint month;
    return month;
}

void BM_ListPrintPages(benchmark::State& state) {
    MonthToPrint& m = Month();
    const store::Table& ledger = m.db.Open(ledger::ReceiveTable());
    const store::Table& totals = m.db.Open(ledger::TotalsTable());
    size_t lines = 0;
    for (auto _ : state) {
        const print::ListPrintout out = print::LayoutListPrint(m.input, ledger, totals);
        // lines is reset on every iteration, so the counter reports the line count of one
        // printout, not a sum over the runs.
        lines = 0;
        for (const print::ListPage& page : out.pages)
            lines += page.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    // RecordCount is taken on the filtered table, so it counts the month's records.
    state.counters["records"] = ledger.RecordCount();
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ListPrintPages)->Unit(benchmark::kMillisecond);

void BM_ListPrintCommand(benchmark::State& state) {
    MonthToPrint& m = Month();
    bench::NoQuestions questions;
    const FixedClock clock({2002, 12, 25});
    print::ListPrintView view;
    view.ledger = &m.db.Open(ledger::ReceiveTable());
    view.totals = &m.db.Open(ledger::TotalsTable());
    view.tab_captions = {sj("個人モード"), m.label};
    // Index 1 selects the second caption, the month label.
    view.tab_index = 1;
    const store::Table& widths = m.db.Open(print::PrintWidthTable());
    size_t pages = 0;
    for (auto _ : state) {
        const auto out =
            print::RunListPrint(m.start, view, widths, questions, clock, [] { return true; });
        // When RunListPrint gives no result, the counter reports 0 pages.
        pages = out ? out->pages.size() : 0;
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_ListPrintCommand)->Unit(benchmark::kMillisecond);

}  // namespace
