// The aging: hand-worked ledgers, closed by the real closing under each
// carry-over method, aged as of chosen dates.

#include "core/reports/aging.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "core/ledger/ledger_generator.h"
#include "core/reports/customer_ledger.h"
#include "core/reports/report_ledger_fixture.h"

namespace ravelto::testing {
namespace {

using reports::AgeReceivables;
using reports::AgingBuckets;
using reports::AgingOptions;

class AgingTest : public ReportLedgerTest {
  protected:
    // name (UTF-8) → the four buckets and the credit.
    using Figures = std::map<std::string, std::array<int64_t, 5>>;
    Figures Age(Date as_of, AgingBuckets kind = AgingBuckets::Months, bool by_group = false) {
        const reports::ReportLedger ledger = Read();
        AgingOptions options;
        options.as_of = as_of;
        options.buckets = kind;
        options.by_group = by_group;
        const reports::Aging aging = AgeReceivables(ledger, options);
        Figures out;
        int64_t sum = 0;
        for (const auto& line : aging.lines) {
            auto& f = out[Cp932ToUtf8(line.name)];
            for (size_t b = 0; b < 4; ++b)
                f[b] = line.buckets[b];
            f[4] = line.credit;
            sum += line.Open();
        }
        EXPECT_EQ(sum, aging.Open());
        return out;
    }
    static std::array<int64_t, 5> B(int64_t b0, int64_t b1, int64_t b2, int64_t b3,
                                    int64_t credit = 0) {
        return {b0, b1, b2, b3, credit};
    }
};

class AgingAcrossClosing : public AgingTest, public ::testing::WithParamInterface<int> {};

// Two jobs of one car in November, carried into December (merged into one
// record, or kept apart), paid in part there, carried again into January:
// each carried amount keeps the age of its job, and the payment settles the
// oldest first.
TEST_P(AgingAcrossClosing, CarriedAmountsKeepTheirJobsAge) {
    const int method = GetParam();
    AddJob({.date = {2002, 11, 5}, .sales = 10000});
    AddJob({.date = {2002, 11, 20}, .sales = 3000, .paid1 = 1000, .paid1_on = {2002, 11, 25}});
    EXPECT_EQ(Age({2002, 11, 22}).at("山田太郎"), B(13000, 0, 0, 0));
    Close(2002, 11, method);
    // Before the December payment: both November jobs are a month old.
    EXPECT_EQ(Age({2002, 12, 5}).at("山田太郎"), B(0, 12000, 0, 0));
    PayOn(2002, 12, "山田太郎", 5000, {2002, 12, 10});
    EXPECT_EQ(Age({2002, 12, 31}).at("山田太郎"), B(0, 7000, 0, 0));
    // Days from the billing day: 11/05 is 66 days before 1/10, 11/20 is 51.
    EXPECT_EQ(Age({2003, 1, 10}, AgingBuckets::Days).at("山田太郎"), B(0, 2000, 5000, 0));
    Close(2002, 12, method);
    EXPECT_EQ(Age({2003, 1, 31}).at("山田太郎"), B(0, 0, 7000, 0));
    EXPECT_EQ(Age({2003, 2, 1}).at("山田太郎"), B(0, 0, 0, 7000));
    // As of a day of November the closings have not happened yet.
    EXPECT_EQ(Age({2002, 11, 30}).at("山田太郎"), B(12000, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(EachCarryOverMethod, AgingAcrossClosing,
                         ::testing::Values(accounting::kMergeByRegNoAndName,
                                           accounting::kMergeByName, accounting::kKeepSeparate));

struct MergeCase {
    int method;
    const char* later_reg_no;
};
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.method;
}
class AgingMergedIntoLaterJob : public AgingTest,
                                public ::testing::WithParamInterface<MergeCase> {};

// A November balance merged into a December job dated later: the
// December payment goes to the November part first, which stays a month old.
TEST_P(AgingMergedIntoLaterJob, OlderBalanceStaysInItsBucket) {
    AddJob({.date = {2002, 11, 5}, .sales = 10000});
    AddJob({.date = {2002, 12, 15}, .reg_no = GetParam().later_reg_no, .sales = 4000});
    Close(2002, 11, GetParam().method);
    PayOn(2002, 12, "山田太郎", 3000, {2002, 12, 20});
    EXPECT_EQ(Age({2002, 12, 31}).at("山田太郎"), B(4000, 7000, 0, 0));
    // Before the later job and its payment, only the November balance is open.
    EXPECT_EQ(Age({2002, 12, 10}).at("山田太郎"), B(0, 10000, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Merges, AgingMergedIntoLaterJob,
    ::testing::Values(MergeCase{accounting::kMergeByRegNoAndName, "品川500さ1234"},
                      MergeCase{accounting::kMergeByName, "品川500さ9999"}),
    [](const auto& info) {
        return info.param.method == accounting::kMergeByName ? "ByNameOtherCar" : "ByRegNoAndName";
    });

TEST_F(AgingTest, PaymentsAfterTheDateDoNotCountAndLaterJobsDoNotAppear) {
    AddJob({.date = {2002, 11, 5},
            .sales = 10000,
            .paid1 = 4000,
            .paid1_on = {2002, 11, 10},
            .paid2 = 6000,
            .paid2_on = {2002, 11, 28}});
    AddJob({.date = {2002, 11, 25}, .name = "佐藤花子", .sales = 8000});
    EXPECT_EQ(Age({2002, 11, 5}).at("山田太郎"), B(10000, 0, 0, 0));
    Figures mid = Age({2002, 11, 20});
    EXPECT_EQ(mid.at("山田太郎"), B(6000, 0, 0, 0));
    EXPECT_EQ(mid.count("佐藤花子"), 0u);
    Figures end = Age({2002, 11, 30});
    EXPECT_EQ(end.count("山田太郎"), 0u);  // paid in full
    EXPECT_EQ(end.at("佐藤花子"), B(8000, 0, 0, 0));
}

TEST_F(AgingTest, CreditIsTheCustomersNotSetAgainstAnotherJob) {
    AddJob({.date = {2002, 10, 5}, .sales = 10000});
    AddJob({.date = {2002, 11, 10}, .sales = 5000, .paid1 = 8000, .paid1_on = {2002, 11, 12}});
    EXPECT_EQ(Age({2002, 11, 30}).at("山田太郎"), B(0, 10000, 0, 0, 3000));
}

TEST_F(AgingTest, SettlementDayDecidesTheMonthAndALabelCountsFromItsFirstDay) {
    settle_day = 20;
    AddJob({.date = {2002, 11, 15}, .sales = 1000});  // period 平成１４年１１月
    AddJob({.date = {2002, 11, 25}, .sales = 2000});  // period 平成１４年１２月 (11/21–12/20)
    // A balance typed into a bare label with nothing to trace it to: a month older.
    AddJob({.date = {2002, 12, 0}, .name = "佐藤花子", .brought = 500, .title = "繰越"});
    // A job dated by the bare label: from the label's first day, 11/21.
    AddJob({.date = {2002, 12, 0}, .name = "鈴木一郎", .sales = 700});
    Figures f = Age({2002, 12, 20});
    EXPECT_EQ(f.at("山田太郎"), B(2000, 1000, 0, 0));
    EXPECT_EQ(f.at("佐藤花子"), B(0, 500, 0, 0));
    // On 11/20 the label of December (from 11/21) has not begun.
    EXPECT_EQ(Age({2002, 11, 20}).count("佐藤花子"), 0u);
    // Days: the label's job from 11/21 (31 days), the untraced balance from
    // the first day of the period before (10/21, 62 days).
    Figures days = Age({2002, 12, 22}, AgingBuckets::Days);
    EXPECT_EQ(days.at("鈴木一郎"), B(0, 700, 0, 0));
    EXPECT_EQ(days.at("佐藤花子"), B(0, 0, 500, 0));
}

TEST_F(AgingTest, NameGroupIsOneLine) {
    AddGroup("山田商事", {"山田太郎", "山田花子"});
    AddJob({.date = {2002, 11, 5}, .name = "山田太郎", .sales = 1000});
    AddJob({.date = {2002, 9, 5}, .name = "山田花子", .sales = 2000});
    AddJob({.date = {2002, 11, 6}, .name = "佐藤花子", .sales = 4000});
    Figures f = Age({2002, 11, 30}, AgingBuckets::Months, true);
    EXPECT_EQ(f.at("山田商事"), B(1000, 0, 2000, 0));
    EXPECT_EQ(f.at("佐藤花子"), B(4000, 0, 0, 0));
    EXPECT_EQ(f.size(), 2u);
}

// Property: at the end of each month, every customer's open amount (buckets
// less credit) is the balance the ledger holds for the customer then, also
// where carried balances do not match what the month before carried out.
TEST_F(AgingTest, OpenAmountsAreTheLedgersBalancesAtEachMonthEnd) {
    ledger::GeneratorOptions g;
    g.records = 3000;
    g.per_month = 500;
    g.customers = 60;
    g.settle_day = 20;
    ledger::GenerateLedger(Db(), g);
    settle_day = 20;
    const reports::ReportLedger ledger = Read();
    for (int32_t period = ledger.OldestPeriod(); period <= ledger.NewestPeriod(); ++period) {
        AgingOptions options;
        options.as_of = reports::DateOfDay(ledger.PeriodEnd(period));
        const reports::Aging aging = AgeReceivables(ledger, options);
        std::map<std::string, int64_t> open;
        for (const auto& line : aging.lines)
            open[line.name] = line.Open();
        for (size_t c = 0; c < ledger.customers.size(); ++c) {
            const auto account = reports::BuildCustomerLedger(
                ledger, {static_cast<int32_t>(c)}, ledger.customers[c].name, period, period);
            const auto it = open.find(ledger.customers[c].name);
            ASSERT_EQ(it == open.end() ? 0 : it->second, account.ledger_balance)
                << Cp932ToUtf8(ledger.customers[c].name) << " "
                << Cp932ToUtf8(ledger.Label(period));
        }
    }
}

}  // namespace
}  // namespace ravelto::testing
