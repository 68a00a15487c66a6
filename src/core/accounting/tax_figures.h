#pragma once

// The consumption-tax figures of the jobs a document bills, and of the
// document: what of each job is taxable at 10% (sales, tax included, and the
// fees that are no statutory fee), what is 立替金 outside the tax, and the
// tax of the document, computed once on its total per rate with the rounding
// the shop chose. No amount stored in the ledger changes: these figures are
// read from the records as they are.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/invoice_settings.h"

namespace ravelto::store {
class Record;
}

namespace ravelto::accounting {

// An amount outside 32-bit yen. what() is Japanese UTF-8.
class AmountRangeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kStandardRate = 10;  // percent

// The amounts of one job as the ledger holds them.
struct JobAmounts {
    int32_t sales = 0;                 // 売上, tax included
    int32_t fees = 0;                  // 諸費用
    int32_t compulsory_insurance = 0;  // 自賠責
    int32_t weight_tax = 0;            // 重量税
    int32_t stamp_fee = 0;             // 印紙代
    int32_t adjustment = 0;            // 調整額, lowers what is billed
};
JobAmounts JobAmountsOf(const store::Record& ledger_record);

// What of a job is taxable and what is 立替金.
struct JobTaxFigures {
    int64_t taxable = 0;  // at 10%, tax included: 売上 and the taxable rest of 諸費用
    int64_t advance = 0;  // 立替金 (不課税)
    int64_t adjustment = 0;
};

// The 立替金 of a job is 自賠責 + 重量税 + 印紙代 when the import filled them
// (never more than its 諸費用), else its whole 諸費用. The rest of 諸費用 is
// taxable, or 立替金 as well when `rest_is_advance`.
JobTaxFigures JobFigures(const JobAmounts& job, bool rest_is_advance);

// The tax included in `taxable` (tax included) at `rate` percent:
// taxable × rate / (100 + rate), rounded as chosen. A negative total (a
// credit) is rounded as its amount is, so a credit mirrors a charge.
int64_t IncludedTax(int64_t taxable, int rate, TaxRounding rounding);

// The figures of a document: the jobs summed, 調整額 taken off the 10% part,
// the tax computed once on that total.
struct DocumentTaxFigures {
    int64_t job_taxable = 0;  // the jobs' taxable amounts before 値引・調整
    int64_t adjustment = 0;   // 値引・調整 (the sum of 調整額)
    int64_t taxable = 0;      // 10%対象 (税込): job_taxable − adjustment
    int64_t tax = 0;          // うち消費税
    int64_t advance = 0;      // 立替金 (不課税)
    TaxRounding rounding = TaxRounding::Down;
    int rate = kStandardRate;
};

// Throws AmountRangeError when a figure does not fit a 32-bit amount.
DocumentTaxFigures DocumentFigures(const std::vector<JobTaxFigures>& jobs, TaxRounding rounding);

}  // namespace ravelto::accounting
