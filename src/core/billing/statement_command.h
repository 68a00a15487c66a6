#pragma once

// 請求明細書印刷 without the window: the statements of one month period for
// some customers, or for every customer of the period, each issued (numbered,
// recorded, archived) and sent to the output, one after another. A customer
// without records in the period gets no document; they are named once.

#include <functional>
#include <string>
#include <vector>

#include "core/billing/issued_documents.h"
#include "core/billing/statement.h"

namespace ravelto::billing {

struct StatementRunResult {
    int issued = 0;                            // new numbers
    int reprinted = 0;                         // the same documents again
    bool failed = false;                       // an output failed: the run stopped there
    std::vector<std::string> without_records;  // customers given no document
    std::vector<IssueResult> results;
};

// `customers` empty: every customer of the period (StatementCustomers).
// `output` gets each statement as laid out, with its number set. Errors
// (IssueError, AmountRangeError, StoreError…) end the run; the statements
// issued before them stay issued, each complete.
StatementRunResult IssueStatements(
    IssuedDocuments& issued, const StatementSource& source, const std::string& month_label,
    const std::vector<std::string>& customers, const PdfWriter& pdf,
    const std::function<bool(const DocumentPages&, const Statement&)>& output);

// "…に請求明細書を作る取引がありません。" with the names, the first `max_listed`
// of them (CP932).
std::string WithoutRecordsMessage(const std::vector<std::string>& names,
                                  const std::string& month_label, size_t max_listed = 20);

}  // namespace ravelto::billing
