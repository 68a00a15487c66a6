#pragma once

// The import from the invoicing program: the undo of the previous import over
// the ledger view and the import of the month's invoices into it. Both run
// through the ledger's record events like typed entry (CarCalc counts every
// change into the month's totals record) and start no transaction of their
// own: the caller runs them inside its command's transaction.
// Text is CP932.

#include <string>

#include "core/accounting/balance.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::exchange {

struct InvoicingTables;

// What the undo and the import need of the window.
struct ImportContext {
    accounting::TotalsContext totals;  // the selected month
    std::string tab_label;             // caption of the selected tab
    std::string period_start;          // TabPeriodStart of the tab (settle day > 0)
    std::string period_end;            // TabPeriodEnd of the tab
    int settle_day = 0;
    std::string no_import_title;  // empty: 見積
    bool display_items_only = true;
    int carry_over_method = 0;
};

// RecordDelete over the ledger view (primary order afterwards): imported
// records without payments are deleted; carry-over records and imported
// records with payments lose the invoice's amounts (諸費用, 売上, 請求合計,
// お預り) and take the month's label as 売上日.
void UndoImport(store::Table& ledger, store::Table& totals, const ImportContext& context,
                accounting::AmountSnapshot& snapshot);

// The filter of Request.DB for the month: its 作成日 in the tab's month or
// period, its タイトル not beginning with the not-to-import word.
std::string InvoiceFilter(const ImportContext& context);

// RecordInsert: every invoice of the month into the ledger view, into the
// record that already holds it or its vehicle's carry-over record, else a
// new record (書込モード 1). The ledger's order is left as it was found.
// An invoice whose amounts do not fit 32 bits is refused with AmountError.
void ImportInvoices(InvoicingTables& tables, store::Table& ledger, store::Table& totals,
                    const ImportContext& context, accounting::AmountSnapshot& snapshot);

}  // namespace ravelto::exchange
