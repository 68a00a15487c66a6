/*
 * Turns the pages of a fixed-form total-invoice print into documents to issue. Each page with a
 * named invoice becomes a DocumentToIssue for the month period: its figures are checked to fit 32
 * bits, its digest is taken, and a job billed on its own gets a part that tells it apart. A page
 * without a name stays as an empty entry, so the output keeps one entry per page.
 * NumberTotalInvoice writes an issued number and date onto an invoice for printing.
 */
#include "core/billing/total_invoice.h"

#include <algorithm>
#include <cstdint>

#include "core/accounting/tax_figures.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"

namespace ravelto::billing {

namespace rcv = ledger::rcv;

namespace {

int32_t Fit(int64_t value) {
    // Any value outside −2147483648 to 2147483647 throws AmountRangeError instead of wrapping.
    if (value < INT32_MIN || value > INT32_MAX)
        throw accounting::AmountRangeError("合計請求書の金額（" + std::to_string(value) +
                                           " 円）が扱える金額（約21億円）を超えています。");
    return static_cast<int32_t>(value);
}

}  // namespace

std::string TotalInvoiceDigest(const print::TotalInvoice& invoice, const std::string& period) {
    // Name, period, post code and address are joined by newlines, then every total and tax total
    // follows after '|', so a change in any of them changes the digest.
    std::string text =
        invoice.name + '\n' + period + '\n' + invoice.post_code + '\n' + invoice.address;
    for (int64_t v : invoice.totals)
        text += '|' + std::to_string(v);
    for (int64_t v : invoice.tax_totals)
        text += '|' + std::to_string(v);
    return DocumentDigest(text);
}

std::vector<std::optional<DocumentToIssue>> TotalInvoiceDocuments(
    const store::Table& ledger, const std::vector<print::FixedFormPage>& pages,
    const std::string& month_label, int settle_day, const Clock& clock) {
    int32_t first = 0, last = 0;
    // An empty label leaves both period dates at 0.
    if (!month_label.empty()) {
        const MonthPeriod period = PeriodOfLabel(month_label, settle_day);
        first = DateNumber(CharToDate(period.first, clock));
        last = DateNumber(CharToDate(period.last, clock));
    }
    std::vector<std::optional<DocumentToIssue>> out;
    std::vector<std::pair<std::string, std::string>> parts;  // customer, part given
    for (const print::FixedFormPage& page : pages) {
        const print::TotalInvoice& invoice = page.invoice;
        if (invoice.name.empty()) {
            out.emplace_back();
            continue;
        }
        DocumentToIssue d;
        d.kind = KindTotalInvoice();
        d.customer = invoice.name;
        d.period = month_label;
        d.period_first = first;
        d.period_last = last;
        const store::Record r = ledger.ReadAt(page.position);
        // Only a record excluded from the total gets a part. Ordinary pages keep an empty part.
        // The same job text seen twice for one customer gives the job, then the job with #2, then
        // #3.
        if (r.Text(rcv::kExcludeFromTotal) == "True") {
            // The job is named by what the form shows of it; two alike get
            // their place among them.
            const std::string job =
                r.Text(rcv::kSalesDate) + ' ' + r.Text(rcv::kTitle) + ' ' + r.Text(rcv::kRegNo);
            d.part = job;
            for (int n = 2; std::find(parts.begin(), parts.end(), std::pair{d.customer, d.part}) !=
                            parts.end();
                 ++n)
                d.part = job + " #" + std::to_string(n);
        }
        parts.emplace_back(d.customer, d.part);
        d.billed = Fit(invoice.totals[6]);
        d.taxable = Fit(invoice.tax_totals[0]);
        d.tax = Fit(invoice.tax_totals[1]);
        d.advance = Fit(invoice.tax_totals[2]);
        // Every total is range-checked, not only the one stored in billed, so an oversized figure
        // anywhere on the page throws.
        for (int64_t v : invoice.totals)
            Fit(v);
        d.digest = TotalInvoiceDigest(invoice, month_label);
        out.push_back(std::move(d));
    }
    return out;
}

void NumberTotalInvoice(print::TotalInvoice& invoice, const IssueNumber& n) {
    invoice.number = DocumentNumberText(n.number);
    // A correction adds the corrected number in brackets after its own; a corrects value of 0 adds
    // nothing.
    if (n.corrects != 0)
        invoice.number += sj("（訂正 ") + DocumentNumberText(n.corrects) + sj("）");
    invoice.issue_date = DateToEraString(n.issue_date);
}

}  // namespace ravelto::billing
