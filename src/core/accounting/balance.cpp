/*
 * Keeps each ledger record's amounts and its month's totals record in step. Allocate applies the
 * money received to what is owed and gives the advance and receivable remainders. PlanCarCalc
 * recomputes the derived fields of a record and the new month totals from the change since the
 * snapshot, and it throws AmountError on int32 overflow before anything is written. Apply then
 * writes only the fields that differ and moves the snapshot forward. CheckAmountEntry runs the
 * same plan only to raise errors. The file also parses and formats amount text and sums the
 * personal-mode totals line.
 */
#include "core/accounting/balance.h"

#include <limits>

#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::accounting {

namespace {

// The fields hold int32 values. Sums are worked in int64 and checked against these bounds before
// they are narrowed back.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

bool Fits(int64_t v) {
    return v >= kMin && v <= kMax;
}

// The text is built once and shared by every range message.
const std::string& RangeText() {
    static const std::string text = "-2,147,483,648 ～ 2,147,483,647";
    return text;
}

// field: CP932 name.
[[noreturn]] void RecordOverflow(const std::string& field) {
    throw AmountError("「" + Cp932ToUtf8Lenient(field) + "」が扱える金額の範囲（" + RangeText() +
                      "）を超えるため、この金額は入力できません。");
}

[[noreturn]] void TotalOverflow(const std::string& field) {
    throw AmountError("月の合計の「" + Cp932ToUtf8Lenient(field) + "」が扱える金額の範囲（" +
                      RangeText() + "）を超えるため、この金額は入力できません。");
}

// Built on the first call and reused, so each lookup by name uses the same converted string.
const std::string& SalesDateField() {
    static const std::string name = sj("売上日");
    return name;
}
const std::string& WriteModeField() {
    static const std::string name = sj("書込モード");
    return name;
}

// Field positions of the amounts in a table, looked up by name.
template <size_t N>
std::array<int, N> Indexes(const store::Table& table, const std::array<std::string, N>& names) {
    // The positions are resolved once, so the read loops index by position instead of by name on
    // every field.
    std::array<int, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = table.FieldIndex(names[i]);
    return out;
}

// The record's change against the snapshot, as the totals count it.
TotalAmounts Difference(const AmountSnapshot& now, const AmountSnapshot& before) {
    // Widening to int64 keeps the change of two extreme int32 values from overflowing.
    auto d = [&](int i) { return int64_t{now[i]} - int64_t{before[i]}; };
    TotalAmounts out{};
    out[kTotPrevAdvance] = d(kPrevAdvance);
    out[kTotPrevReceivable] = d(kPrevReceivable);
    out[kTotPrevTotal] = d(kPrevTotal);
    out[kTotFees] = d(kFees);
    out[kTotSales] = d(kSales);
    out[kTotBilled] = d(kBilled);
    // The three receipt fields fold into one totals field. That is why the totals have 11 amounts
    // against the record's 13.
    out[kTotReceived] = d(kDeposit) + d(kPayment1) + d(kPayment2);
    out[kTotAdjustment] = d(kAdjustment);
    out[kTotAdvanceLeft] = d(kAdvanceLeft);
    out[kTotReceivableLeft] = d(kReceivableLeft);
    out[kTotBalance] = d(kBalance);
    return out;
}

void WriteRecordAmounts(store::Table& ledger, const AmountSnapshot& before,
                        const AmountSnapshot& after) {
    static const auto& names = AmountFieldNames();
    for (int i = 0; i < kAmountCount; ++i) {
        // The three balances are always set, so a new record shows 0, not nothing.
        const bool balance = i == kAdvanceLeft || i == kReceivableLeft || i == kBalance;
        // Example: a new record whose balance is 0 both before and after, but whose field text is
        // empty, still gets 0 written.
        if (after[i] != before[i] || (balance && ledger.Text(names[i]).empty()))
            ledger.SetInt(names[i], after[i]);
    }
}

// A totals record just begun holds 0 in every amount, not nothing, like the
// totals records that closing writes.
void ZeroEmptyTotals(store::Table& totals) {
    // Only a totals record being inserted is filled. A record under edit keeps its own values.
    if (totals.GetState() != store::State::Insert) return;
    for (const auto& name : TotalFieldNames())
        if (totals.Text(name).empty()) totals.SetInt(name, 0);
}

}  // namespace

