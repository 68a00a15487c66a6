#pragma once

// The inspection program's tables as this program reads them: INDATA.db (its
// customers and their vehicles) and Expense.DB (its expenses, only required
// to be there). They belong to the inspection program; the shape here is the
// one place that names their fields. We open them only when they exist and
// never write, add fields or indexes to them.

#include <filesystem>
#include <memory>

#include "core/store/table_schema.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

const store::TableDef& IndataTable();
const store::TableDef& InspectionExpenseTable();

// Both tables on a Database of their own. Opening fails with a StoreError in
// Japanese when a file is missing or not of the shape above; nothing is
// created or changed then.
struct InspectionTables {
    std::unique_ptr<store::Database> db;
    store::Table* vehicles = nullptr;  // INDATA.db
    store::Table* expenses = nullptr;  // Expense.DB
};
InspectionTables OpenInspectionTables(const std::filesystem::path& dir);

}  // namespace ravelto::exchange
