/*
 * Defines PostData.db with two text fields, code then address; it is built once on the first call
 * and shared.
 */
#include "core/exchange/postal_tables.h"

#include "core/text/cp932.h"

namespace ravelto::exchange {

const store::TableDef& PostDataTable() {
    static const store::TableDef def = [] {
        store::TableDef d;
        d.name = "PostData.db";
        d.fields = {{sj("郵便番号７桁"), store::FieldType::Text},
                    {sj("住所"), store::FieldType::Text}};
        return d;
    }();
    return def;
}

}  // namespace ravelto::exchange
