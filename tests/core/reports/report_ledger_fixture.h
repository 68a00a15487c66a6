#pragma once

// Small hand-worked ledgers for the report tests: jobs entered with their
// balances as the balance calculation gives them, months closed by the real
// closing under a chosen carry-over method, payments entered afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/accounting/month_closing.h"
#include "core/accounting/name_groups.h"
#include "core/reports/report_ledger.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "core/text/month_period.h"
#include "support/store_fixture.h"

namespace ravelto::testing {

struct JobSpec {
    Date date;  // {y, m, 0}: the bare month label of (y, m)
    const char* name = "山田太郎";
    const char* reg_no = "品川500さ1234";
    int32_t sales = 0;
    int32_t paid1 = 0;
    Date paid1_on{};
    int32_t paid2 = 0;
    Date paid2_on{};
    int32_t adjustment = 0;
    int32_t brought = 0;  // 先月売掛残 typed by hand
    const char* title = "車検整備";
};

class ReportLedgerTest : public StoreTest {
  protected:
    int settle_day = 0;

    static std::string DateText(Date d) {
        if (d.day == 0) return MonthLabel(DateToEraString({d.year, d.month, 1}));
        return DateToEraString(d);
    }

    // Appends a job with its balances worked out (no fees: all receivable).
    int64_t AddJob(const JobSpec& j) {
        using namespace ledger::rcv;
        store::Table& t = Ledger();
        t.Append();
        t.SetText(kSalesDate, DateText(j.date));
        t.SetText(kName, sj(j.name));
        t.SetText(kFurigana, sj(j.name));
        t.SetText(kRegNo, sj(j.reg_no));
        t.SetText(kTitle, sj(j.title));
        t.SetInt(kPrevReceivable, j.brought);
        t.SetInt(kPrevTotal, j.brought);
        t.SetInt(kSales, j.sales);
        t.SetInt(kBilled, j.sales);
        if (j.paid1) {
            t.SetInt(kPayment1, j.paid1);
            t.SetText(kPayDate1, DateToEraString(j.paid1_on));
        }
        if (j.paid2) {
            t.SetInt(kPayment2, j.paid2);
            t.SetText(kPayDate2, DateToEraString(j.paid2_on));
        }
        t.SetInt(kAdjustment, j.adjustment);
        const int64_t left = int64_t{j.brought} + j.sales - j.paid1 - j.paid2 - j.adjustment;
        t.SetInt(kReceivableLeft, left);
        t.SetInt(kBalance, left);
        FixedClock clock({2002, 12, 1});
        t.SetInt(kSalesDateKey, ledger::SalesDateKey(DateText(j.date), settle_day, clock));
        t.Post();
        return t.RowId();
    }

    // Closes the month (year, month) by the real closing.
    void Close(int year, int month, int method) {
        store::Table& ledger = Ledger();
        store::Table& totals = Totals();
        const std::string label = MonthLabelOf({year, month}, settle_day);
        accounting::NextMonth self{label, {}, {}};
        if (settle_day) {
            const MonthPeriod p = PeriodOfLabel(label, settle_day);
            self.start = p.first;
            self.end = p.last;
        }
        ledger.SetFilter(accounting::LedgerMonthFilter(self, settle_day));
        ledger.SetFiltered(true);
        totals.SetFilter(accounting::TotalsMonthFilter(label));
        totals.SetFiltered(true);
        FixedClock clock({year, month, 28});
        store::Transaction tx(Db());
        accounting::CloseMonth(ledger, totals, {label, settle_day, method}, clock);
        tx.Commit();
        ledger.SetFiltered(false);
        totals.SetFiltered(false);
    }

    // Puts a payment into 入金額1 of the first record of `name` in the month
    // label's records (the carry-over record after a closing), and works its
    // balance out again.
    void PayOn(int year, int month, const char* name, int32_t amount, Date on) {
        using namespace ledger::rcv;
        store::Table& t = Ledger();
        t.SetFiltered(false);
        const std::string label = MonthLabelOf({year, month}, settle_day);
        ASSERT_TRUE(t.Locate(sj("売上日;氏名"), {label, sj(name)}, true));
        t.Edit();
        t.SetInt(kPayment1, t.Int(kPayment1) + amount);
        t.SetText(kPayDate1, DateToEraString(on));
        const int64_t left = int64_t{t.Int(kPrevTotal)} + t.Int(kBilled) - t.Int(kDeposit) -
                             t.Int(kPayment1) - t.Int(kPayment2) - t.Int(kAdjustment);
        t.SetInt(kAdvanceLeft, 0);
        t.SetInt(kReceivableLeft, left);
        t.SetInt(kBalance, left);
        t.Post();
    }

    void AddGroup(const char* group, std::vector<const char*> members) {
        store::Table& g = Db().Open(accounting::TotalNameTable());
        g.Append();
        g.SetText(accounting::grp::kGroupName, sj(group));
        for (size_t i = 0; i < members.size(); ++i)
            g.SetText(accounting::grp::kIncludedName1 + static_cast<int>(i), sj(members[i]));
        g.Post();
    }

    reports::ReportLedger Read() { return reports::ReadReportLedger(Db(), settle_day); }
};

}  // namespace ravelto::testing
