/*
 * Builds the schema of RcReminder.DB once, on the first call, and keeps it in a static so that
 * every caller gets the same definition.
 */
#include "core/store/reminder_table.h"

#include "core/text/cp932.h"

namespace ravelto::ledger {

const store::TableDef& ReminderTable() {
    static const store::TableDef def = [] {
        using store::FieldDef;
        using store::FieldType;
        store::TableDef d;
        d.name = "RcReminder.DB";
        // The position of each field must match the rmd constants in the header, from kSentDate =
        // 0 through kDeadline = 6, for seven fields in all.
        d.fields = {FieldDef{sj("送付日"), FieldType::Text},
                    FieldDef{sj("氏名"), FieldType::Text},
                    FieldDef{sj("督促額"), FieldType::Integer},
                    FieldDef{sj("残金合計"), FieldType::Integer},
                    FieldDef{sj("段階"), FieldType::Integer},
                    FieldDef{sj("最古売上日"), FieldType::Text},
                    FieldDef{sj("支払期限"), FieldType::Text}};
        // The table's one index is on 氏名.
        d.indexes = {{sj("氏名")}};
        return d;
    }();
    return def;
}

}  // namespace ravelto::ledger
