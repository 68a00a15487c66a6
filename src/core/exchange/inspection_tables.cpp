/*
 * Describes the inspection program's two tables once and opens both on a Database of their own in
 * a given folder. Each description is built on the first call inside a function-local static, and
 * later calls return that same object. The returned struct owns the Database, and its two table
 * pointers refer to tables opened on it.
 */
#include "core/exchange/inspection_tables.h"

#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

const store::TableDef& IndataTable() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const store::TableDef def = [] {
        const store::FieldType T = store::FieldType::Text;
        store::TableDef d;
        d.name = "INDATA.db";
        d.fields = {
            {sj("使用者ふりがな"), T}, {sj("使用者"), T},     {sj("使用者住所"), T},
            {sj("所有者ふりがな"), T}, {sj("所有者"), T},     {sj("所有者住所"), T},
            {sj("自動車登録番号"), T}, {sj("車名"), T},       {sj("車台番号"), T},
            {sj("電話番号"), T},       {sj("車検満了日"), T},
        };
        d.foreign = true;
        return d;
    }();
    return def;
}

const store::TableDef& InspectionExpenseTable() {
    static const store::TableDef def = [] {
        store::TableDef d;
        d.name = "Expense.DB";
        d.fields = {{sj("自動車登録番号"), store::FieldType::Text},
                    {sj("費用名"), store::FieldType::Text},
                    {sj("金額"), store::FieldType::Integer}};
        d.foreign = true;
        return d;
    }();
    return def;
}

InspectionTables OpenInspectionTables(const std::filesystem::path& dir) {
    InspectionTables tables;
    // The Database sits behind a unique_ptr, so its address stays the same when the struct is
    // returned. The vehicles and expenses pointers stay valid only as long as db is alive.
    tables.db = std::make_unique<store::Database>(dir);
    tables.vehicles = &tables.db->Open(IndataTable());
    tables.expenses = &tables.db->Open(InspectionExpenseTable());
    return tables;
}

}  // namespace ravelto::exchange