const std::array<std::string, kAmountCount>& AmountFieldNames() {
    static const std::array<std::string, kAmountCount> names = {
        sj("先月立替残"), sj("先月売掛残"), sj("先月残合計"), sj("諸費用"),  sj("売上"),
        sj("請求合計"),   sj("お預り"),     sj("入金額1"),    sj("入金額2"), sj("調整額"),
        sj("立替残金"),   sj("売掛残金"),   sj("残金合計"),
    };
    return names;
}

const std::array<std::string, kTotalCount>& TotalFieldNames() {
    static const std::array<std::string, kTotalCount> names = {
        sj("先月立替残"), sj("先月売掛残"), sj("先月残合計"), sj("諸費用"),
        sj("売上"),       sj("請求合計"),   sj("入金額"),     sj("調整額"),
        sj("立替残金"),   sj("売掛残金"),   sj("残金合計"),
    };
    return names;
}

// Received money pays the brought-forward advances first, then the brought-forward receivable,
// then fees, and sales last. Adjustment always lowers the receivable. In every branch the total
// equals prev_advance + prev_receivable + fees + sales − received − adjustment. Example:
// prev_advance 1000, prev_receivable 2000, fees 500, sales 3000, received 2500 gives x = 1500. The
// second branch applies, so advance is 500, receivable is 2000 + 3000 − 1500 = 3500, and the total
// is 4000.
Remaining Allocate(const Owed& o) {
    // x: what is left of the money received once the brought-forward
    // advances are settled.
    const int64_t x = o.received - o.prev_advance;
    Remaining r;
    // The brought-forward advances are not fully paid, so the shortfall (−x) stays on the advance
    // side with the fees.
    if (x <= 0) {
        r.advance = o.fees - x;
        r.receivable = o.prev_receivable + o.sales - o.adjustment;
    } else if (x - o.prev_receivable <= 0) {
        r.advance = o.fees;
        r.receivable = o.prev_receivable + o.sales - x - o.adjustment;
    } else if (x - o.prev_receivable - o.fees <= 0) {
        r.advance = o.prev_receivable + o.fees - x;
        r.receivable = o.sales - o.adjustment;
    } else {
        r.advance = 0;
        r.receivable = o.sales - (x - o.prev_receivable - o.fees) - o.adjustment;
    }
    r.total = r.advance + r.receivable;
    return r;
}

Owed OwedOf(const AmountSnapshot& a) {
    Owed o;
    o.prev_advance = a[kPrevAdvance];
    o.prev_receivable = a[kPrevReceivable];
    o.fees = a[kFees];
    o.sales = a[kSales];
    // The three payments are added in int64, so their sum cannot overflow.
    o.received = int64_t{a[kDeposit]} + a[kPayment1] + a[kPayment2];
    o.adjustment = a[kAdjustment];
    return o;
}

// Shows which stored sum an edited field feeds. Editing a brought-forward amount refreshes
// PrevTotal, fees or sales refresh Billed, and any other field leaves both sums as stored.
SumOf SumOfField(int amount_index) {
    switch (amount_index) {
        case kPrevAdvance:
        case kPrevReceivable:
            return SumOf::BroughtForward;
        case kFees:
        case kSales:
            return SumOf::Billed;
        default:
            return SumOf::None;
    }
}

