/*
 * Turns ledger amounts into tax figures. JobAmountsOf reads a record, and JobFigures splits one
 * job into a taxable part and 立替金. DocumentFigures sums the jobs, takes 調整額 off the taxable part
 * and computes the included tax once with IncludedTax. Arithmetic is in 64 bits, and only the
 * document totals are checked against 32 bits.
 */
#include "core/accounting/tax_figures.h"

#include <cstdlib>
#include <limits>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::accounting {

namespace rcv = ledger::rcv;

JobAmounts JobAmountsOf(const store::Record& r) {
    JobAmounts a;
    a.sales = r.Int(rcv::kSales);
    a.fees = r.Int(rcv::kFees);
    a.compulsory_insurance = r.Int(rcv::kCompulsoryInsurance);
    a.weight_tax = r.Int(rcv::kWeightTax);
    a.stamp_fee = r.Int(rcv::kStampFee);
    a.adjustment = r.Int(rcv::kAdjustment);
    return a;
}

JobTaxFigures JobFigures(const JobAmounts& job, bool rest_is_advance) {
    JobTaxFigures f;
    const int64_t fees = job.fees;
    const int64_t statutory = int64_t{job.compulsory_insurance} + job.weight_tax + job.stamp_fee;
    int64_t advance = fees;
    // The statutory fees as imported; a 諸費用 typed over smaller than them
    // (or negative, a refund) is 立替金 whole, so nothing becomes taxable
    // that the ledger does not bill.
    if (statutory != 0 && fees >= 0 && statutory >= 0 && statutory <= fees) advance = statutory;
    const int64_t rest = fees - advance;
    // With rest_is_advance, the whole 諸費用 is 立替金 and only 売上 is taxable.
    f.advance = rest_is_advance ? fees : advance;
    f.taxable = job.sales + (rest_is_advance ? 0 : rest);
    f.adjustment = job.adjustment;
    return f;
}

int64_t IncludedTax(int64_t taxable, int rate, TaxRounding rounding) {
    const bool negative = taxable < 0;
    const int64_t amount = negative ? -taxable : taxable;
    const int64_t numerator = amount * rate;
    const int64_t denominator = 100 + rate;
    // The remainder is kept for rounding. 1000 at 10% gives 10000 / 110 = 90, remainder 100: Down
    // gives 90, HalfUp gives 91 (200 ≥ 110) and Up gives 91. −1000 gives −90 or −91 the same way.
    int64_t tax = numerator / denominator;
    const int64_t remainder = numerator % denominator;
    switch (rounding) {
        case TaxRounding::Down:
            break;
        case TaxRounding::HalfUp:
            if (remainder * 2 >= denominator) ++tax;
            break;
        case TaxRounding::Up:
            if (remainder != 0) ++tax;
            break;
    }
    return negative ? -tax : tax;
}

namespace {

void CheckFits(int64_t v, const char* what) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw AmountRangeError(std::string(what) + "（" + std::to_string(v) +
                               " 円）が扱える金額（約21億円）を超えています。請求期間を分けて"
                               "発行してください。");
}

}  // namespace

DocumentTaxFigures DocumentFigures(const std::vector<JobTaxFigures>& jobs, TaxRounding rounding) {
    DocumentTaxFigures d;
    d.rounding = rounding;
    for (const JobTaxFigures& j : jobs) {
        d.job_taxable += j.taxable;
        d.adjustment += j.adjustment;
        d.advance += j.advance;
    }
    // This goes negative when adjustments exceed the jobs' taxable amounts; IncludedTax then
    // rounds it as a credit.
    d.taxable = d.job_taxable - d.adjustment;
    CheckFits(d.job_taxable, "10%対象の合計");
    CheckFits(d.adjustment, "値引・調整の合計");
    CheckFits(d.taxable, "10%対象の合計");
    CheckFits(d.advance, "立替金の合計");
    d.tax = IncludedTax(d.taxable, d.rate, rounding);
    return d;
}

}  // namespace ravelto::accounting
