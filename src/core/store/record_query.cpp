/*
 * Runs one filtered SELECT straight against the table's file and decodes every row it returns. The
 * cursor, the view, the filter and any pending record are never touched.
 */
#include "core/store/record_query.h"

#include "core/store/filter_expression.h"
#include "core/store/store_internals.h"

namespace ravelto::store {

std::vector<Record> RecordQuery::Read(Table& table, std::string_view filter) {
    Table::Impl& t = *table.impl_;
    FilterNode tree;
    try {
        tree = ParseFilter(filter);
    } catch (const StoreError& e) {
        // Parse errors are thrown again with the table's name in front.
        t.Error(e.what());
    }
    const CompiledFilter compiled = t.Compile(tree, filter);
    const std::string sql = "SELECT id, " + t.SelectColumns() + " FROM " + t.qualified +
                            " WHERE (" + compiled.where + ") ORDER BY id";
    std::vector<Record> out;
    Table::Impl::Stmt s(t, sql);
    s.Bind(compiled.params);
    while (s.Step()) {
        const int64_t id = sqlite3_column_int64(s.get(), 0);
        // Column 0 is the id, and the fields are decoded from column 1 onward.
        out.push_back(t.Decode(s.get(), 1, id));
    }
    return out;
}

}  // namespace ravelto::store
