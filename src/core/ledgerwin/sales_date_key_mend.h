#pragma once

// The once-only mend of the ledger's sales-date keys (項番) at start, before
// the ledger window is made: a progress window tells the user what the start
// is doing while a large ledger is read, and a mend that cannot be written
// is told in a warning (the ledger works as before; the next start tries again).

#include "core/ledger/questions.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::ledgerwin {

// Returns the records mended (0 also when the mend failed).
int MendSalesDateKeysAtStart(store::Database& db, store::Table& ledger, Questions& questions);

}  // namespace ravelto::ledgerwin
