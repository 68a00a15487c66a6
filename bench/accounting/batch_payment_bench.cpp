// The batch payment (一括入金) on synthetic ledgers: one payment spread over
// a customer's 50 open records of the newest month, from the personal view,
// the records and the newest month's totals written in one transaction and
// the view rebuilt. Compare the 10,000 and 100,000 figures: the cost must
// follow the customer's records, not the size of the ledger.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_ledgers.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

constexpr int kOpenRecords = 50;
constexpr int kOwed = 1000;

// The dialog answered with OK and the whole of what the customer owes.
class PayEverything : public bench::NoQuestions {
  public:
    std::optional<BatchPaymentResult> AskBatchPayment(const BatchPaymentRequest& r) override {
        return BatchPaymentResult{r.date_text, std::to_string(kOpenRecords * kOwed), sj("持参")};
    }
};

// A copy of the generated ledger with one customer owing on 50 records of
// the newest month, shown in the personal view.
struct PersonalView {
    explicit PersonalView(int records) : l(bench::GeneratedLedgerOf(records)) {
        start = bench::BenchRoot() / ("batch-payment-" + std::to_string(records));
        fs::remove_all(start);
        fs::create_directories(start);
        fs::copy(l.data_dir, start / "CARDATA", fs::copy_options::recursive);
        std::ofstream(start / "User.INI") << "a\r\n";
        db = std::make_unique<store::Database>(start / "CARDATA");
        ledger = &db->Open(ledger::ReceiveTable());
        totals = &db->Open(ledger::TotalsTable());
        const std::string date = l.info.month_labels.back() + sj("１５日");
        {
            store::Transaction tx(*db);
            for (int i = 0; i < kOpenRecords; ++i) {
                ledger->Append();
                ledger->SetText(sj("売上日"), date);
                ledger->SetText(sj("氏名"), name);
                ledger->SetText(sj("タイトル"), sj("車検") + std::to_string(i));
                ledger->SetInt(sj("項番"), 20021215);
                Owe();
            }
            tx.Commit();
        }
        form = std::make_unique<ledgerwin::ReceiveDataForm>(*ledger, *totals, clock, start,
                                                            questions, ledgerwin::FormPlatform{});
        form->UseRecordEvents(*db);
        form->FormCreate();
        form->Timer1Timer();
        form->MutableState().LastName = name;
        form->SelectTab(1);
        form->SelectTab(0);
    }

    // The current record owes kOwed again, nothing paid.
    void Owe() {
        for (const char* field : {"入金日1", "入金1種別"})
            ledger->SetText(sj(field), "");
        ledger->SetInt(sj("入金額1"), 0);
        for (const char* field : {"売上", "請求合計", "売掛残金", "残金合計"})
            ledger->SetInt(sj(field), kOwed);
        ledger->SetInt(sj("立替残金"), 0);
        ledger->Post();
    }

    // Every record of the customer owing again (not timed).
    void Reset() {
        auto& s = form->MutableState();
        const int bulk = s.BulkUpdate, hold = s.HoldTotals;
        s.BulkUpdate = 1;
        s.HoldTotals = 1;
        store::Transaction tx(*db);
        for (int n = 1; n <= ledger->RecordCount(); ++n) {
            ledger->SetRecNo(n);
            ledger->Edit();
            Owe();
        }
        tx.Commit();
        s.BulkUpdate = bulk;
        s.HoldTotals = hold;
    }

    const bench::BenchLedger& l;
    fs::path start;
    const std::string name = sj("一括　太郎");
    const FixedClock clock{{2002, 12, 25}};
    PayEverything questions;
    std::unique_ptr<store::Database> db;
    store::Table* ledger = nullptr;
    store::Table* totals = nullptr;
    std::unique_ptr<ledgerwin::ReceiveDataForm> form;
};

void BM_BatchPaymentOverFiftyRecords(benchmark::State& state) {
    PersonalView view(static_cast<int>(state.range(0)));
    const int shown = view.ledger->RecordCount();
    int paid_off = 0;
    for (auto _ : state) {
        view.form->Button2Click();
        state.PauseTiming();
        paid_off = 0;
        for (int n = 1; n <= view.ledger->RecordCount(); ++n)
            if (view.ledger->ReadAt(n).Int(sj("残金合計")) == 0) ++paid_off;
        view.Reset();
        state.ResumeTiming();
    }
    state.counters["customer_records"] = shown;
    state.counters["paid_off"] = paid_off;
}
BENCHMARK(BM_BatchPaymentOverFiftyRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
