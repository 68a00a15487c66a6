/*
 * Describes the invoicing program's Request.DB and ReExpense.db and opens both on a Database of
 * their own. Each table shape is built once on first use and then handed out by reference. Opening
 * tries the Request.DB shape with 作業内容34 and 作業内容33 first and falls back to the one without them.
 * It records which shape fitted so callers know whether those two item names can be read.
 */
#include "core/exchange/invoicing_tables.h"

#include <vector>

#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace {

using store::FieldDef;
using store::FieldType;

// The two item-name fields go after every shared field, so both shapes number the first 42 fields
// the same way.
std::vector<FieldDef> RequestFields(bool item_names_34_33) {
    const FieldType T = FieldType::Text, I = FieldType::Integer;
    std::vector<FieldDef> fields = {
        {sj("作成日"), T},       {sj("タイトル"), T},     {sj("自動車登録番号"), T},
        {sj("氏名"), T},         {sj("ふりがな"), T},     {sj("入庫日"), T},
        {sj("出庫日"), T},       {sj("車名"), T},         {sj("郵便番号"), T},
        {sj("住所"), T},         {sj("電話番号"), T},     {sj("車検合計"), I},
        {sj("請求額"), I},       {sj("お預り"), I},       {sj("種別"), T},
        {sj("走行距離"), T},     {sj("コメント"), T},     {sj("初度登録"), T},
        {sj("型式"), T},         {sj("型式指定番号"), T}, {sj("車台番号"), T},
        {sj("原動機の型式"), T}, {sj("類別区分番号"), T}, {sj("自賠責"), I},
        {sj("重量税"), I},       {sj("印紙代"), I},       {sj("諸費用"), I},
        {sj("部品代合計"), I},   {sj("作業工賃合計"), I}, {sj("消費税"), I},
        {sj("受付担当"), T},     {sj("整備担当"), T},     {sj("部品代35"), I},
        {sj("単価35"), I},       {sj("作業内容35"), T},   {sj("作業工賃35"), I},
        {sj("部品代34"), I},     {sj("単価34"), I},       {sj("作業工賃34"), I},
        {sj("部品代33"), I},     {sj("単価33"), I},       {sj("作業工賃33"), I},
    };
    if (item_names_34_33) {
        fields.push_back({sj("作業内容34"), T});
        fields.push_back({sj("作業内容33"), T});
    }
    return fields;
}

// 降順: the newest statements first (by 作成日), where the repair-statement
// write looks for a customer's statement.
std::vector<store::OrderDef> RequestOrders() {
    return {{sj("降順"), {{sj("作成日"), true}}}};
}

}  // namespace

const store::TableDef& RequestTable() {
    // The lambda runs only on the first call, so the returned reference stays valid and the same
    // for every caller.
    static const store::TableDef def = [] {
        store::TableDef d;
        d.name = "Request.DB";
        d.fields = RequestFields(true);
        d.orders = RequestOrders();
        d.foreign = true;
        return d;
    }();
    return def;
}

const store::TableDef& RequestTableWithoutItemNames34And33() {
    static const store::TableDef def = [] {
        store::TableDef d;
        d.name = "Request.DB";
        d.fields = RequestFields(false);
        d.orders = RequestOrders();
        d.foreign = true;
        return d;
    }();
    return def;
}

const store::TableDef& ExpenseTable() {
    static const store::TableDef def = [] {
        store::TableDef d;
        d.name = "ReExpense.db";
        d.fields = {{sj("作成日"), FieldType::Text},
                    {sj("費用名"), FieldType::Text},
                    {sj("金額"), FieldType::Integer}};
        d.foreign = true;
        return d;
    }();
    return def;
}

// The Database is owned by the returned struct, so the requests and expenses pointers stay valid
// only while that struct lives.
InvoicingTables OpenInvoicingTables(const std::filesystem::path& dir) {
    InvoicingTables tables;
    tables.db = std::make_unique<store::Database>(dir);
    try {
        tables.requests = &tables.db->Open(RequestTable());
        // The flag is set only once the full shape has opened, so it stays false when the fallback
        // is used.
        tables.item_names_34_33 = true;
    } catch (const store::StoreError& full) {
        // An invoicing program whose invoices name only row 35's item. When
        // neither shape fits, the error of the full shape is the one shown.
        try {
            tables.requests = &tables.db->Open(RequestTableWithoutItemNames34And33());
        } catch (const store::StoreError&) {
            // Throws the first error, not the fallback's, so the message names the shape with
            // 作業内容34 and 作業内容33.
            throw full;
        }
    }
    // ReExpense.db is opened only after Request.DB has opened in one of its shapes; a failure here
    // propagates to the caller.
    tables.expenses = &tables.db->Open(ExpenseTable());
    return tables;
}

}  // namespace ravelto::exchange