CarCalcResult PlanCarCalc(const AmountSnapshot& record, SumOf sum, const MonthTotals& month,
                          const AmountSnapshot& snapshot) {
    const auto& names = AmountFieldNames();
    CarCalcResult out;
    out.record = record;
    // Only the sum named by the SumOf value is recomputed. With SumOf::None, as CarCalc passes,
    // PrevTotal and Billed are kept as read.
    if (sum == SumOf::BroughtForward) {
        int64_t v = int64_t{record[kPrevAdvance]} + record[kPrevReceivable];
        if (!Fits(v)) RecordOverflow(names[kPrevTotal]);
        out.record[kPrevTotal] = static_cast<int32_t>(v);
    } else if (sum == SumOf::Billed) {
        int64_t v = int64_t{record[kFees]} + record[kSales];
        if (!Fits(v)) RecordOverflow(names[kBilled]);
        out.record[kBilled] = static_cast<int32_t>(v);
    }
    // The remainders are worked from the record after its sum is refreshed. This function writes
    // nothing, so an overflow leaves the tables untouched.
    const Remaining r = Allocate(OwedOf(out.record));
    if (!Fits(r.advance)) RecordOverflow(names[kAdvanceLeft]);
    if (!Fits(r.receivable)) RecordOverflow(names[kReceivableLeft]);
    if (!Fits(r.total)) RecordOverflow(names[kBalance]);
    out.record[kAdvanceLeft] = static_cast<int32_t>(r.advance);
    out.record[kReceivableLeft] = static_cast<int32_t>(r.receivable);
    out.record[kBalance] = static_cast<int32_t>(r.total);

    // Only the open month, or the only month of a fresh ledger, follows its
    // records; a closed month's totals stay as they were closed.
    out.totals_reached = month.write_mode == 1 || month.single_month;
    if (!out.totals_reached) return out;
    // The change is measured against the snapshot, not the stored record. Example: month sales are
    // 10000, the snapshot holds 3000 and the record now holds 3500, so the new month sales are
    // 10500.
    const TotalAmounts diff = Difference(out.record, snapshot);
    const auto& total_names = TotalFieldNames();
    for (int i = 0; i < kTotalCount; ++i) {
        out.totals[i] = month.amounts[i] + diff[i];
        if (!Fits(out.totals[i])) TotalOverflow(total_names[i]);
    }
    return out;
}

AmountSnapshot ReadAmounts(const store::Table& ledger) {
    // Reads all 13 amounts of the ledger's current record.
    const auto idx = Indexes(ledger, AmountFieldNames());
    AmountSnapshot out{};
    for (int i = 0; i < kAmountCount; ++i)
        out[i] = ledger.Int(idx[i]);
    return out;
}

TotalAmounts ReadTotals(const store::Table& totals) {
    TotalAmounts out{};
    // An empty totals table in browse has no current record to read, so the month counts as all
    // zeros.
    if (totals.GetState() == store::State::Browse && totals.RecordCount() == 0) return out;
    const auto idx = Indexes(totals, TotalFieldNames());
    for (int i = 0; i < kTotalCount; ++i)
        out[i] = totals.Int(idx[i]);
    return out;
}

