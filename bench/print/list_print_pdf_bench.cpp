// The list print of a month of 1,000 records drawn into a PDF file by the
// same painter as paper and the preview: the pages laid out and every line
// drawn, the file written.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench_application.h"
#include "bench_ledgers.h"
#include "core/ledger/ledger_generator.h"
#include "core/print/list_print.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "ui/print/print_output.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

// A framed list of eleven columns over two printed lines, 30 to a page.
struct MonthForPdf {
    // start is declared before db and initialised first. db's initialiser uses it, so the member
    // order must stay.
    MonthForPdf() : start(bench::BenchRoot() / "list-print-pdf"), db(start / "CARDATA") {
        ledger::GeneratorOptions o;
        o.records = 1000;
        o.per_month = 1000;
        const std::string label = ledger::GenerateLedger(db, o).month_labels.back();
        // One filter string is built and applied to both the ledger and its totals, so both cover
        // the same month.
        const std::string month = sj("(売上日 = ") + store::QuoteValue(label + "*") + ")";
        for (store::Table* t :
             {&db.Open(ledger::ReceiveTable()), &db.Open(ledger::TotalsTable())}) {
            t->SetFilter(month);
            t->SetFiltered(true);
        }
        print::ListPrintSettings& s = input.settings;
        s.frame = print::FrameStyle::All;
        s.separators = true;
        s.printed.clear();
        for (const char* item :
             {"余白1", "売上日", "氏名", "登録番号", "先月残合計", "請求合計", "合計入金額",
              "残金合計", "改行", "余白2", "住所", "電話番号", "調整額"})
            s.printed.push_back(sj(item));
        s.per_page = "30";
        // The numbers are parsed after per_page is set, because they are read from the settings.
        input.numbers = print::ParseListPrintNumbers(s);
        input.widths = print::PrintWidths::Defaults();
        input.tab_label = label;
        input.today = {2002, 12, 25};
    }

    fs::path start;
    store::Database db;
    print::ListPrintInput input;
};

void BM_ListPrintToPdf(benchmark::State& state) {
    // The application object is set up before any ui or QString use below.
    bench::EnsureApplication();
    // The static local builds the month once, on the first run, and keeps it across repeated runs.
    static MonthForPdf month;
    const store::Table& ledger = month.db.Open(ledger::ReceiveTable());
    const store::Table& totals = month.db.Open(ledger::TotalsTable());
    bench::NoQuestions questions;
    // Jobs always answer Accepted, so no real print system is involved.
    platform::FixedPrintJobs jobs(platform::JobOutcome::Accepted);
    ui::PrintServices services(questions, jobs);
    ui::PrintDestination pdf;
    pdf.pdf_file = QString::fromStdString((month.start / "list.pdf").string());
    size_t pages = 0;
    for (auto _ : state) {
        const print::ListPrintout out = print::LayoutListPrint(month.input, ledger, totals);
        pages = out.pages.size();
        // Any result other than Printed marks the run as failed, without stopping the remaining
        // iterations.
        if (ui::PrintListPrintout(out, pdf, services) != ui::PrintResult::Printed)
            state.SkipWithError("the PDF was not written");
    }
    state.counters["records"] = ledger.RecordCount();
    state.counters["pages"] = static_cast<double>(pages);
    // The size read is that of the file left by the last iteration. std::filesystem::file_size
    // throws if no file was written.
    state.counters["bytes"] = static_cast<double>(fs::file_size(month.start / "list.pdf"));
}
BENCHMARK(BM_ListPrintToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
