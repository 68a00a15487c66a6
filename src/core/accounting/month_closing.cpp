/*
 * Closes a month of the ledger, carries its open balances into the next month, and lists records
 * whose payments lack dates. CloseMonth first posts the closed month's totals record. It then
 * collects every record of the ledger view still owing and not yet carried, marks each as carried,
 * and refilters the ledger to the next month. There each balance is added onto a matching record
 * found by Locate, or a new carry-over record is appended. Finally the next month's totals record
 * is rewritten from the sums of its view, and any amount leaving 32 bits throws AmountError naming
 * the field.
 */
#include "core/accounting/month_closing.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/accounting/balance.h"
#include "core/accounting/recalculation.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"

namespace ravelto::accounting {

namespace rcv = ledger::rcv;
namespace tot = ledger::tot;

namespace {

bool Fits(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Kept as UTF-8 because it is joined into messages whose CP932 parts are converted with
// Cp932ToUtf8Lenient.
const std::string& RangeText() {
    static const std::string text = "-2,147,483,648 ～ 2,147,483,647";
    return text;
}

// Whether `text` holds `part` as whole characters (a trail byte followed by
// a lead byte is no match).
bool ContainsChars(std::string_view text, std::string_view part) {
    // Steps one whole character at a time, so a match can start only on a character's first byte.
    for (size_t i = 0; i + part.size() <= text.size();) {
        if (text.compare(i, part.size(), part) == 0) return true;
        i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return false;
}

// What a carried record hands to the next month.
struct Carried {
    // rec_no is the view position at collection time and serves only as a hint; row_id is what
    // identifies the record.
    int rec_no = 0;
    int64_t row_id = 0;
    std::string sales_date, furigana, name, title, reg_no, car_name, post_code, address, phone;
    int32_t advance = 0, receivable = 0, balance = 0;
};

// Moves the cursor to a record of the view, by its position when it is still
// there, else by looking for it.
void GoTo(store::Table& ledger, int rec_no, int64_t row_id) {
    // The fast path applies when the record still sits at its old position; otherwise every record
    // of the view is scanned for the row id.
    if (rec_no <= ledger.RecordCount()) {
        ledger.SetRecNo(rec_no);
        if (ledger.RowId() == row_id) return;
    }
    for (int n = 1; n <= ledger.RecordCount(); ++n) {
        if (ledger.ReadAt(n).RowId() == row_id) {
            ledger.SetRecNo(n);
            return;
        }
    }
    throw store::StoreError("繰り越すレコードが見つかりません。");
}

// Adds a carried amount to a field of the target record, refused outside 32 bits.
void AddTo(store::Table& ledger, int field, int32_t amount, const Carried& from) {
    // The sum is taken in 64 bits, so an overflow is caught before SetInt narrows the value.
    const int64_t sum = int64_t{ledger.Int(field)} + amount;
    if (!Fits(sum))
        throw AmountError(
            "「" + Cp932ToUtf8Lenient(from.name) + "」の残金を繰り越すと、繰越先の「" +
            Cp932ToUtf8Lenient(ledger.Def().fields[field].name) + "」が扱える金額の範囲（" +
            RangeText() + "）を超えるため、確定できません。");
    ledger.SetInt(field, sum);
}

void AppendCarryOver(store::Table& ledger, const Carried& c, const NextMonth& next,
                     const ClosingSettings& settings, const Clock& clock) {
    static const std::string balance_mark = sj("残　");
    std::string title;
    // Only the keep-separate method gets a title, the old sales date plus the mark plus the old
    // title. A title already holding the mark is kept as is, so repeated carries do not stack
    // prefixes. Other methods leave the title empty.
    if (settings.carry_over_method == kKeepSeparate)
        title =
            ContainsChars(c.title, balance_mark) ? c.title : c.sales_date + balance_mark + c.title;
    ledger.Append();
    // A bare label falls inside the next month under either kind of month filter.
    ledger.SetText(rcv::kSalesDate, next.label);
    ledger.SetText(rcv::kFurigana, c.furigana);
    ledger.SetText(rcv::kName, c.name);
    ledger.SetText(rcv::kTitle, title);
    ledger.SetText(rcv::kRegNo, c.reg_no);
    ledger.SetText(rcv::kCarName, c.car_name);
    ledger.SetText(rcv::kPostCode, c.post_code);
    ledger.SetText(rcv::kAddress, c.address);
    ledger.SetText(rcv::kPhone, c.phone);
    // The carried amounts fill both the previous-month fields and the remaining fields, while this
    // month's fees, sales and billed start at 0.
    ledger.SetInt(rcv::kPrevAdvance, c.advance);
    ledger.SetInt(rcv::kPrevReceivable, c.receivable);
    ledger.SetInt(rcv::kPrevTotal, c.balance);
    ledger.SetInt(rcv::kFees, 0);
    ledger.SetInt(rcv::kSales, 0);
    ledger.SetInt(rcv::kBilled, 0);
    ledger.SetInt(rcv::kAdvanceLeft, c.advance);
    ledger.SetInt(rcv::kReceivableLeft, c.receivable);
    ledger.SetInt(rcv::kBalance, c.balance);
    ledger.SetInt(rcv::kWriteMode, 2);
    // The sort key is derived from the bare next-month label, the same value written to 売上日.
    ledger.SetInt(rcv::kSalesDateKey, ledger::SalesDateKey(next.label, settings.settle_day, clock));
    ledger.Post();
}

}  // namespace

NextMonth NextMonthOf(std::string_view label, int settle_day) {
    NextMonth next;
    next.label = NextMonthLabel(label, settle_day);
    // With settle day 0, start and end stay empty; LedgerMonthFilter then filters by the label
    // alone and never reads them.
    if (settle_day != 0) {
        const MonthPeriod period = PeriodOfLabel(next.label, settle_day);
        next.start = period.first;
        next.end = period.last;
    }
    return next;
}

std::string LedgerMonthFilter(const NextMonth& month, int settle_day) {
    if (settle_day == 0) return TotalsMonthFilter(month.label);
    return sj("(売上日 >= ") + store::QuoteValue(month.start) + sj(") and  (売上日 <= ") +
           store::QuoteValue(month.end) + ")";
}

std::string TotalsMonthFilter(std::string_view label) {
    // The label with a trailing * is the value compared; LedgerMonthFilter uses the same filter
    // for ledger records when the settle day is 0.
    return sj("(売上日 = ") + store::QuoteValue(std::string(label) + "*") + ")";
}

std::vector<MissingDate> FindMissingPaymentDates(const store::Table& ledger) {
    std::vector<MissingDate> out;
    const int count = ledger.RecordCount();
    for (int n = 1; n <= count; ++n) {
        const store::Record r = ledger.ReadAt(n);
        MissingDate m;
        // A date counts as missing only when its amount is non-zero; a zero amount with no date
        // passes.
        m.deposit_date = r.Int(rcv::kDeposit) != 0 && r.Text(rcv::kDepositDate).empty();
        m.pay_date1 = r.Int(rcv::kPayment1) != 0 && r.Text(rcv::kPayDate1).empty();
        m.pay_date2 = r.Int(rcv::kPayment2) != 0 && r.Text(rcv::kPayDate2).empty();
        if (!m.deposit_date && !m.pay_date1 && !m.pay_date2) continue;
        // rec_no is the 1-based position in the view, as ReadAt takes it.
        m.rec_no = n;
        m.name = r.Text(rcv::kName);
        m.title = r.Text(rcv::kTitle);
        m.sales_date = r.Text(rcv::kSalesDate);
        out.push_back(std::move(m));
    }
    return out;
}

std::string MissingPaymentDatesMessage(const std::vector<MissingDate>& missing, size_t max_listed) {
    bool deposit = false, payment = false;
    for (const MissingDate& m : missing) {
        deposit = deposit || m.deposit_date;
        payment = payment || m.pay_date1 || m.pay_date2;
    }
    std::string text;
    // A heading line is added only for each kind of date that is missing, and lines are joined
    // with \r.
    if (deposit) text += sj("　お預り日を入力してください。");
    if (payment) text += (text.empty() ? "" : "\r") + sj("　入金日を入力してください。");
    text += "\r" + sj("日付のない入金が ") + std::to_string(missing.size()) +
            sj(" 件あるため、確定できません。");
    const std::string blank = sj("　");
    // Example: 5 entries with max_listed 3 give three listed lines and then ほか 2 件; with
    // max_listed 0 only the headings and the ほか line remain.
    for (size_t i = 0; i < missing.size() && i < max_listed; ++i) {
        const MissingDate& m = missing[i];
        std::string line = m.name.empty() ? sj("（氏名なし）") : m.name;
        if (!m.title.empty()) line += blank + m.title;
        line += blank + (m.sales_date.empty() ? sj("（売上日なし）") : m.sales_date) + blank;
        std::string fields;
        for (const auto& [lacking, field] :
             {std::pair{m.deposit_date, "お預り日"}, std::pair{m.pay_date1, "入金日1"},
              std::pair{m.pay_date2, "入金日2"}})
            if (lacking) fields += (fields.empty() ? "" : sj("・")) + sj(field);
        text += "\r" + line + fields;
    }
    if (missing.size() > max_listed)
        text += "\r" + sj("ほか ") + std::to_string(missing.size() - max_listed) + sj(" 件");
    return text;
}

ClosingOutcome CloseMonth(store::Table& ledger, store::Table& totals,
                          const ClosingSettings& settings, const Clock& clock) {
    ClosingOutcome out;
    out.next = NextMonthOf(settings.month_label, settings.settle_day);
    const NextMonth& next = out.next;

    // The month closed. A month without a totals record gets one.
    if (totals.GetState() == store::State::Browse) totals.Edit();
    if (totals.GetState() == store::State::Insert && totals.Text(tot::kSalesDate).empty()) {
        totals.SetText(tot::kSalesDate, settings.month_label);
        for (const auto& name : TotalFieldNames())
            totals.SetInt(name, 0);
    }
    totals.SetInt(tot::kWriteMode, 2);
    totals.Post();

    // The records of the month with a balance still to carry, in view order.
    std::vector<Carried> carried;
    const int count = ledger.RecordCount();
    for (int n = 1; n <= count; ++n) {
        const store::Record r = ledger.ReadAt(n);
        // Records with a zero balance or write mode 3, meaning carried before, are skipped. So are
        // records whose sales date already falls under the next month's label.
        if (r.Int(rcv::kBalance) == 0 || r.Int(rcv::kWriteMode) == 3) continue;
        if (MonthLabel(r.Text(rcv::kSalesDate)) == next.label) continue;
        Carried c;
        c.rec_no = n;
        c.row_id = r.RowId();
        c.sales_date = r.Text(rcv::kSalesDate);
        c.furigana = r.Text(rcv::kFurigana);
        c.name = r.Text(rcv::kName);
        c.title = r.Text(rcv::kTitle);
        c.reg_no = r.Text(rcv::kRegNo);
        c.car_name = r.Text(rcv::kCarName);
        c.post_code = r.Text(rcv::kPostCode);
        c.address = r.Text(rcv::kAddress);
        c.phone = r.Text(rcv::kPhone);
        c.advance = r.Int(rcv::kAdvanceLeft);
        c.receivable = r.Int(rcv::kReceivableLeft);
        c.balance = r.Int(rcv::kBalance);
        carried.push_back(std::move(c));
    }
    // Each carried out once: 書込モード 3 is never carried again.
    for (const Carried& c : carried) {
        // Each Post may move records, so the position from the scan is checked against the row id
        // before editing.
        GoTo(ledger, c.rec_no, c.row_id);
        ledger.Edit();
        ledger.SetInt(rcv::kWriteMode, 3);
        ledger.Post();
    }

    // Into the next month: a record of its own period, found by the method,
    // or a new carry-over record.
    ledger.SetFilter(LedgerMonthFilter(next, settings.settle_day));
    if (!ledger.Filtered()) ledger.SetFiltered(true);
    static const std::string by_reg_no = sj("売上日;登録番号;氏名");
    static const std::string by_name = sj("売上日;氏名");
    // 登録番号 and 氏名 of the records a search can find, so that a search
    // certain to find nothing is not made.
    std::vector<std::pair<std::string, std::string>> targets;
    // Both merge methods search first by 売上日, 登録番号 and 氏名; only kMergeByName then falls back to
    // 売上日 and 氏名.
    const bool merging = settings.carry_over_method == kMergeByRegNoAndName ||
                         settings.carry_over_method == kMergeByName;
    if (merging) {
        for (int n = 1; n <= ledger.RecordCount(); ++n) {
            const store::Record r = ledger.ReadAt(n);
            if (r.Text(rcv::kSalesDate).starts_with(next.label))
                targets.emplace_back(r.Text(rcv::kRegNo), r.Text(rcv::kName));
        }
    }
    // A prefix check over targets: Locate is called only when some next-month record's name begins
    // with the carried name, and, for the first search, also its 登録番号 with the carried one.
    auto may_find = [&](const Carried& c, bool by_reg) {
        for (const auto& [reg_no, name] : targets)
            if (name.starts_with(c.name) && (!by_reg || reg_no.starts_with(c.reg_no))) return true;
        return false;
    };
    for (const Carried& c : carried) {
        bool found = false;
        if (merging && may_find(c, true))
            found = ledger.Locate(by_reg_no, {next.label, c.reg_no, c.name}, true);
        if (!found && settings.carry_over_method == kMergeByName && may_find(c, false))
            found = ledger.Locate(by_name, {next.label, c.name}, true);
        if (found) {
            // Added to what the target owes; its own balances are worked out
            // again when one of its amounts is next entered.
            ledger.Edit();
            AddTo(ledger, rcv::kPrevAdvance, c.advance, c);
            AddTo(ledger, rcv::kAdvanceLeft, c.advance, c);
            AddTo(ledger, rcv::kPrevReceivable, c.receivable, c);
            AddTo(ledger, rcv::kReceivableLeft, c.receivable, c);
            AddTo(ledger, rcv::kPrevTotal, c.balance, c);
            AddTo(ledger, rcv::kBalance, c.balance, c);
            ledger.Post();
        } else {
            AppendCarryOver(ledger, c, next, settings, clock);
            // The new record joins targets, so a later carried record of the same customer merges
            // into it. Two carried records with one name and number give one new record and one
            // merge.
            if (merging) targets.emplace_back(c.reg_no, c.name);
            ++out.created;
        }
        // carried counts merges and new records alike; created counts only new records.
        ++out.carried;
    }

    // The next month's totals record: the sums of its records.
    const TotalAmounts sums = SumOfView(ledger);
    const auto& names = TotalFieldNames();
    for (int i = 0; i < kTotalCount; ++i)
        if (!Fits(sums[i]))
            throw AmountError(Cp932ToUtf8Lenient(next.label) + "の「" +
                              Cp932ToUtf8Lenient(names[i]) + "」の合計が扱える金額の範囲（" +
                              RangeText() + "）を超えるため、確定できません。");
    totals.SetFilter(TotalsMonthFilter(next.label));
    if (!totals.Filtered()) totals.SetFiltered(true);
    totals.Edit();  // on an empty view this begins the month's record
    totals.SetText(tot::kSalesDate, next.label);
    for (int i = 0; i < kTotalCount; ++i)
        totals.SetInt(names[i], sums[i]);
    // The next month's totals record gets write mode 1, while the closed month's record got 2.
    totals.SetInt(tot::kWriteMode, 1);
    totals.Post();
    // The ledger is left on the first record of the next month's view.
    ledger.First();
    return out;
}

}  // namespace ravelto::accounting