namespace {

int ReadWriteMode(const store::Table& totals) {
    // For the same empty table, mode 0 leaves the month closed unless it is the ledger's single
    // month.
    if (totals.GetState() == store::State::Browse && totals.RecordCount() == 0) return 0;
    return totals.Int(WriteModeField());
}

MonthTotals MonthOf(const store::Table& totals, const TotalsContext& context) {
    MonthTotals m;
    m.write_mode = ReadWriteMode(totals);
    m.single_month = context.single_month;
    m.amounts = ReadTotals(totals);
    return m;
}

bool Apply(store::Table& ledger, store::Table& totals, const TotalsContext& context,
           AmountSnapshot& snapshot, const AmountSnapshot& before, const CarCalcResult& plan) {
    // Totals enter edit only when this record reaches them. A totals record already in edit or
    // insert is left in that state and not posted here.
    if (plan.totals_reached && totals.GetState() == store::State::Browse) totals.Edit();
    WriteRecordAmounts(ledger, before, plan.record);
    // For a closed month the snapshot is not moved, and the false result tells the caller the
    // totals were not touched.
    if (!plan.totals_reached) return false;
    // Stamps the selected month's label and marks the month open (mode 1).
    totals.SetText(SalesDateField(), context.selected_month_label);
    totals.SetInt(WriteModeField(), 1);
    ZeroEmptyTotals(totals);
    const auto& names = TotalFieldNames();
    // The totals are read after the empty fields are zeroed, so an empty field compares as 0 and
    // only real changes are written.
    const TotalAmounts now = ReadTotals(totals);
    for (int i = 0; i < kTotalCount; ++i)
        if (plan.totals[i] != now[i]) totals.SetInt(names[i], plan.totals[i]);
    // Moving the snapshot forward means the next calculation counts only the change made after
    // this one, so a second field exit does not count the same edit twice.
    snapshot = plan.record;
    return true;
}

}  // namespace

bool CarCalc(store::Table& ledger, store::Table& totals, const TotalsContext& context,
             AmountSnapshot& snapshot) {
    const AmountSnapshot before = ReadAmounts(ledger);
    // Only the remainders and the totals are refreshed. The stored PrevTotal and Billed are taken
    // as they are.
    const CarCalcResult plan = PlanCarCalc(before, SumOf::None, MonthOf(totals, context), snapshot);
    return Apply(ledger, totals, context, snapshot, before, plan);
}

bool AmountFieldExit(store::Table& ledger, store::Table& totals, SumOf sum,
                     const TotalsContext& context, AmountSnapshot& snapshot) {
    // Entering edit takes the snapshot (the ledger's edit handler).
    if (ledger.GetState() == store::State::Browse) ledger.Edit();
    // The amounts are read after Edit, so the snapshot that the edit handler takes comes first.
    const AmountSnapshot before = ReadAmounts(ledger);
    const CarCalcResult plan = PlanCarCalc(before, sum, MonthOf(totals, context), snapshot);
    return Apply(ledger, totals, context, snapshot, before, plan);
}

void CheckAmountEntry(const store::Table& ledger, const store::Table& totals, int amount_index,
                      std::optional<int32_t> value, const TotalsContext& context,
                      const AmountSnapshot& snapshot) {
    AmountSnapshot record = ReadAmounts(ledger);
    // An index outside the amounts leaves the record as read. An empty entry is checked as 0.
    if (amount_index >= 0 && amount_index < kAmountCount) record[amount_index] = value.value_or(0);
    // The snapshot the totals will be counted against: the record's own values
    // when it is not yet being edited (editing takes it then).
    const AmountSnapshot& base =
        ledger.GetState() == store::State::Browse ? ReadAmounts(ledger) : snapshot;
    // The plan itself is discarded. The check works only through the AmountError that PlanCarCalc
    // throws when the entry would overflow a record field or a month total.
    PlanCarCalc(record, SumOfField(amount_index), MonthOf(totals, context), base);
}

void SubtractFromTotals(const store::Table& ledger, store::Table& totals,
                        const AmountSnapshot* counted) {
    // An empty totals table has nothing to subtract from.
    if (totals.GetState() == store::State::Browse && totals.RecordCount() == 0) return;
    // A counted snapshot lets the caller subtract the values the totals actually hold for this
    // record, instead of the fields as they stand now.
    const AmountSnapshot record = counted ? *counted : ReadAmounts(ledger);
    const TotalAmounts now = ReadTotals(totals);
    // Measuring from zero negates the record: sales of 3000 give −3000, and the three receipts
    // give one negated sum.
    const TotalAmounts diff = Difference(AmountSnapshot{}, record);
    const auto& names = TotalFieldNames();
    TotalAmounts after{};
    // Every total is checked before Edit, so an overflow throws with the totals record unchanged.
    for (int i = 0; i < kTotalCount; ++i) {
        after[i] = now[i] + diff[i];
        if (!Fits(after[i])) TotalOverflow(names[i]);
    }
    if (totals.GetState() == store::State::Browse) totals.Edit();
    for (int i = 0; i < kTotalCount; ++i)
        if (after[i] != now[i]) totals.SetInt(names[i], after[i]);
    // Unlike Apply, this posts the totals at once.
    totals.Post();
}

