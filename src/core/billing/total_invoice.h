#pragma once

// The total invoice (合計請求書) of the shop's own forms as an issued
// document: each page of a fixed-form print that totals a customer or a name
// group is one document, numbered and archived as the statements are. A job
// billed on its own (合計請求不含) prints a total invoice of its own beside
// its customer's: it is a document of its own, told apart by the job.

#include <optional>
#include <string>
#include <vector>

#include "core/billing/issued_documents.h"
#include "core/print/fixed_form_print.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::billing {

// The document of each page of a print over the view of `ledger` (the pages
// of FixedFormPages with their total invoices), for the month period
// `month_label` under `settle_day`; nothing for a page that is no one's (a
// record without a name). Throws AmountRangeError when a figure does not fit
// a 32-bit amount.
std::vector<std::optional<DocumentToIssue>> TotalInvoiceDocuments(
    const store::Table& ledger, const std::vector<print::FixedFormPage>& pages,
    const std::string& month_label, int settle_day, const Clock& clock);

// What a total invoice shows that its number stands for, in short: whom it
// is for, the period and every total.
std::string TotalInvoiceDigest(const print::TotalInvoice& invoice, const std::string& period);

// 請求書番号 and 発行日 of `invoice` as they print: a correction shows the
// number it corrects beside its own.
void NumberTotalInvoice(print::TotalInvoice& invoice, const IssueNumber& number);

}  // namespace ravelto::billing
