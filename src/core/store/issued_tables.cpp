/*
 * Builds the definition of the issued-documents table once, on first use. It has fourteen fields
 * in the positions iss names, one unnamed order by ascending number, and single-field indexes on
 * issue date, customer and number.
 */
#include "core/store/issued_tables.h"

#include "core/text/cp932.h"

namespace ravelto::ledger {

namespace {

store::TableDef BuildIssued() {
    constexpr auto T = store::FieldType::Text;
    constexpr auto I = store::FieldType::Integer;
    store::TableDef d;
    d.name = "RcIssued.DB";
    // Field names are written in UTF-8 and stored as sj gives them, in CP932 like the field
    // comparisons.
    auto f = [](const char* utf8, store::FieldType type) {
        return store::FieldDef{sj(utf8), type};
    };
    d.fields = {f("番号", I),     f("種別", T),     f("発行日", I), f("請求期間", T),
                f("期間開始", I), f("期間終了", I), f("取引先", T), f("請求額", I),
                f("課税対象", I), f("消費税", I),   f("立替金", I), f("ファイル", T),
                f("訂正元", I),   f("照合", T)};
    d.orders = {store::OrderDef{"", {{sj("番号"), false}}}};
    d.indexes = {{sj("発行日")}, {sj("取引先")}, {sj("番号")}};
    return d;
}

}  // namespace

const store::TableDef& IssuedTable() {
    static const store::TableDef def = BuildIssued();
    return def;
}

}  // namespace ravelto::ledger