void WriteTotalsAfterPost(const store::Table& ledger, store::Table& totals,
                          const TotalsContext& context) {
    // An empty view has no current record, so the sales date is passed as empty and the month
    // label is not stamped.
    const bool empty_view = ledger.GetState() == store::State::Browse && ledger.RecordCount() == 0;
    WriteTotalsAfterPost(empty_view ? std::string() : ledger.Text(SalesDateField()), totals,
                         context);
}

void WriteTotalsAfterPost(std::string_view posted_sales_date, store::Table& totals,
                          const TotalsContext& context) {
    if (totals.GetState() == store::State::Browse) {
        totals.Edit();
        // The label is stamped only when the posted record has a sales date.
        if (!posted_sales_date.substr(0, 16).empty())
            totals.SetText(SalesDateField(), context.selected_month_label);
        if (context.single_month) totals.SetInt(WriteModeField(), 1);
    }
    if (totals.GetState() == store::State::Browse) return;
    // A totals record just begun that still has no sales date is cancelled, not posted, so no
    // unlabelled month is stored.
    if (totals.GetState() == store::State::Insert && totals.Text(SalesDateField()).empty()) {
        totals.Cancel();
        return;
    }
    // Empty fields are zeroed before Post, so the stored record holds 0 instead of nothing.
    ZeroEmptyTotals(totals);
    totals.Post();
}

// ---- Amount text ------------------------------------------------------------

std::optional<int32_t> ParseAmount(std::string_view text) {
    // The full-width forms are converted once. The trailing-blank and sign steps below advance by
    // 2, so they take each of these to be two bytes.
    static const std::string kFullBlank = sj("　");
    static const std::string kFullMinus = sj("－");
    static const std::string kFullPlus = sj("＋");
    static const std::string kFullComma = sj("，");
    auto starts = [&](size_t at, const std::string& s) {
        return text.compare(at, s.size(), s) == 0;
    };
    // i trims from the front and end trims from the back, and both meet on the text that holds the
    // number.
    size_t i = 0, end = text.size();
    auto skip_blanks = [&]() {
        for (;;) {
            if (i < end && (text[i] == ' ' || text[i] == '\t')) {
                ++i;
            } else if (starts(i, kFullBlank)) {
                i += kFullBlank.size();
            } else {
                break;
            }
        }
    };
    skip_blanks();
    // Blanks at the end.
    for (;;) {
        if (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
            --end;
        } else if (end >= i + 2 && text.substr(end - 2, 2) == kFullBlank) {
            end -= 2;
        } else {
            break;
        }
    }
    // Blank or whitespace-only text means no amount, and it returns empty instead of throwing.
    if (i == end) return std::nullopt;
    auto bad = []() -> AmountError {
        return AmountError("金額は整数で入力してください（例: 12000、-3,500）。");
    };
    // Cutting at end keeps starts() and the digit loop from seeing the trailing blanks.
    text = text.substr(0, end);
    bool negative = false;
    // At most one sign is taken, half-width or full-width. A second sign reaches the digit loop
    // and is rejected.
    if (text[i] == '-') {
        negative = true;
        ++i;
    } else if (text[i] == '+') {
        ++i;
    } else if (starts(i, kFullMinus)) {
        negative = true;
        i += 2;
    } else if (starts(i, kFullPlus)) {
        i += 2;
    }
    int64_t value = 0;
    int digits = 0;
    bool after_digit = false;
    bool too_large = false;
    while (i < end) {
        int d = -1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') {
            d = c - '0';
            ++i;
        } else if (c == 0x82 && i + 1 < end) {
            // Full-width digits ０ … ９ are 0x824F … 0x8258.
            unsigned char t = static_cast<unsigned char>(text[i + 1]);
            if (t >= 0x4F && t <= 0x58) {
                d = t - 0x4F;
                i += 2;
            }
        } else if (c == ',' || starts(i, kFullComma)) {
            // A separator stands between digits.
            size_t width = c == ',' ? 1 : 2;
            // A comma must follow a digit and must not be the last character, so ",12", "1,,2" and
            // "12," throw. Group sizes are not checked, so "1,23" reads as 123.
            if (!after_digit || i + width >= end) throw bad();
            i += width;
            after_digit = false;
            continue;
        }
        // Any other byte throws. This includes a lead byte 0x82 whose second byte is not a digit,
        // or that ends the text.
        if (d < 0) throw bad();
        after_digit = true;
        ++digits;
        if (!too_large) {
            value = value * 10 + d;
            // Accumulation stops just past kMax + 1, so long input cannot overflow the int64. The
            // limit is kMax + 1 so that "-2147483648" still negates into range.
            if (value > kMax + 1) too_large = true;
        }
    }
    // A sign alone, such as "-", has no digits and throws.
    if (digits == 0 || !after_digit) throw bad();
    if (negative) value = -value;
    if (too_large || !Fits(value))
        throw AmountError("金額は " + RangeText() + " の範囲で入力してください。");
    return static_cast<int32_t>(value);
}

