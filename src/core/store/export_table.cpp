/*
 * Builds the field layout of the export log table once; the field order matches the exp:: indices
 * in the header, so reordering here breaks every reader using them.
 */
#include "core/store/export_table.h"

#include "core/text/cp932.h"

namespace ravelto::ledger {

const store::TableDef& ExportTable() {
    // A function-local static is initialised once, on the first call, even if threads race to it,
    // and every later call returns that same object.
    static const store::TableDef def = [] {
        using store::FieldDef;
        using store::FieldType;
        store::TableDef d;
        d.name = "RcExport.DB";
        d.fields = {
            FieldDef{sj("形式"), FieldType::Text},     FieldDef{sj("開始日"), FieldType::Text},
            FieldDef{sj("終了日"), FieldType::Text},   FieldDef{sj("ファイル"), FieldType::Text},
            FieldDef{sj("書出日時"), FieldType::Text}, FieldDef{sj("件数"), FieldType::Integer},
            FieldDef{sj("借方合計"), FieldType::Text}};
        return d;
    }();
    return def;
}

}  // namespace ravelto::ledger
