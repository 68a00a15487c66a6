// The search over every month: 検索 (method 0) for a text only a record of
// the oldest month holds, from the newest month, against one SQL query over
// the whole ledger table for the same text. The search grows with the ledger
// (every month is searched) and must stay within twice that query.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "bench_ledgers.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

const std::string& SoughtText() {
    static const std::string text = sj("旧月だけの車");
    return text;
}

// A copy of the generated ledger whose oldest month's first record holds the
// text sought in 車名 (the generated ledger stays as other benchmarks read it).
const fs::path& SearchLedger(int records) {
    static std::map<int, fs::path> made;
    auto it = made.find(records);
    if (it != made.end()) return it->second;
    const fs::path dir = bench::BenchRoot() / ("search-" + std::to_string(records));
    fs::copy(bench::GeneratedLedgerOf(records).start_dir, dir, fs::copy_options::recursive);
    {
        store::Database db(dir / "CARDATA");
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        ledger.SetOrder("");  // order of entry: the oldest record first
        ledger.First();
        ledger.Edit();
        ledger.SetText(sj("車名"), SoughtText());
        ledger.Post();
    }
    return made.emplace(records, dir).first->second;
}

// The search dialog closed with OK on 車種, the text, method 0.
class FindQuestions : public bench::NoQuestions {
  public:
    FindResult Find(const FindRequest&) override { return {true, sj("車種"), SoughtText(), 0}; }
};

void BM_SearchEveryMonth(benchmark::State& state) {
    const fs::path start = SearchLedger(static_cast<int>(state.range(0)));
    const FixedClock clock({2002, 12, 25});
    FindQuestions questions;
    store::Database db(start / "CARDATA");
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    ledgerwin::ReceiveDataForm form(ledger, totals, clock, start, questions, {});
    form.FormCreate();
    form.Timer1Timer();
    for (auto _ : state) {
        state.PauseTiming();
        form.SelectTab(1);
        state.ResumeTiming();
        form.Find2Click();
        if (ledger.Text(sj("車名")) != SoughtText()) state.SkipWithError("not found");
    }
    state.counters["months"] = static_cast<double>(form.View().tab_captions.size() - 1);
    state.counters["tab_found"] = form.View().tab_index;
}
BENCHMARK(BM_SearchEveryMonth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The yardstick: one query over the whole ledger table for the same text.
void BM_OneQueryOverTheLedger(benchmark::State& state) {
    const fs::path file = SearchLedger(static_cast<int>(state.range(0))) / "CARDATA" / "receive.DB";
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM \"receive\" WHERE instr(\"車名\", ?) > 0", -1, &s,
                       nullptr);
    if (s == nullptr) state.SkipWithError(sqlite3_errmsg(db));
    int found = 0;
    for (auto _ : state) {
        if (s == nullptr) break;
        sqlite3_bind_blob(s, 1, SoughtText().data(), static_cast<int>(SoughtText().size()),
                          SQLITE_STATIC);
        found = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            ++found;
        sqlite3_reset(s);
    }
    state.counters["found"] = found;
    sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_OneQueryOverTheLedger)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
