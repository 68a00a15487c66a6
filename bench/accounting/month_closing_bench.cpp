// 確定 as the window runs it, on synthetic ledgers: the newest month made
// 2,000 records of which 800 owe (300 customers, so the methods that merge
// find targets), closed under each carry-over method, whole: question,
// validation, recalculation, carry-forward, the next month's totals in one
// transaction, then the tab rebuild and the new month's view. Compare the
// 10,000 and 100,000 figures: the cost follows the month, not the ledger.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_ledgers.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

constexpr int kMonthRecords = 2000;
constexpr int kOwing = 800;

class Yes : public bench::NoQuestions {
  public:
    Answer Message(const MessageRequest&) override { return Answer::Yes; }
};

// The generated ledger with its newest month made 2,000 records, 800 owing.
const fs::path& PreparedLedger(int records) {
    static std::map<int, fs::path> made;
    auto it = made.find(records);
    if (it != made.end()) return it->second;
    const bench::BenchLedger& l = bench::GeneratedLedgerOf(records);
    const fs::path dir = bench::BenchRoot() / ("closing-base-" + std::to_string(records));
    fs::remove_all(dir);
    fs::copy(l.start_dir, dir, fs::copy_options::recursive);
    {
        store::Database db(dir / "CARDATA");
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        const std::string label = l.info.month_labels.back();
        store::Transaction tx(db);
        ledger.SetFilter(sj("(売上日 = ") + "'" + label + "*')");
        ledger.SetFiltered(true);
        // What the month held owes nothing now; the owing records come next.
        for (int n = 1; n <= ledger.RecordCount(); ++n) {
            ledger.SetRecNo(n);
            ledger.Edit();
            for (const char* field : {"立替残金", "売掛残金", "残金合計"})
                ledger.SetInt(sj(field), 0);
            ledger.Post();
        }
        const int held = ledger.RecordCount();
        for (int i = held; i < kMonthRecords; ++i) {
            const bool owes = i - held < kOwing;
            ledger.Append();
            ledger.SetText(sj("売上日"), label + sj("１５日"));
            ledger.SetText(sj("氏名"), sj("顧客") + std::to_string(i % 300));
            ledger.SetText(sj("登録番号"), sj("品川") + std::to_string(i % 450));
            for (const char* field : {"売上", "請求合計", "売掛残金", "残金合計"})
                ledger.SetInt(sj(field), owes ? 1000 + i : 0);
            ledger.SetInt(sj("項番"), 20021215);
            ledger.Post();
        }
        tx.Commit();
    }
    return made[records] = dir;
}

void BM_CloseMonthOfTwoThousandRecords(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const int method = static_cast<int>(state.range(1));
    const fs::path& base = PreparedLedger(records);
    const fs::path work = bench::BenchRoot() / ("closing-" + std::to_string(records));
    Yes questions;
    int carried = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy each time: the closing changes what it measures.
        fs::remove_all(work);
        fs::copy(base, work, fs::copy_options::recursive);
        std::ofstream(work / "Receive.INI") << "True\r\n0\r\n" << method << "\r\n";
        auto db = std::make_unique<store::Database>(work / "CARDATA");
        store::Table& ledger = db->Open(ledger::ReceiveTable());
        store::Table& totals = db->Open(ledger::TotalsTable());
        const FixedClock clock({2002, 12, 20});
        auto form = std::make_unique<ledgerwin::ReceiveDataForm>(
            ledger, totals, clock, work, questions, ledgerwin::FormPlatform{});
        form->FormCreate();
        form->UseRecordEvents(*db);
        form->Timer1Timer();
        state.ResumeTiming();

        form->Button1Click();

        state.PauseTiming();
        ledger.SetFilter(sj("(書込モード = 3) and (売上日 = '平成１４年１２月*')"));
        carried = ledger.RecordCount();
        form.reset();
        db.reset();
        state.ResumeTiming();
    }
    fs::remove_all(work);
    state.counters["carried"] = carried;
}
BENCHMARK(BM_CloseMonthOfTwoThousandRecords)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
