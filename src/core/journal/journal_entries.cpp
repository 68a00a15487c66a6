/*
 * Turns ledger records into journal entries for a period. ReadJournalJobs loads every record of
 * the receive table under one snapshot, PeriodOfLabels or PeriodOfMonths fixes the inclusive date
 * range, and BuildEntries makes, per record, a job entry, an adjustment entry and one entry per
 * payment. Each entry passes through Settle, and the result comes back sorted by date. The local
 * helpers parse CP932 era dates, where a bare month label stands for the last day of its
 * settlement period.
 */
#include "core/journal/journal_entries.h"

#include <algorithm>
#include <optional>

#include "core/accounting/tax_figures.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/store/table_scan.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"

namespace ravelto::journal {

namespace {

// Two full-width digits at `at`; -1 when they are not.
int FullWidthNumber(std::string_view text, size_t at) {
    // Each of the two double-byte characters adds one decimal digit, its trail byte minus the
    // lowest accepted one, so the pairs for 0 and 7 give 0*10+7 = 7; a text too short for either
    // pair gives -1.
    int value = 0;
    for (size_t i = at; i < at + 4; i += 2) {
        if (text.size() < i + 2) return -1;
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (lead != 0x82 || trail < 0x4F || trail > 0x58) return -1;
        value = value * 10 + (trail - 0x4F);
    }
    return value;
}

struct ParsedDate {
    YearMonth month;
    int day = 0;  // 0: a bare month label
};
// A month text of 16 bytes or fewer is a bare label. A longer one must be exactly 22 bytes: day
// digits at offsets 16 to 19, then 日 at 20 and 21, forming a real date. Anything else, day 00
// included, gives nothing.
std::optional<ParsedDate> Parse(std::string_view text) {
    static const std::string kDay = sj("日");
    const auto month = ParseMonthLabel(text);
    if (!month) return std::nullopt;
    if (text.size() <= 16) return ParsedDate{*month, 0};
    const int day = FullWidthNumber(text, 16);
    if (text.size() != 22 || day < 1 || text.substr(20, 2) != kDay ||
        !IsValidDate({month->year, month->month, day}))
        return std::nullopt;
    return ParsedDate{*month, day};
}

std::optional<Date> DateOf(std::string_view text) {
    const auto p = Parse(text);
    if (!p || p->day == 0) return std::nullopt;
    return Date{p->month.year, p->month.month, p->day};
}

// A job's date: its 売上日, or the last day of the period a bare label names.
std::optional<Date> JobDate(std::string_view sales_date, int settle_day) {
    const auto p = Parse(sales_date);
    if (!p) return std::nullopt;
    if (p->day != 0) return Date{p->month.year, p->month.month, p->day};
    // A DateError from the period makes the job undated, so BuildEntries lists it in skipped
    // instead of stopping.
    try {
        return DateOf(PeriodOf(p->month, settle_day).last);
    } catch (const DateError&) {
        return std::nullopt;
    }
}

// Empty parts are dropped, so no doubled space appears: {"A", "", "B"} gives "A B", and all empty
// gives "".
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// A negative amount stands on the other side; a line of 0 is left out.
void Settle(JournalEntry& e) {
    // Lines keep their order within a side, but debits are placed before credits, so a negated
    // debit lands among the credits ahead of the original ones.
    std::vector<EntryLine> debits, credits;
    auto place = [&](EntryLine l, bool debit) {
        if (l.amount == 0) return;
        // Tax is negated with the amount: a debit of -1100 with tax -100 becomes a credit of 1100
        // with tax 100.
        if (l.amount < 0) {
            l.amount = -l.amount;
            l.tax = -l.tax;
            debit = !debit;
        }
        (debit ? debits : credits).push_back(std::move(l));
    };
    for (auto& l : e.debits)
        place(l, true);
    for (auto& l : e.credits)
        place(l, false);
    e.debits = std::move(debits);
    e.credits = std::move(credits);
}

}  // namespace

int64_t JournalEntry::DebitTotal() const {
    int64_t t = 0;
    for (const auto& l : debits)
        t += l.amount;
    return t;
}

int64_t JournalEntry::CreditTotal() const {
    int64_t t = 0;
    for (const auto& l : credits)
        t += l.amount;
    return t;
}

std::vector<JournalJob> ReadJournalJobs(store::Database& db) {
    using namespace ledger::rcv;
    store::Table& receive = db.Open(ledger::ReceiveTable());
    // Held until return, so every row scanned comes from one consistent read.
    store::ReadSnapshot snapshot(db);
    // The order of this list fixes the indexes r.Text and r.Int use below; each payment takes
    // three consecutive slots (date, amount, kind) starting at 13.
    const std::vector<int> fields = {
        kSalesDate,   kName,     kTitle,          kCarName,     kRegNo,
        kFees,        kSales,    kBilled,         kAdjustment,  kCompulsoryInsurance,
        kWeightTax,   kStampFee, kConsumptionTax, kDepositDate, kDeposit,
        kDepositKind, kPayDate1, kPayment1,       kPayKind1,    kPayDate2,
        kPayment2,    kPayKind2};
    std::vector<JournalJob> jobs;
    store::ScanTable(receive, fields, [&](const store::ScanRow& r) {
        JournalJob j;
        j.sales_date = r.Text(0);
        j.name = r.Text(1);
        j.title = r.Text(2);
        j.car_name = r.Text(3);
        j.reg_no = r.Text(4);
        j.fees = r.Int(5);
        j.sales = r.Int(6);
        j.billed = r.Int(7);
        j.adjustment = r.Int(8);
        j.compulsory_insurance = r.Int(9);
        j.weight_tax = r.Int(10);
        j.stamp_fee = r.Int(11);
        j.consumption_tax = r.Int(12);
        for (int k = 0; k < 3; ++k) {
            auto& p = j.paid[static_cast<size_t>(k)];
            p.date = r.Text(13 + 3 * k);
            p.amount = r.Int(14 + 3 * k);
            p.kind = r.Text(15 + 3 * k);
        }
        jobs.push_back(std::move(j));
    });
    return jobs;
}

// Both must be exactly 16 bytes, so a text longer than a bare month label is refused here.
JournalPeriod PeriodOfLabels(const std::string& from, const std::string& to, int settle_day) {
    const auto a = ParseMonthLabel(from);
    const auto b = ParseMonthLabel(to);
    if (!a || !b || from.size() != 16 || to.size() != 16)
        throw JournalError("期間は月（例：令和０７年０４月）で指定してください。");
    return PeriodOfMonths(*a, *b, settle_day);
}

JournalPeriod PeriodOfMonths(YearMonth from, YearMonth to, int settle_day) {
    // From equal to to is one month; the first day comes from from's period and the last from
    // to's.
    if (to < from) throw JournalError("期間の終わりが始まりより前です。");
    try {
        const auto first = DateOf(PeriodOf(from, settle_day).first);
        const auto last = DateOf(PeriodOf(to, settle_day).last);
        if (!first || !last) throw JournalError("期間を日付にできません。");
        return JournalPeriod{*first, *last, settle_day};
    } catch (const DateError& e) {
        throw JournalError(e.what());
    }
}

JournalResult BuildEntries(const std::vector<JournalJob>& jobs, const JournalPeriod& period,
                           const AccountMapping& m, const EntryOptions& options) {
    JournalResult out;
    // Capacity only; a record can give up to five entries or none.
    out.entries.reserve(jobs.size() * 2);
    static const std::string kPaymentMemo = sj("入金");
    static const std::string kAdjustmentMemo = sj("調整額");
    auto in_period = [&](const Date& d) { return period.first <= d && d <= period.last; };
    auto receivable = [&](const JournalJob& j, int64_t amount) {
        // A receivable line always names the customer as sub-account and carries no tax; the freee
        // export finds customer lines by that sub-account.
        return EntryLine{m.receivable, j.name, m.outside_tax, amount, 0, false};
    };
    for (size_t n = 0; n < jobs.size(); ++n) {
        const JournalJob& j = jobs[n];
        const int source = static_cast<int>(n);
        const auto date = JobDate(j.sales_date, period.settle_day);
        // An undated record is reported only when it carries money (billed, adjustment or any
        // payment); one without is dropped silently.
        if (!date) {
            if (j.billed != 0 || j.adjustment != 0 ||
                std::any_of(j.paid.begin(), j.paid.end(), [](auto& p) { return p.amount != 0; }))
                out.skipped.push_back(Joined({j.name, j.sales_date}));
            continue;
        }
        const std::string job_memo = Joined({j.title, j.car_name, j.reg_no});
        if (j.billed != 0 && in_period(*date)) {
            accounting::JobAmounts a;
            a.sales = j.sales;
            a.fees = j.fees;
            a.compulsory_insurance = j.compulsory_insurance;
            a.weight_tax = j.weight_tax;
            a.stamp_fee = j.stamp_fee;
            const auto f = accounting::JobFigures(a, options.rest_of_fees_is_advance);
            // The taxable part of the fees beyond the sales figure, booked as a second sales line
            // with its own included tax.
            const int64_t rest = f.taxable - j.sales;
            JournalEntry e;
            e.source = source;
            e.kind = EntryKind::Job;
            e.date = *date;
            e.partner = j.name;
            e.memo = job_memo;
            // A stored consumption tax is used as written; 0 means none was written, so the tax
            // included in sales at the standard rate is computed, rounded down.
            const int64_t sales_tax =
                j.consumption_tax != 0 ? j.consumption_tax
                                       : accounting::IncludedTax(j.sales, accounting::kStandardRate,
                                                                 TaxRounding::Down);
            e.credits.push_back(EntryLine{m.sales, {}, m.taxable_sales, j.sales, sales_tax, true});
            e.credits.push_back(EntryLine{m.advance, {}, m.outside_tax, f.advance, 0, false});
            e.credits.push_back(EntryLine{
                m.sales,
                {},
                m.taxable_sales,
                rest,
                accounting::IncludedTax(rest, accounting::kStandardRate, TaxRounding::Down),
                true});
            // What the credits come to is what is billed (請求合計 is always
            // 諸費用 + 売上), so the entry balances even on a record whose
            // stored total went astray.
            e.debits.push_back(receivable(j, int64_t{j.sales} + j.fees));
            Settle(e);
            // Dropped when Settle has removed every line, all amounts being 0.
            if (!e.debits.empty() || !e.credits.empty()) out.entries.push_back(std::move(e));
        }
        if (j.adjustment != 0 && in_period(*date)) {
            JournalEntry e;
            e.source = source;
            e.kind = EntryKind::Adjustment;
            e.date = *date;
            e.partner = j.name;
            e.memo = Joined({kAdjustmentMemo, job_memo});
            // Debited to the adjustment account and credited to the receivable, so a positive
            // adjustment lowers what the customer owes; a negative one is turned round by Settle.
            e.debits.push_back(EntryLine{
                m.adjustment,
                {},
                m.adjustment_tax,
                j.adjustment,
                accounting::IncludedTax(j.adjustment, accounting::kStandardRate, TaxRounding::Down),
                true});
            e.credits.push_back(receivable(j, j.adjustment));
            Settle(e);
            out.entries.push_back(std::move(e));
        }
        for (const auto& p : j.paid) {
            if (p.amount == 0) continue;
            // A payment without a date of its own is taken on its job's day.
            const Date pay_date = DateOf(p.date).value_or(*date);
            if (!in_period(pay_date)) continue;
            JournalEntry e;
            e.source = source;
            e.kind = EntryKind::Payment;
            e.date = pay_date;
            e.partner = j.name;
            // An empty kind gives the memo 入金; the debited account is whatever AccountOfKind
            // returns for the kind, empty or not.
            e.memo = Joined({p.kind.empty() ? kPaymentMemo : p.kind, job_memo});
            e.debits.push_back(
                EntryLine{m.AccountOfKind(p.kind), {}, m.outside_tax, p.amount, 0, false});
            e.credits.push_back(receivable(j, p.amount));
            Settle(e);
            out.entries.push_back(std::move(e));
        }
    }
    // By date, as met within a day: the order of a list of places, then the
    // entries moved once.
    std::vector<uint32_t> order(out.entries.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indexes leaves out.entries unmoved while the comparison reads it; stable_sort keeps
    // the build order within a day: record by record, job, then adjustment, then payments.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return out.entries[a].date < out.entries[b].date;
    });
    std::vector<JournalEntry> sorted;
    sorted.reserve(order.size());
    for (uint32_t i : order)
        sorted.push_back(std::move(out.entries[i]));
    out.entries = std::move(sorted);
    return out;
}

}  // namespace ravelto::journal
