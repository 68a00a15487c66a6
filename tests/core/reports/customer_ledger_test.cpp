// The customer ledger: opening balance, entries in date order, and a
// closing balance equal to the ledger's.

#include "core/reports/customer_ledger.h"

#include <gtest/gtest.h>

#include "core/ledger/ledger_generator.h"
#include "core/reports/report_ledger_fixture.h"

namespace ravelto::testing {
namespace {

using reports::BuildCustomerLedger;
using reports::EntryKind;

class CustomerLedgerTest : public ReportLedgerTest {};

// Property: for every customer of a generated ledger (whose carried balances
// need not match what the month before carried out) and for every range of
// months ending anywhere, the account closes on the ledger's balance.
TEST_F(CustomerLedgerTest, ClosingEqualsTheLedgersForEveryCustomer) {
    ledger::GeneratorOptions g;
    g.records = 3000;
    g.per_month = 500;
    g.customers = 60;
    ledger::GenerateLedger(Db(), g);
    const reports::ReportLedger ledger = Read();
    const int32_t oldest = ledger.OldestPeriod();
    const int32_t newest = ledger.NewestPeriod();
    for (size_t c = 0; c < ledger.customers.size(); ++c) {
        for (int32_t first : {oldest, oldest + 2}) {
            for (int32_t last : {first, newest - 1, newest}) {
                const auto account = BuildCustomerLedger(ledger, {static_cast<int32_t>(c)},
                                                         ledger.customers[c].name, first, last);
                ASSERT_EQ(account.closing, account.ledger_balance)
                    << Cp932ToUtf8(ledger.customers[c].name) << " " << first << "-" << last;
                for (size_t i = 1; i < account.entries.size(); ++i)
                    ASSERT_LE(account.entries[i - 1].day, account.entries[i].day);
            }
        }
    }
}

TEST_F(CustomerLedgerTest, OpeningThenJobsAndPaymentsInDateOrder) {
    AddJob({.date = {2002, 10, 5}, .sales = 10000, .title = "車検"});
    AddJob({.date = {2002, 11, 20},
            .sales = 3000,
            .paid1 = 5000,
            .paid1_on = {2002, 11, 8},
            .adjustment = 100,
            .title = "オイル交換"});
    Close(2002, 10, accounting::kMergeByRegNoAndName);
    const reports::ReportLedger ledger = Read();
    const int32_t c = ledger.FindCustomer(sj("山田太郎"));
    const int32_t nov = reports::PeriodIndex({2002, 11});
    const auto account = BuildCustomerLedger(ledger, {c}, sj("山田太郎"), nov, nov);
    EXPECT_EQ(account.opening, 10000);
    ASSERT_EQ(account.entries.size(), 3u);
    EXPECT_EQ(account.entries[0].kind, EntryKind::Payment);  // 11/08
    EXPECT_EQ(account.entries[0].balance, 5000);
    EXPECT_EQ(account.entries[1].kind, EntryKind::Job);  // 11/20
    EXPECT_EQ(Cp932ToUtf8(account.entries[1].title), "オイル交換");
    EXPECT_EQ(account.entries[1].balance, 8000);
    EXPECT_EQ(account.entries[2].kind, EntryKind::Adjustment);
    EXPECT_EQ(account.closing, 7900);
    EXPECT_EQ(account.ledger_balance, 7900);
    // Over both months: the October job opens it, the closing's carry is no entry.
    const auto both = BuildCustomerLedger(ledger, {c}, sj("山田太郎"), nov - 1, nov);
    EXPECT_EQ(both.opening, 0);
    EXPECT_EQ(both.entries.size(), 4u);
    EXPECT_EQ(both.closing, 7900);
}

}  // namespace
}  // namespace ravelto::testing
