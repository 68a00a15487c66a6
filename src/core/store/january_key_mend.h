#pragma once

// The once-only mend of the January keys (ledger_tables.h) with its progress
// told, and the mark of a ledger that needs no mend.

#include <cstddef>
#include <functional>

#include "core/store/ledger_tables.h"

namespace ravelto::ledger {

// MendJanuaryLabelKeys, calling `progress` now and then with the steps done
// and the steps of the whole (the records read, then the records mended).
// The mend runs to its end whatever it returns.
int MendJanuaryLabelKeys(store::Database& db, store::Table& ledger,
                         const std::function<void(size_t done, size_t total)>& progress);

// Marks a ledger all of whose keys follow today's rule (a ledger written new
// by a generator), so that MendJanuaryLabelKeys only reads the mark. Written
// like a record: inside a transaction it commits with it.
void MarkSalesDateKeysCurrent(store::Table& ledger);

}  // namespace ravelto::ledger
