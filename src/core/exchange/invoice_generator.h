#pragma once

// Synthetic invoices of the invoicing program for demonstrations and
// benchmarks: Request.DB with invoices of one month (some titled 見積, some
// for jobs the ledger already holds, some with a deposit) and ReExpense.db
// with fee items. The same options always give the same tables.

#include <cstdint>
#include <filesystem>

namespace ravelto::exchange {

struct InvoiceOptions {
    int invoices = 100;
    uint64_t seed = 20030110;
    // The month the invoices are dated in (Western year and month) and the
    // settlement day of its period (0: the calendar month).
    int year = 2002;
    int month = 12;
    int settle_day = 0;
    int fee_items = 7;
};

// Writes Request.DB and ReExpense.db into dir, which must hold neither
// (refused with std::invalid_argument, Japanese). Records of the month in
// dir's receive.DB, when there is one, give some invoices their title,
// registration number and name. Returns the invoices written.
int GenerateInvoices(const std::filesystem::path& dir, const InvoiceOptions& options);

}  // namespace ravelto::exchange
