#pragma once

// Synthetic invoices of the invoicing program for demonstrations and
// benchmarks: Request.DB with invoices of one month for the customers and
// vehicles of the ledger beside it (some titled 見積, some for jobs the ledger
// already holds, some with a deposit) and ReExpense.db with fee items. The
// same options always give the same tables.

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
    // The newest day an invoice is dated (today in the month of today); 0:
    // any day of the month.
    int newest_day = 0;
    int fee_items = 7;
    // Some invoices take a deposit (お預り). The invoicing table holds no date
    // for it, so the ledger gets such a deposit without お預り日, and the
    // month cannot be closed until the date is typed.
    bool deposits = true;
};

// Writes Request.DB and ReExpense.db into dir, which must hold neither
// (refused with std::invalid_argument, Japanese). The customers come from
// dir's receive.DB when there is one (its records of the month give some
// invoices their job), else from demo_customers.h. Returns the invoices written.
int GenerateInvoices(const std::filesystem::path& dir, const InvoiceOptions& options);

}  // namespace ravelto::exchange
