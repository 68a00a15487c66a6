// The balance list: per customer, totals equal to the month's totals record.

#include "core/reports/balance_list.h"

#include <gtest/gtest.h>

#include "core/ledger/ledger_generator.h"
#include "core/reports/report_ledger_fixture.h"

namespace ravelto::testing {
namespace {

using reports::BalanceListOptions;
using reports::BuildBalanceList;

class BalanceListTest : public ReportLedgerTest {};

// Over a generated ledger of 10,000 records, every month's list adds up to
// its totals record, and the lines add up to the total.
TEST_F(BalanceListTest, TotalsEqualTheTotalsRecordsOfAGeneratedLedger) {
    ledger::GeneratorOptions g;
    g.records = 10000;
    g.per_month = 900;
    ledger::GenerateLedger(Db(), g);
    const reports::ReportLedger ledger = Read();
    ASSERT_EQ(ledger.totals.size(), 12u);
    for (const reports::MonthTotals& t : ledger.totals) {
        for (bool by_group : {false, true}) {
            const reports::BalanceList list = BuildBalanceList(ledger, {t.period, by_group, {}});
            EXPECT_TRUE(list.warnings.empty()) << Cp932ToUtf8(t.label);
            EXPECT_TRUE(list.has_totals_record);
            EXPECT_EQ(list.total.brought_forward, t.amounts[2]);
            EXPECT_EQ(list.total.fees, t.amounts[3]);
            EXPECT_EQ(list.total.sales, t.amounts[4]);
            EXPECT_EQ(list.total.received, t.amounts[6]);
            EXPECT_EQ(list.total.adjustment, t.amounts[7]);
            EXPECT_EQ(list.total.balance, t.amounts[10]);
            int64_t sum = 0;
            for (const auto& line : list.lines)
                sum += line.balance;
            EXPECT_EQ(sum, list.total.balance);
        }
    }
}

TEST_F(BalanceListTest, ADifferenceFromTheTotalsRecordIsWarned) {
    AddJob({.date = {2002, 11, 5}, .sales = 10000, .paid1 = 4000, .paid1_on = {2002, 11, 6}});
    AddJob({.date = {2002, 11, 7}, .name = "佐藤花子", .sales = 2000});
    store::Table& totals = Totals();
    totals.Append();
    totals.SetText(ledger::tot::kSalesDate, MonthLabelOf({2002, 11}, 0));
    totals.SetInt(ledger::tot::kSales, 12000);
    totals.SetInt(ledger::tot::kBilled, 12000);
    totals.SetInt(ledger::tot::kReceived, 4000);
    totals.SetInt(ledger::tot::kReceivableLeft, 8000);
    totals.SetInt(ledger::tot::kBalance, 7000);  // out of step by 1,000
    totals.Post();
    const reports::ReportLedger ledger = Read();
    const int32_t period = reports::PeriodIndex({2002, 11});
    reports::BalanceList list =
        BuildBalanceList(ledger, {period, false, reports::ReportOrder::Balance});
    ASSERT_EQ(list.warnings.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(list.warnings[0]),
              "月の合計と合いません: 残金合計 合計の表 7,000、記録の和 8,000");
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(list.lines[0].name), "山田太郎");  // the larger balance first
    EXPECT_EQ(list.lines[0].balance, 6000);
    EXPECT_EQ(list.lines[0].received, 4000);
    EXPECT_EQ(list.total.balance, 8000);
    // A month without records is an empty list, not an error.
    const reports::BalanceList empty = BuildBalanceList(ledger, {period + 1, false, {}});
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_TRUE(empty.warnings.empty());
}

}  // namespace
}  // namespace ravelto::testing
