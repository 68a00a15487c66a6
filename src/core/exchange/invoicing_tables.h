#pragma once

// The invoicing program's tables as this program reads them: Request.DB (its
// invoices) and ReExpense.db (its fee items). They belong to the invoicing
// program; the shape here is the one place that names their fields. We open
// them only when they exist and never add fields or indexes to them; only the
// repair-statement write writes, into the one item it is set to.

#include <filesystem>
#include <memory>
#include <string>

#include "core/store/table_schema.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// Request.DB with the item names of rows 34 and 33 (作業内容34, 作業内容33)
// beside 作業内容35, as an invoice's item rows have them. Both shapes have the
// order 降順, newest 作成日 first.
const store::TableDef& RequestTable();
// Request.DB of an invoicing program whose invoices name only row 35's item.
const store::TableDef& RequestTableWithoutItemNames34And33();
// ReExpense.db: only its record count is used.
const store::TableDef& ExpenseTable();

// The two tables open on a Database of their own (the sibling tables do not
// share the ledger's transactions). Opening fails with a StoreError in
// Japanese when a file is missing or not of the shape above; nothing is
// created or changed then.
struct InvoicingTables {
    std::unique_ptr<store::Database> db;
    store::Table* requests = nullptr;
    store::Table* expenses = nullptr;
    bool item_names_34_33 = false;  // Request.DB has 作業内容34 and 作業内容33
};
InvoicingTables OpenInvoicingTables(const std::filesystem::path& dir);

}  // namespace ravelto::exchange
