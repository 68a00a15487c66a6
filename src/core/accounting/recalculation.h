#pragma once

// The recalculation: a month's totals record rebuilt from the month's ledger
// records. The totals are otherwise kept by difference (balance.h); this is
// how they are brought back in step with the records.

#include "core/accounting/balance.h"

#include <string>

namespace ravelto::store {
class Table;
}

namespace ravelto::accounting {

// The eleven sums of the records of the ledger view (お預り, 入金額1 and
// 入金額2 all into 入金額), exact in 64 bits. Reads the stored records without
// moving the cursor.
TotalAmounts SumOfView(const store::Table& ledger);

// The month a new totals record is begun for, when the totals view holds none.
struct RecalcMonth {
    std::string label;          // SelectedMonthLabel (CP932)
    bool single_month = false;  // the tab strip holds exactly two tabs
};

// Writes the sums of the ledger view into the totals view's current record
// and posts it; no other field of an existing record changes (its 売上日 and
// 書込モード stay). An empty totals view begins the month's record, with the
// month's label and 書込モード 1 in a single-month ledger (0 otherwise), so
// that it belongs to its month. A sum outside 32 bits is refused with
// AmountError before anything is written. Records being edited are not
// counted with their pending values: save them first.
//
// Writes one record and starts no transaction of its own, so a command that
// runs it among other writes (the closing, the import cycle) keeps it inside
// its own transaction.
void RecalculateMonth(const store::Table& ledger, store::Table& totals, const RecalcMonth& month);

}  // namespace ravelto::accounting
