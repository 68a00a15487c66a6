#pragma once

// Synthetic ledgers for benchmarks, tests, screenshots and the command-line
// tool: realistic customers (demo_customers.h: CP932 names with their
// hiragana readings, one address each, registration numbers like
// 品川 500 さ 12-34), era dates, amounts that keep the record invariants
// (先月残合計 = 先月立替残 + 先月売掛残, 請求合計 = 諸費用 + 売上, remaining
// balances as the balance calculation gives them) and one totals record per month holding the
// month's sums (the newest month open, 書込モード 1; older months closed, 2). The same options
// always give the same ledger.

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/record_store.h"

namespace ravelto::ledger {

struct GeneratorOptions {
    int records = 1000;
    uint64_t seed = 20021205;
    // The newest month period (Western year and month); older months precede it.
    int year = 2002;
    int month = 12;
    // The newest month's jobs are dated up to this day of it (today, for a
    // ledger of today's month); 0: to the end of its period.
    int newest_day = 0;
    // Records per month; the number of months follows from records.
    int per_month = 800;
    // Settlement day of the month periods (0 = month end).
    int settle_day = 0;
    // Distinct customers; 0: one for every six records (at least 20).
    int customers = 0;
    // The invoicing program stands beside the ledger: its tables hold the open
    // month's invoices, so the open month holds no imported record of its own
    // (one without an invoice behind it would be emptied by the import's undo)
    // and no carry-over record with a deposit (the undo clears お預り there).
    bool invoicing = false;
};

struct GeneratedLedger {
    std::vector<std::string> month_labels;  // CP932, oldest first
    std::vector<int> month_counts;          // records per month, same order
    int records = 0;
};

// Appends the ledger to receive.DB and RcivTotal.db of db (opened when
// needed) in one transaction, in date order. Meant for empty tables; a new
// receive.DB is marked as needing no mend of its keys at the next start. Months
// that would reach back before Meiji are refused (std::invalid_argument,
// Japanese) before anything is written.
GeneratedLedger GenerateLedger(store::Database& db, const GeneratorOptions& options);

}  // namespace ravelto::ledger
