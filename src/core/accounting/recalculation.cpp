/*
 * Rebuilds a month's totals from its ledger records. SumOfView adds up the ledger view's stored
 * records in 64 bits. RecalculateMonth checks that each sum fits 32 bits, then writes the sums
 * into the totals view's current or newly begun record and posts it.
 */
#include "core/accounting/recalculation.h"

#include <array>
#include <limits>

#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::accounting {

// Field indexes are looked up by name once, before the record loop. Each amount feeds its own
// total, except 入金額, which gathers three fields.
TotalAmounts SumOfView(const store::Table& ledger) {
    const auto& names = AmountFieldNames();
    std::array<int, kAmountCount> index{};
    for (int i = 0; i < kAmountCount; ++i)
        index[i] = ledger.FieldIndex(names[i]);
    TotalAmounts sums{};
    const int count = ledger.RecordCount();
    for (int rec = 1; rec <= count; ++rec) {
        const store::Record r = ledger.ReadAt(rec);
        auto v = [&](int i) { return int64_t{r.Int(index[i])}; };
        sums[kTotPrevAdvance] += v(kPrevAdvance);
        sums[kTotPrevReceivable] += v(kPrevReceivable);
        sums[kTotPrevTotal] += v(kPrevTotal);
        sums[kTotFees] += v(kFees);
        sums[kTotSales] += v(kSales);
        sums[kTotBilled] += v(kBilled);
        // お預り 1000, 入金額1 2000 and 入金額2 0 add 3000 to the one 入金額 total.
        sums[kTotReceived] += v(kDeposit) + v(kPayment1) + v(kPayment2);
        sums[kTotAdjustment] += v(kAdjustment);
        sums[kTotAdvanceLeft] += v(kAdvanceLeft);
        sums[kTotReceivableLeft] += v(kReceivableLeft);
        sums[kTotBalance] += v(kBalance);
    }
    return sums;
}

void RecalculateMonth(const store::Table& ledger, store::Table& totals, const RecalcMonth& month) {
    const TotalAmounts sums = SumOfView(ledger);
    const auto& names = TotalFieldNames();
    // Every sum is checked before the first SetInt, so a refusal leaves the totals record as it
    // was.
    for (int i = 0; i < kTotalCount; ++i) {
        if (sums[i] < std::numeric_limits<int32_t>::min() ||
            sums[i] > std::numeric_limits<int32_t>::max())
            throw AmountError("この月の「" + Cp932ToUtf8Lenient(names[i]) +
                              "」の合計が扱える金額の範囲（-2,147,483,648 ～ "
                              "2,147,483,647）を超えるため、再計算できません。");
    }
    static const std::string sales_date = sj("売上日");
    static const std::string write_mode = sj("書込モード");
    // On an empty totals view Edit begins the month's record.
    if (totals.GetState() == store::State::Browse) totals.Edit();
    // Only a new record that has no 売上日 yet gets the label and 書込モード; an existing record keeps
    // both.
    if (totals.GetState() == store::State::Insert && totals.Text(sales_date).empty()) {
        totals.SetText(sales_date, month.label);
        totals.SetInt(write_mode, month.single_month ? 1 : 0);
    }
    for (int i = 0; i < kTotalCount; ++i)
        totals.SetInt(names[i], sums[i]);
    totals.Post();
}

}  // namespace ravelto::accounting
