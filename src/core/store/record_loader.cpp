// Loading many records at once: one prepared insert per record, the values
// converted by the same rules as SetText, no events, the view read once at
// the end.

#include <string>
#include <utility>
#include <vector>

#include "core/store/record_store.h"
#include "core/store/store_internals.h"

namespace ravelto::store {

void Table::DeleteAll() {
    Impl& t = *impl_;
    PostFirst(*this);
    t.CheckWritable();
    {
        Impl::Stmt s(t, "DELETE FROM " + t.qualified);
        s.Step();
    }
    t.Refilter();
    t.Fire(&TableEvents::Changed);
}

RecordLoader::RecordLoader(Table& table) : table_(table) {
    Table::Impl& t = *table.impl_;
    if (t.db.depth == 0) t.Error("一括の書き込みは処理の中でのみ行えます。");
    if (t.state != State::Browse) t.Error("編集中の表には一括で書き込めません。");
    scratch_ = TableAccess::Make(t.schema);
}

RecordLoader::~RecordLoader() {
    Table::Impl& t = *table_.impl_;
    t.Refilter();
    try {
        t.Fire(&TableEvents::Changed);
    } catch (...) {
        // A window that cannot re-render now does so at its next change.
    }
}

bool RecordLoader::Add(const std::vector<std::string_view>& values, std::string* refused) {
    Table::Impl& t = *table_.impl_;
    const int fields = t.FieldCount();
    // The store's own conversion works on the pending record: lend it ours.
    std::swap(scratch_, t.pending);
    try {
        for (int i = 0; i < fields; ++i)
            t.SetValue(i, i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)]
                                                              : std::string_view());
    } catch (const StoreError& error) {
        std::swap(scratch_, t.pending);
        if (refused != nullptr) *refused = error.what();
        return false;
    } catch (...) {
        std::swap(scratch_, t.pending);
        throw;
    }
    std::swap(scratch_, t.pending);

    t.CheckWritable();
    const auto& text = TableAccess::Text(scratch_);
    const auto& ints = TableAccess::Int(scratch_);
    const auto& nulls = TableAccess::Null(scratch_);
    Table::Impl::Stmt s(t, t.sql_insert);
    sqlite3_stmt* st = s.get();
    for (int i = 0; i < fields; ++i) {
        const size_t f = static_cast<size_t>(i);
        if (nulls[f])
            sqlite3_bind_null(st, i + 1);
        else if (t.TypeOf(i) == FieldType::Text)
            sqlite3_bind_blob(st, i + 1, text[f].data(), static_cast<int>(text[f].size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_int64(st, i + 1, ints[f]);
    }
    s.Step();
    return true;
}

}  // namespace ravelto::store
