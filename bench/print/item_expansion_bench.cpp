// The expansion of a full form (240 items) for one ledger record, as printed
// and as previewed: well under a millisecond is what a continuous print of a
// month and the designer's redraws need.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_ledgers.h"
#include "core/print/form_layout.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace {

using namespace ravelto;

// Items of the kinds a real invoice form holds, repeated over the 240 slots.
print::PrintForm FullForm() {
    // The 24 expressions are cycled over the slots: slot n takes entry (n - 1) mod 24, so slot 25
    // takes the first expression again, and 240 slots hold each expression ten times.
    static const char* const kItems[] = {
        "自住所",
        "自社名",
        "自電話番号",
        "合計請求書氏名　様",
        "合計請求書郵便番号全角",
        "合計請求書住所都道府県無",
        "合計残金$12",
        "今日",
        "先月末日",
        "日付設定",
        "売上日",
        "氏名　様",
        "^氏名,　,前,10様",
        "登録番号&1,8",
        "住所都道府県無",
        "郵便番号全角",
        "請求合計%2$12",
        "売上+諸費用",
        "#入金額1=0<未/済",
        "#種別=法人<御中/様",
        "入金額1$10",
        "残金合計$12_1",
        "!調整額",
        "@ご利用ありがとうございました",
    };
    print::PrintForm form;
    // 210 by 297 mm is an A4 sheet.
    form.header.width_mm = 210;
    form.header.height_mm = 297;
    for (int n = 1; n <= print::kItemSlots; ++n) {
        print::FormSlot& s = form.slots[static_cast<size_t>(n - 1)];
        // n runs from 1, so the slot index is n - 1. The modulo wraps the expression index past
        // the end of kItems.
        s.item = sj(kItems[static_cast<size_t>(n - 1) % std::size(kItems)]);
        // Slots spread over four x positions and step down 18 per four slots. For example, n = 1
        // gives (190, 0), n = 3 gives (570, 0), n = 4 gives (0, 18) and n = 7 gives (570, 18).
        s.x = (n % 4) * 190;
        s.y = (n / 4) * 18;
        s.size = 10;
    }
    return form;
}

// sources stores the addresses of the sibling members, so a Sources must stay where it was built
// for as long as an ItemExpansion made from its sources is used.
struct Sources {
    // The fixed clock makes every date item expand to the same text on each iteration.
    Sources() : clock(Date{2003, 3, 15}), fields(ledger::ReceiveTable()) {
        const bench::BenchLedger& l = bench::GeneratedLedgerOf(1000);
        store::Database db(l.data_dir);
        // The record is kept in the member, so it outlives db, which closes when the constructor
        // returns. It is record 500 of the generated 1,000-record ledger.
        record = db.Open(ledger::ReceiveTable()).ReadAt(500);
        // fields reads through a pointer to the member record, so record must not move afterwards.
        fields.SetRecord(&record);
        company.Lines = {sj("横浜市中区本町１－２－３"),
                         sj("山田自動車"),
                         sj("山田自動車株式会社"),
                         "045-123-4567",
                         "",
                         "",
                         ""};
        invoice.name = sj("佐藤商事");
        invoice.post_code = "231-0005";
        invoice.address = sj("神奈川県横浜市中区本町２－３");
        // The figures agree with one another: 10000 + 2000 + 350000 = 362000, and 362000 − 100000
        // = 262000.
        invoice.totals = {10000, 2000, 350000, 362000, 100000, 0, 262000};
        sources.record = &fields;
        sources.total_invoice = &invoice;
        sources.company = &company;
        sources.clock = &clock;
        sources.date_word = sj("明日");
        sources.questions = &questions;
    }
    FixedClock clock;
    store::Record record;
    print::RecordFields fields;
    CompanyInfo company;
    print::TotalInvoice invoice;
    bench::NoQuestions questions;
    print::ItemSources sources;
};

void BM_PlaceFormItems(benchmark::State& state) {
    Sources src;
    const print::PrintForm form = FullForm();
    print::ItemExpansion expansion(src.sources);
    // Sources, form and expansion are built before the loop, so only the placement is timed.
    for (auto _ : state) {
        auto placed = print::PlaceItems(form, expansion);
        benchmark::DoNotOptimize(placed);
    }
}
BENCHMARK(BM_PlaceFormItems)->Unit(benchmark::kMicrosecond);

void BM_PreviewFormItems(benchmark::State& state) {
    Sources src;
    const print::PrintForm form = FullForm();
    print::ItemExpansion expansion(src.sources);
    for (auto _ : state) {
        auto page = print::LayoutPreview(form, expansion, 2);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_PreviewFormItems)->Unit(benchmark::kMicrosecond);

}  // namespace
