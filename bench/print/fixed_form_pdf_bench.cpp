// 200 invoices of a continuous form over a background image drawn into one
// PDF file, and the same invoices as one PDF file per customer: the items
// of every page expanded and placed, the background and the items painted,
// the files written.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench_ledgers.h"
#include "core/ledger/ledger_generator.h"
#include "core/print/demo_forms.h"
#include "core/print/fixed_form_print.h"
#include "core/print/form_layout.h"
#include "core/print/print_forms.h"
#include "core/settings/company_info.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "platform/print_jobs.h"
#include "ui/print/fixed_form_command.h"
// After the forms: a form's slots are a member named like Qt's keyword.
#include "bench_application.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

// One month of 200 jobs and the demo invoice form, printed continuously.
struct InvoiceMonth {
    // Builds the month once: a ledger of 200 records in one month over 60 customers, the demo
    // forms, and form 1 switched to continuous printing before it is read, with its item font and
    // the company lines the items draw on.
    InvoiceMonth() : start(bench::BenchRoot() / "fixed-form-pdf"), db(start / "CARDATA") {
        ledger::GeneratorOptions o;
        o.records = 200;
        o.per_month = 200;
        o.customers = 60;
        ledger::GenerateLedger(db, o);
        print::WriteDemoForms(db, start);
        print::PrintForms forms(db);
        forms.FormCreate(start);
        // Select(1) picks the record that Data() edits; Edit, SetText and Post run in that order
        // before Read(1) takes the form, so the posted 連続印刷 value is already stored when the form
        // is read.
        forms.Select(1);
        forms.Data().Edit();
        forms.Data().SetText(sj("連続印刷"), "True");
        forms.Data().Post();
        form = forms.Read(1);
        font = forms.ItemFont();
        company.Lines = {sj("東京都品川区南大井６－１－１"),
                         sj("デモ自動車整備株式会社"),
                         "",
                         "03-3761-0000",
                         "",
                         "",
                         ""};
        company.RegistrationNumber = "T7000012050002";
    }

    // What 定型印刷 of the form gives: every record of the ledger a page.
    print::FixedFormPrintout Printout(bench::NoQuestions& questions) {
        const store::Table& ledger = db.Open(ledger::ReceiveTable());
        print::TotalInvoice invoice;
        // FixedFormPages gives each page's record position and total invoice; each record is read
        // with ReadAt only later, one page at a time.
        const std::vector<print::FixedFormPage> pages =
            print::FixedFormPages(ledger, nullptr, true, false, 1, invoice);
        print::FixedFormPrintout out;
        out.header = form.header;
        out.font = font;
        out.image_dir = start;
        out.month = sj("平成14年12月");
        print::RecordFields fields(ledger.Def());
        SystemClock clock;
        for (const print::FixedFormPage& page : pages) {
            // record, fields and sources live only for this pass of the loop, and fields and
            // sources hold pointers to them, so PlaceItems must use the expansion before the pass
            // ends.
            const store::Record record = ledger.ReadAt(page.position);
            fields.SetRecord(&record);
            print::ItemSources sources;
            sources.record = &fields;
            sources.total_invoice = &page.invoice;
            sources.company = &company;
            sources.clock = &clock;
            sources.questions = &questions;
            print::ItemExpansion expansion(sources);
            out.pages.push_back(print::PlaceItems(form, expansion));
            out.page_customers.push_back(record.Text(ledger::rcv::kName));
        }
        return out;
    }

    fs::path start;
    store::Database db;
    print::PrintForm form;
    std::string font;
    CompanyInfo company;
};

// A function-local static, so the ledger and forms are generated once, on the first benchmark's
// setup and outside any timed loop, and both benchmarks print the same month.
InvoiceMonth& Month() {
    static InvoiceMonth month;
    return month;
}

// Times the whole chain on each iteration: the printout is rebuilt from the ledger, then one PDF
// is written over the same path. Print jobs are answered as accepted, and any result other than
// Printed marks the run as failed.
void BM_ContinuousInvoicesToOnePdf(benchmark::State& state) {
    bench::EnsureApplication();
    InvoiceMonth& month = Month();
    bench::NoQuestions questions;
    platform::FixedPrintJobs jobs(platform::JobOutcome::Accepted);
    ui::PrintServices services(questions, jobs);
    ui::PrintDestination pdf;
    pdf.pdf_file = QString::fromStdString((month.start / "invoices.pdf").string());
    size_t pages = 0;
    for (auto _ : state) {
        const print::FixedFormPrintout out = month.Printout(questions);
        pages = out.pages.size();
        if (ui::PrintFixedForm(out, pdf, {}, false, services) != ui::PrintResult::Printed)
            state.SkipWithError("the PDF was not written");
    }
    state.counters["invoices"] = static_cast<double>(pages);
    state.counters["bytes"] = static_cast<double>(fs::file_size(month.start / "invoices.pdf"));
}
BENCHMARK(BM_ContinuousInvoicesToOnePdf)->Unit(benchmark::kMillisecond);

void BM_ContinuousInvoicesOnePdfPerCustomer(benchmark::State& state) {
    bench::EnsureApplication();
    InvoiceMonth& month = Month();
    bench::NoQuestions questions;
    platform::FixedPrintJobs jobs(platform::JobOutcome::Accepted);
    ui::PrintServices services(questions, jobs);
    const fs::path folder = month.start / "per-customer";
    ui::PrintDestination pdf;
    pdf.pdf_file = QString::fromStdString((folder / "invoices.pdf").string());
    size_t files = 0;
    for (auto _ : state) {
        // The folder is emptied and made again outside the timing, so the file count after each
        // pass counts only that pass's files.
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
        const print::FixedFormPrintout out = month.Printout(questions);
        if (ui::PrintFixedFormPerCustomer(out, pdf, {}, false, services) !=
            ui::PrintResult::Printed)
            state.SkipWithError("the PDF files were not written");
        files = static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_ContinuousInvoicesOnePdfPerCustomer)->Unit(benchmark::kMillisecond);

}  // namespace
