#pragma once

// The import from the invoicing program: the undo of what the previous import
// put into the month and is no longer invoiced, and the import of the month's
// invoices into it. Both run through the ledger's record events like typed
// entry (CarCalc counts every change into the month's totals record) and
// start no transaction of their own: the caller runs them inside its
// command's transaction.
//
// Which ledger record holds which invoice is kept in RcImport.DB, a table of
// our own on the ledger's connection, so that it commits with the records.
// An invoice is the row of Request.DB it is stored in, as long as its 作成日,
// 自動車登録番号 and 氏名 are those remembered (the invoicing program may
// reuse a row). So each invoice is in one record whatever the number of
// cycles: the record is written only when the invoice changed, and what the
// clerk typed into it (dates, payments, kinds, marks) is never written.
// Text is CP932.

#include <string>

#include "core/accounting/balance.h"
#include "core/store/table_schema.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::exchange {

struct InvoicingTables;

// RcImport.DB: per invoice its row in Request.DB, the fields that tell it is
// still the same invoice, the month it was imported into, the ledger record
// holding it and a digest of the values written into that record. One row
// with 明細番号 0 keeps the open month and the first day of its period when
// it was first imported: a later settlement day that moves the period's start
// back into the closed month does not make the closed month's records ours.
const store::TableDef& ImportMemoTable();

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

// RecordDelete over the ledger view (primary order afterwards): the records
// of the month that hold an invoice no longer invoiced in the month's period
// (withdrawn, excluded by its title, moved to another month, its row reused)
// give it back. An imported record without anything the clerk typed is
// deleted; any other loses the invoice's amounts (諸費用, 売上, 請求合計,
// お預り), and an imported or carry-over record takes the month's label as
// 売上日. A record outside the view is left as it is.
void UndoImport(InvoicingTables& tables, store::Table& memo, store::Table& ledger,
                store::Table& totals, const ImportContext& context,
                accounting::AmountSnapshot& snapshot);

// The filter of Request.DB for the month: its 作成日 in the tab's month or
// period, its タイトル not beginning with the not-to-import word.
std::string InvoiceFilter(const ImportContext& context);

// RecordInsert: every invoice of the month into the ledger view. An invoice
// already held by a record of this month refreshes it when it changed; one
// held by a record of an earlier month stays there. A new invoice goes into
// the record an earlier program version imported it into (same 売上日,
// タイトル, 登録番号 and 氏名), else into a record of the month without a
// billing that has its title, or its vehicle's (carry-over) record, or with
// carry-over method 1 its customer's; else into a new record (書込モード 1).
// A hand-entered record with the invoice's very title and a billing of its
// own takes "1" after its title so the two can be told apart. Records of the
// month an earlier program version imported and no invoice claims are undone
// as UndoImport does. The ledger's order is left as it was found. An invoice
// whose amounts do not fit 32 bits is refused with AmountError.
void ImportInvoices(InvoicingTables& tables, store::Table& memo, store::Table& ledger,
                    store::Table& totals, const ImportContext& context,
                    accounting::AmountSnapshot& snapshot);

}  // namespace ravelto::exchange
