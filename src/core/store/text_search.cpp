// Finding records by a text they hold: SQLite's instr() picks out the
// records whose field contains the needle's bytes, and each is checked here
// to hold it at a character boundary. The first search runs over its own
// records (a month through the sales-date index); a search that goes on runs
// once over the whole table and then sorts the few records it found into the
// views asked about.

#include "core/store/text_search.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "core/store/store_internals.h"

namespace ravelto::store {

namespace {

// Beyond this many records found over the table, each view is searched by
// itself: its rows are found through its filter's index.
constexpr size_t kMaxListed = 512;

}  // namespace

struct TextSearch::Query {
    TextSearch& search;
    Table::Impl& t;

    // The field as the text it reads as, a BLOB of its bytes (NULL when empty).
    std::string Expr() const {
        const std::string& c = t.Col(search.column_);
        switch (t.TypeOf(search.column_)) {
            case FieldType::Text:
                return c;  // stored as a BLOB already
            case FieldType::Integer:
                return "CAST(" + c + " AS BLOB)";
            case FieldType::Logical:
                break;
        }
        return "(CASE WHEN " + c + " IS NULL THEN NULL WHEN " + c +
               " <> 0 THEN CAST('True' AS BLOB) ELSE CAST('False' AS BLOB) END)";
    }

    // Row ids of the records passing `where` that hold the needle, in the
    // table's order when `ordered`.
    std::vector<int64_t> Run(const std::string& where, const std::vector<Param>& params,
                             bool ordered) {
        const std::string e = Expr();
        std::string sql = "SELECT id, " + e + " FROM " + t.qualified + " WHERE (" + where +
                          ") AND instr(" + e + ", ?) > 0";
        if (ordered) sql += " ORDER BY " + t.OrderBy();
        std::vector<int64_t> ids;
        Table::Impl::Stmt s(t, sql);
        s.Bind(params);
        s.Bind({Param::Blob(search.needle_)}, static_cast<int>(params.size()) + 1);
        while (s.Step()) {
            const void* p = sqlite3_column_blob(s.get(), 1);
            const int n = sqlite3_column_bytes(s.get(), 1);
            if (search.Holds(std::string_view(static_cast<const char*>(p), static_cast<size_t>(n))))
                ids.push_back(sqlite3_column_int64(s.get(), 0));
        }
        return ids;
    }
};

TextSearch::TextSearch(Table& table, std::string_view field, std::string_view needle)
    : table_(table), column_(table.impl_->FieldIndex(field)), needle_(needle) {}

bool TextSearch::Holds(std::string_view text) const {
    const size_t n = needle_.size();
    if (n == 0) return false;
    for (size_t i = 0; i + n <= text.size();) {
        if (std::memcmp(text.data() + i, needle_.data(), n) == 0) return true;
        i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return false;
}

const std::vector<int64_t>& TextSearch::Candidates() {
    if (!have_candidates_) {
        Query q{*this, *table_.impl_};
        candidates_ = q.Run("1", {}, false);
        have_candidates_ = true;
    }
    return candidates_;
}

int TextSearch::InView(int from, bool forward) {
    Table::Impl& t = *table_.impl_;
    if (needle_.empty()) return 0;
    std::unordered_set<int64_t> found;
    if (searches_++ == 0) {
        Query q{*this, t};
        const std::vector<int64_t> ids =
            q.Run(t.Where(), t.filtered ? t.compiled.params : std::vector<Param>{}, false);
        found.insert(ids.begin(), ids.end());
    } else {
        const std::vector<int64_t>& ids = Candidates();
        found.insert(ids.begin(), ids.end());
    }
    t.EnsureView();
    const int count = static_cast<int>(t.view.size());
    if (found.empty() || count == 0) return 0;
    if (forward) {
        for (int p = std::max(from, 0); p < count; ++p)
            if (found.count(t.view[static_cast<size_t>(p)])) return p + 1;
    } else {
        for (int p = std::min(from, count + 1) - 2; p >= 0; --p)
            if (found.count(t.view[static_cast<size_t>(p)])) return p + 1;
    }
    return 0;
}

int64_t TextSearch::InFilter(std::string_view filter, bool last) {
    Table::Impl& t = *table_.impl_;
    if (needle_.empty()) return 0;
    FilterNode tree;
    try {
        tree = ParseFilter(filter);
    } catch (const StoreError& e) {
        t.Error(e.what());
    }
    Query q{*this, t};
    std::vector<int64_t> ids;
    const bool first_search = searches_++ == 0;
    if (first_search || Candidates().size() > kMaxListed) {
        const CompiledFilter compiled = t.Compile(tree, filter);
        ids = q.Run(compiled.where, compiled.params, true);
    } else if (!candidates_.empty()) {
        // The records found over the table, looked up by their ids: the
        // filter's index must not lead the way through the whole view.
        CompiledFilter compiled = t.Compile(tree, filter, true);
        size_t listed = 8;
        while (listed < candidates_.size())
            listed *= 2;
        std::string sql =
            "SELECT id FROM " + t.qualified + " WHERE (" + compiled.where + ") AND id IN (?";
        for (size_t i = 1; i < listed; ++i)
            sql += ", ?";
        sql += ") ORDER BY " + t.OrderBy();
        Table::Impl::Stmt s(t, sql);
        s.Bind(compiled.params);
        const int at = static_cast<int>(compiled.params.size()) + 1;
        for (size_t i = 0; i < listed; ++i)
            s.BindInt(at + static_cast<int>(i), candidates_[std::min(i, candidates_.size() - 1)]);
        while (s.Step())
            ids.push_back(sqlite3_column_int64(s.get(), 0));
    }
    if (ids.empty()) return 0;
    return last ? ids.back() : ids.front();
}

int TextSearch::RecNoOf(Table& table, int64_t row_id) {
    Table::Impl& t = *table.impl_;
    t.EnsureView();
    const int p = t.PositionOf(row_id);
    return p < 0 ? 0 : p + 1;
}

}  // namespace ravelto::store