void MoneyCheck(std::string& text) {
    // m skips a leading minus, so it is not counted as a digit. For example, "-1234" becomes
    // "-1,234" and "1234567" becomes "1,234,567". At most two separators are inserted.
    const size_t m = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (text.size() >= 7 + m) text.insert(text.size() - 6, ",");
    if (text.size() >= 4 + m) text.insert(text.size() - 3, ",");
}

std::string YenText(int64_t value) {
    std::string digits = std::to_string(value);
    MoneyCheck(digits);
    // The prefix is a backslash, the byte that Japanese CP932 fonts show as the yen sign.
    return "\\" + digits;
}

// ---- The personal-mode totals line -------------------------------------------

PersonalTotals PrTotalCalc(const store::Table& ledger, const NewestMonth& newest, int settle_day) {
    const auto amount = Indexes(ledger, AmountFieldNames());
    const int sales_date = ledger.FieldIndex(SalesDateField());
    PersonalTotals out;
    const int count = ledger.RecordCount();
    // Every ledger record is read by position, from 1 to RecordCount.
    for (int n = 1; n <= count; ++n) {
        const store::Record rec = ledger.ReadAt(n);
        const std::string& date = rec.Text(sales_date);
        // With settle day 0, a record counts when the first 16 bytes of its sales date equal the
        // month label. Otherwise it counts when its date text lies in the inclusive period,
        // compared as strings.
        const bool counted = settle_day == 0
                                 ? std::string_view(date).substr(0, 16) == newest.label
                                 : date >= newest.period_start && date <= newest.period_end;
        if (!counted) continue;
        AmountSnapshot a{};
        for (int i = 0; i < kAmountCount; ++i)
            a[i] = rec.Int(amount[i]);
        // Measuring from zero gives the record's own amounts in the totals layout, with the
        // receipts folded into one field.
        const TotalAmounts d = Difference(a, AmountSnapshot{});
        for (int i = 0; i < kTotalCount; ++i)
            out.sums[i] += d[i];
    }
    for (int i = 0; i < kTotalCount; ++i)
        out.texts[i] = YenText(out.sums[i]);
    static const std::string open = sj("（"), close = sj("分）"), left = sj("残　金");
    // Wraps the newest month's label in the converted brackets and the "分" suffix for the totals
    // line's caption.
    out.label = open + newest.label + close;
    out.total_label = left;
    return out;
}

}  // namespace ravelto::accounting
