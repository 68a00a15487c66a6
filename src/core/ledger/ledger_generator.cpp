/*
 * Writes a synthetic ledger month by month, from the oldest period up to the one named in the
 * options. It appends job records to the receive table and one totals record per month, all inside
 * one transaction. Customers come from MakeDemoVehicles using the same DemoRandom, so the options
 * fix the whole output. Each record's amounts go through Balance to get the remaining advances and
 * receivables. The eleven money figures of each record are summed into the month's totals record.
 * Days come from DaysOf, which keeps those that MonthOfDate assigns to the month under the
 * settlement day.
 */
#include "core/ledger/ledger_generator.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/ledger/demo_customers.h"
#include "core/ledger/demo_random.h"
#include "core/store/january_key_mend.h"
#include "core/store/ledger_tables.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "core/text/month_period.h"

namespace ravelto::ledger {

namespace {

const std::array<const char*, 8> kTitles = {"車検整備",   "一般整備", "板金塗装",   "タイヤ交換",
                                            "オイル交換", "部品販売", "中古車販売", "１２ヶ月点検"};
const std::array<const char*, 4> kKinds = {"車検", "整備", "鈑金", "販売"};
const std::array<const char*, 4> kStaff = {"佐々木", "大野", "石井", "前田"};
// The payment kinds the window offers without RcInType.INI.
const std::array<const char*, 2> kPayKinds = {"口座振込み", "持参"};

// After the month's last day this rolls to the first of the next month, e.g. 2002-12-31 becomes
// 2003-01-01.
Date NextDay(Date d) {
    if (d.day < DaysInMonth(d.year, d.month)) return {d.year, d.month, d.day + 1};
    YearMonth m = NextMonth({d.year, d.month});
    return {m.year, m.month, 1};
}

// Steps back one day at a time, moving from the 1st to the last day of the previous month; callers
// pass at most 6 days.
Date DaysBefore(Date d, int days) {
    for (; days > 0; --days) {
        if (d.day > 1) {
            --d.day;
        } else {
            YearMonth m = PreviousMonth({d.year, d.month});
            d = {m.year, m.month, DaysInMonth(m.year, m.month)};
        }
    }
    return d;
}

// The days of a month period in order: those whose period is the month.
std::vector<Date> DaysOf(YearMonth month, int settle_day) {
    // The scan starts on the first of the previous month because, with a settlement day, part of
    // that month can belong to this period.
    YearMonth before = PreviousMonth(month);
    std::vector<Date> days;
    for (Date d{before.year, before.month, 1};
         d <= Date{month.year, month.month, DaysInMonth(month.year, month.month)}; d = NextDay(d))
        if (MonthOfDate(d, settle_day) == month) days.push_back(d);
    return days;
}

// The first eight fields are inputs; Balance fills adv_left and recv_left.
struct Amounts {
    int32_t prev_adv = 0, prev_recv = 0, fees = 0, sales = 0, deposit = 0, pay1 = 0, pay2 = 0,
            adjust = 0;
    int32_t adv_left = 0, recv_left = 0;
};

// The balance calculation: money received settles the brought-forward
// advances, the brought-forward receivables, the fees and the sales in turn.
void Balance(Amounts& a) {
    // The sums are taken in 64 bits so adding three int32 amounts cannot overflow.
    int64_t received = int64_t{a.deposit} + a.pay1 + a.pay2;
    // x is the money left after the brought-forward advances are settled; each branch tests how
    // far it reaches through receivables and then fees.
    int64_t x = received - a.prev_adv;
    int64_t A = a.prev_adv, B = a.prev_recv, F = a.fees, S = a.sales, J = a.adjust;
    int64_t adv, recv;
    // Traced: prev_recv 1000, fees 500, sales 2000, received 1200, no advance or adjustment gives
    // x = 1200, x − B = 200 and x − B − F = −300. That is the third branch: adv = 1000 + 500 −
    // 1200 = 300 and recv = 2000.
    if (x <= 0) {
        adv = F - x;
        recv = B + S - J;
    } else if (x - B <= 0) {
        adv = F;
        recv = B + S - x - J;
    } else if (x - B - F <= 0) {
        adv = B + F - x;
        recv = S - J;
    } else {
        adv = 0;
        recv = S - (x - B - F) - J;
    }
    (void)A;
    // The results are narrowed back to 32 bits for the record's integer fields.
    a.adv_left = static_cast<int32_t>(adv);
    a.recv_left = static_cast<int32_t>(recv);
}

}  // namespace

GeneratedLedger GenerateLedger(store::Database& db, const GeneratorOptions& opt) {
    DemoRandom r(opt.seed);
    GeneratedLedger out;
    // per_month is at least 1 so the division is defined, and months rounds up, e.g. 1000 records
    // at 800 a month give 2 months: 800 in the older, 200 in the newest.
    const int per_month = std::max(1, opt.per_month);
    const int months = std::max(1, (opt.records + per_month - 1) / per_month);
    // The clock is pinned to the first of the newest month, so SalesDateKey resolves dates the
    // same way whatever the real date is.
    FixedClock clock(Date{opt.year, opt.month, 1});

    // Era dates start with Meiji: a ledger reaching further back cannot be written.
    YearMonth oldest{opt.year, opt.month};
    for (int k = 1; k < months; ++k)
        oldest = PreviousMonth(oldest);
    // With a settlement day a period starts in the month before, so the oldest allowed period is
    // one month later than with month-end periods.
    const YearMonth earliest = opt.settle_day == 0 ? YearMonth{1868, 1} : YearMonth{1868, 2};
    if (oldest < earliest)
        throw std::invalid_argument(std::to_string(months) +
                                    "か月分の台帳は明治元年より前にさかのぼるため作れません。" +
                                    "1か月の件数を増やして、月の数を減らしてください。");

    // For example, 1000 records with no customer count give max(20, 166) = 166 customers.
    const int pool = opt.customers > 0 ? opt.customers : std::max(20, opt.records / 6);
    const std::vector<DemoVehicle> customers = MakeDemoVehicles(r, pool);

    store::Table& ledger = db.Open(ReceiveTable());
    store::Table& totals = db.Open(TotalsTable());
    // Every key below is given by today's rule: a new ledger needs no mend of old keys.
    const bool new_ledger = ledger.RecordCount() == 0;
    store::Transaction tx(db);

    int remaining = opt.records;
    YearMonth month = oldest;
    for (int mi = 0; mi < months; ++mi, month = NextMonth(month)) {
        // Only the last and newest month is open; older months are written as closed.
        bool open_month = mi == months - 1;
        int count = std::min(per_month, remaining);
        remaining -= count;
        std::string label = MonthLabelOf(month, opt.settle_day);
        out.month_labels.push_back(label);
        out.month_counts.push_back(count);
        std::vector<Date> days = DaysOf(month, opt.settle_day);
        // The newest month ends today: no job is dated after it.
        if (open_month && opt.newest_day > 0)
            while (days.size() > 1 && Date{opt.year, opt.month, opt.newest_day} < days.back())
                days.pop_back();

        // The eleven sums follow the order of v below and the totals fields from tot::kPrevAdvance
        // on.
        std::array<int64_t, 11> sums{};
        for (int i = 0; i < count; ++i) {
            // Skewed toward the first customers, as regulars come back. In 64
            // bits: the product of two indexes passes 2^31 from a pool of
            // 46,341 customers (about 280,000 records) on.
            const int64_t a_index = r.Below(pool);
            const int64_t b_index = r.Below(pool);
            const DemoVehicle& c = customers[static_cast<size_t>(a_index * b_index / pool)];
            Amounts a;
            // Six percent are carry-over records: dated with the month label, holding only
            // brought-forward balances, and written in mode 2.
            bool carry = r.Chance(6);
            std::string sales_date;
            // Records are spread evenly over the days: with 31 days and 800 records, record 400
            // gets day index 31 × 400 / 800 = 15.
            Date date = days[static_cast<size_t>(days.size() * i / std::max(1, count))];
            int write_mode = 0;
            if (carry) {
                sales_date = label;
                write_mode = 2;
                a.prev_adv = r.Chance(40) ? r.Between(1, 400) * 100 : 0;
                a.prev_recv = r.Between(1, 2000) * 100;
            } else {
                sales_date = DateToEraString(date);
                write_mode = r.Chance(35) ? 1 : 0;
                a.fees = r.Chance(45) ? r.Between(100, 900) * 100 : 0;
                a.sales = r.Between(30, 3000) * 100;
            }
            int64_t owed = int64_t{a.prev_adv} + a.prev_recv + a.fees + a.sales;
            // Kinds 0–5 pay in full and 6–7 take half as a deposit, with the rest paid half the
            // time. Kind 8 pays two thirds in two equal payments, and kind 9 pays nothing.
            int kind = r.Below(10);
            if (kind < 6) {
                a.pay1 = static_cast<int32_t>(owed);  // paid in full
            } else if (kind < 8) {
                // The deposit is rounded down to hundreds, e.g. owed 12,345 gives 12,345 / 2 =
                // 6,172, then 61 × 100 = 6,100.
                a.deposit = static_cast<int32_t>(owed / 2 / 100 * 100);
                a.pay1 = r.Chance(50) ? static_cast<int32_t>(owed - a.deposit) : 0;
            } else if (kind < 9) {
                a.pay1 = static_cast<int32_t>(owed / 3 / 100 * 100);
                a.pay2 = static_cast<int32_t>(owed / 3 / 100 * 100);
            }
            if (r.Chance(5)) a.adjust = r.Between(1, 50) * 10;
            if (opt.invoicing && open_month) {
                if (write_mode == 1) write_mode = 0;
                // The deposit moves into the first payment, so the money received and thus the
                // balances stay unchanged.
                a.pay1 += std::exchange(a.deposit, 0);
            }
            Balance(a);
            int32_t balance = a.adv_left + a.recv_left;
            // A closed month's job record that still has money owed is written in mode 3.
            if (!open_month && balance != 0 && !carry) write_mode = 3;

            ledger.Append();
            using namespace rcv;
            ledger.SetText(kSalesDate, sales_date);
            if (!carry) {
                // Brought in up to a week before; era dates begin with Meiji.
                const Date in_date = DaysBefore(date, r.Between(0, 6));
                // The in date is 0–6 days before the job date and is clamped to the first date an
                // era string can hold.
                ledger.SetText(kInDate, DateToEraString(std::max(in_date, kFirstEraDate)));
                ledger.SetText(kOutDate, DateToEraString(date));
            }
            ledger.SetText(kFurigana, c.reading);
            ledger.SetText(kName, c.name);
            ledger.SetText(kTitle, carry ? sj("繰越") : sj(r.Pick(kTitles)));
            ledger.SetText(kRegNo, c.reg_no);
            ledger.SetText(kCarName, c.car);
            ledger.SetText(kPostCode, c.postal);
            ledger.SetText(kAddress, c.address);
            ledger.SetText(kPhone, c.phone);
            ledger.SetInt(kPrevAdvance, a.prev_adv);
            ledger.SetInt(kPrevReceivable, a.prev_recv);
            ledger.SetInt(kPrevTotal, int64_t{a.prev_adv} + a.prev_recv);
            ledger.SetInt(kFees, a.fees);
            ledger.SetInt(kSales, a.sales);
            ledger.SetInt(kBilled, int64_t{a.fees} + a.sales);
            if (a.deposit) {
                ledger.SetText(kDepositDate, DateToEraString(date));
                ledger.SetInt(kDeposit, a.deposit);
                ledger.SetText(kDepositKind, sj(r.Pick(kPayKinds)));
            }
            if (a.pay1) {
                ledger.SetText(kPayDate1, DateToEraString(date));
                ledger.SetInt(kPayment1, a.pay1);
                ledger.SetText(kPayKind1, sj(r.Pick(kPayKinds)));
            }
            if (a.pay2) {
                ledger.SetText(kPayDate2, DateToEraString(date));
                ledger.SetInt(kPayment2, a.pay2);
                ledger.SetText(kPayKind2, sj(r.Pick(kPayKinds)));
            }
            if (a.adjust) ledger.SetInt(kAdjustment, a.adjust);
            ledger.SetInt(kAdvanceLeft, a.adv_left);
            ledger.SetInt(kReceivableLeft, a.recv_left);
            ledger.SetInt(kBalance, balance);
            ledger.SetInt(kWriteMode, write_mode);
            // Work details go on every mode-1 record and on 30 percent of other job records. Parts
            // and labour always add up to sales, e.g. 1,501 splits into 750 and 751.
            if (write_mode == 1 || (!carry && r.Chance(30))) {
                ledger.SetText(kJobKind, sj(r.Pick(kKinds)));
                ledger.SetText(kMileage, std::to_string(r.Between(1000, 150000)));
                ledger.SetText(kReceptionStaff, sj(r.Pick(kStaff)));
                ledger.SetText(kMechanic, sj(r.Pick(kStaff)));
                ledger.SetInt(kPartsTotal, a.sales / 2);
                ledger.SetInt(kLabourTotal, a.sales - a.sales / 2);
            }
            ledger.SetText(kExcludeFromTotal, r.Chance(3) ? "True" : "False");
            // The key uses the same settlement day and the pinned clock, so a month label and a
            // dated sales date both resolve against the newest month.
            ledger.SetInt(kSalesDateKey, SalesDateKey(sales_date, opt.settle_day, clock));
            ledger.Post();

            // The received column joins the deposit and both payments, as the totals table has one
            // 入金額 field.
            const int64_t v[11] = {a.prev_adv,
                                   a.prev_recv,
                                   int64_t{a.prev_adv} + a.prev_recv,
                                   a.fees,
                                   a.sales,
                                   int64_t{a.fees} + a.sales,
                                   int64_t{a.deposit} + a.pay1 + a.pay2,
                                   a.adjust,
                                   a.adv_left,
                                   a.recv_left,
                                   balance};
            for (int k = 0; k < 11; ++k)
                sums[static_cast<size_t>(k)] += v[k];
        }

        totals.Append();
        totals.SetText(tot::kSalesDate, label);
        for (int k = 0; k < 11; ++k)
            totals.SetInt(tot::kPrevAdvance + k, sums[static_cast<size_t>(k)]);
        totals.SetInt(tot::kWriteMode, open_month ? 1 : 2);
        totals.Post();
        out.records += count;
    }
    // Only a table that was empty before this run is marked; a table holding older records keeps
    // whatever its keys need.
    if (new_ledger) MarkSalesDateKeysCurrent(ledger);
    // Nothing is committed if an exception leaves earlier.
    tx.Commit();
    return out;
}

}  // namespace ravelto::ledger
