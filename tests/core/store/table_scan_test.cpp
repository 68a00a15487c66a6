// Whole-table scans and the read snapshot the reports take.

#include "core/store/table_scan.h"

#include <gtest/gtest.h>

#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

class TableScanTest : public StoreTest {};

TEST_F(TableScanTest, ReadsStoredRecordsInOrderOfEntryWhateverTheFilter) {
    store::Table& t = Ledger();
    Add(t, {{"売上日", "平成１４年１２月０５日"}, {"氏名", "山田"}, {"残金合計", "100"}});
    Add(t, {{"売上日", "平成１４年１１月０５日"}, {"氏名", "佐藤"}});
    Add(t, {{"売上日", "平成１４年１２月０６日"}, {"氏名", "山田"}, {"残金合計", "-5"}});
    t.SetFilter(sj("(売上日 = '平成１４年１２月*')"));
    t.SetFiltered(true);
    // A record being edited is read as stored.
    t.First();
    t.Edit();
    t.SetText(sj("氏名"), sj("変更中"));
    std::vector<std::string> names;
    std::vector<int32_t> balances;
    store::ScanTable(t, {ledger::rcv::kName, ledger::rcv::kBalance}, [&](const store::ScanRow& r) {
        names.push_back(Cp932ToUtf8(r.Text(0)));
        balances.push_back(r.Int(1));
    });
    EXPECT_EQ(names, (std::vector<std::string>{"山田", "佐藤", "山田"}));
    EXPECT_EQ(balances, (std::vector<int32_t>{100, 0, -5}));
    names.clear();
    store::ScanTable(t, {ledger::rcv::kSalesDate},
                     [&](const store::ScanRow& r) { names.push_back(Cp932ToUtf8(r.Text(0))); },
                     ledger::rcv::kName, {sj("山田")});
    EXPECT_EQ(names,
              (std::vector<std::string>{"平成１４年１２月０５日", "平成１４年１２月０６日"}));
    t.Cancel();
}

// While a report reads, another program's write cannot slip in between two
// of its reads: it waits for the report (and is refused when that takes
// longer than its patience); afterwards it goes through.
TEST_F(TableScanTest, ASnapshotIsOneMomentAgainstAnotherProgramsWrite) {
    Add(Ledger(), {{"氏名", "山田"}});
    store::Database other(Dir());
    store::Table& their = other.Open(ledger::ReceiveTable());
    other.SetBusyTimeout(50);
    auto count = [&] {
        int n = 0;
        store::ScanTable(Ledger(), {ledger::rcv::kName}, [&](const store::ScanRow&) { ++n; });
        return n;
    };
    {
        store::ReadSnapshot snapshot(Db());
        EXPECT_EQ(count(), 1);
        EXPECT_THROW(Add(their, {{"氏名", "佐藤"}}), store::StoreError);
        EXPECT_EQ(count(), 1);
    }
    // The refused record is still pending there: posted now.
    their.Post();
    EXPECT_EQ(count(), 2);
}

}  // namespace
}  // namespace ravelto::testing
