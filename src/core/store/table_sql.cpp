// The SQL side of a table: filter expressions compiled to WHERE clauses with
// their parameters, and the current order: its ORDER BY, the key values of a
// record and where a record stands in the view by them.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/store/store_internals.h"

namespace ravelto::store {

namespace {

// The next text above every text that begins with prefix; nullopt when none.
std::optional<std::string> RaisePrefix(std::string p) {
    // Trailing 0xFF bytes cannot be raised, so they are dropped and the byte before them is raised
    // instead: "a\xFF" gives "b", the smallest text above every text that starts with "a\xFF".
    while (!p.empty() && static_cast<unsigned char>(p.back()) == 0xFF)
        p.pop_back();
    // An empty or all-0xFF prefix has no upper bound, so callers then emit only the lower bound "c
    // >= ?".
    if (p.empty()) return std::nullopt;
    p.back() = static_cast<char>(static_cast<unsigned char>(p.back()) + 1);
    return p;
}

// Orders key values by rank first (0 NULL, 1 number, 2 bytes, as ReadKeys sets them) and then
// within the rank. Bytes compare with memcmp over the shorter length, and the shorter one comes
// first on a tie: "ab" sorts before "abc".
int CompareKey(const KeyVal& a, const KeyVal& b) {
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    if (a.rank == 2) {
        size_t n = std::min(a.b.size(), b.b.size());
        // An empty side skips memcmp and compares by length alone.
        int c = n ? std::memcmp(a.b.data(), b.b.data(), n) : 0;
        if (c != 0) return c < 0 ? -1 : 1;
        return a.b.size() < b.b.size() ? -1 : (a.b.size() > b.b.size() ? 1 : 0);
    }
    // Two NULLs rank equal, which leaves the decision to the next key or to the id.
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Filters

struct Table::Impl::Compiler {
    const Impl& t;
    std::string_view source;  // for messages
    // Parameters in the order their "?" appear in the WHERE text; Node and Leaf build the text
    // left to right and push parameters in step.
    std::vector<Param> params;
    bool no_index = false;     // "+c": the planner may not use an index for these terms
    bool null_in_sql = false;  // set by Leaf: its SQL itself may pass a NULL

    // The unary "+" leaves the value unchanged but keeps SQLite's planner from using an index on
    // the column.
    std::string C(int col) const { return no_index ? "+" + t.Col(col) : t.Col(col); }

    // Callers rely on Bad not returning: ColumnOf dereferences its iterator straight after the
    // check, and Leaf goes on as if the value were valid.
    [[noreturn]] void Bad(const std::string& what) const {
        t.Error(what + "（フィルタ式「" + U(source) + "」）");
    }

    // no_null lists the columns for which an enclosing AND already rejects NULL, so a comparison
    // on them needs no "IS NULL OR" wrapper.
    std::string Node(const FilterNode& n, const std::vector<int>& no_null) {
        switch (n.kind) {
            case FilterNode::Kind::True:
                return "1";
            case FilterNode::Kind::Compare: {
                bool null_ok = false;
                std::string sql = Leaf(n, null_ok);
                int col = ColumnOf(n);
                // Example: "qty <= 5" gives null_ok true (0 <= 5), so it compiles to "(qty IS NULL
                // OR qty <= ?)" unless qty is in no_null.
                if (null_ok && std::find(no_null.begin(), no_null.end(), col) == no_null.end())
                    return "(" + C(col) + " IS NULL OR " + sql + ")";
                return sql;
            }
            case FilterNode::Kind::And: {
                // A row whose column is NULL already fails a conjunct that
                // "" does not satisfy; the other conjuncts need no NULL case
                // for that column (which keeps a range a plain range).
                std::vector<int> inner = no_null;
                // Each comparison child is compiled once here only to learn null_ok and
                // null_in_sql. Restoring the saved params drops what that trial pushed, so each
                // parameter appears exactly once when the child is compiled for real below.
                for (const auto& c : n.children) {
                    if (c.kind != FilterNode::Kind::Compare) continue;
                    bool null_ok = false;
                    std::vector<Param> save = params;
                    Leaf(c, null_ok);
                    params = std::move(save);
                    // Example: in "qty >= 3 AND qty <= 9", ">= 3" has null_ok false (0 >= 3
                    // fails), so qty joins inner and "<= 9" stays a plain "qty <= ?". A leaf whose
                    // own SQL passes NULL (null_in_sql) cannot vouch for this.
                    if (!null_ok && !null_in_sql) inner.push_back(ColumnOf(c));
                }
                std::string out = "(";
                for (size_t i = 0; i < n.children.size(); ++i) {
                    if (i) out += " AND ";
                    out += Node(n.children[i], inner);
                }
                return out + ")";
            }
            // OR branches keep the outer list only: a sibling that rejects NULL does not stop
            // another branch from matching a NULL row.
            case FilterNode::Kind::Or: {
                std::string out = "(";
                for (size_t i = 0; i < n.children.size(); ++i) {
                    if (i) out += " OR ";
                    out += Node(n.children[i], no_null);
                }
                return out + ")";
            }
        }
        return "1";
    }

    int ColumnOf(const FilterNode& n) const {
        auto it = t.schema->index.find(n.field);
        if (it == t.schema->index.end()) Bad("項目「" + U(n.field) + "」はありません");
        return it->second;
    }

    // SQL of one comparison; null_ok tells whether "" (0) satisfies it,
    // in which case the caller adds the NULL case (unless the SQL already
    // holds it and null_ok is returned false).
    std::string Leaf(const FilterNode& n, bool& null_ok) {
        // Reset for every leaf, because the AND case reads it right after each trial call.
        null_in_sql = false;
        int col = ColumnOf(n);
        std::string c = C(col);
        FieldType type = t.TypeOf(col);
        if (type == FieldType::Text) {
            if (n.is_number) Bad("文字の項目「" + U(n.field) + "」を数値と比べることはできません");
            const std::string& v = n.text;
            // A text prefix becomes the byte range [v, RaisePrefix(v)): prefix "ab" gives "c >=
            // 'ab' AND c < 'ac'", with values bound as BLOBs so the comparison is bytewise.
            if (n.prefix) {
                // Every text starts with "", NULL included, so Eq passes everything (and says so
                // through null_in_sql) and Ne passes nothing. No parameters are pushed.
                if (v.empty()) {
                    null_ok = false;
                    null_in_sql = n.op == FilterOp::Eq;
                    return n.op == FilterOp::Eq ? "1" : "0";
                }
                auto hi = RaisePrefix(v);
                params.push_back(Param::Blob(v));
                // Without an upper bound only one parameter is pushed, matching the single "?" of
                // the forms below.
                if (hi) params.push_back(Param::Blob(*hi));
                if (n.op == FilterOp::Eq) {
                    null_ok = false;
                    return hi ? "(" + c + " >= ? AND " + c + " < ?)" : c + " >= ?";
                }
                // For Ne, a NULL reads as "", which does not start with a non-empty v, so NULL
                // rows pass and the caller adds the IS NULL case.
                null_ok = true;
                return hi ? "(" + c + " < ? OR " + c + " >= ?)" : c + " < ?";
            }
            switch (n.op) {
                case FilterOp::Eq:
                    // NULL and a zero-length BLOB both read as "", so equality with "" names both
                    // in the SQL itself.
                    if (v.empty()) {
                        null_ok = false;
                        null_in_sql = true;
                        return "(" + c + " IS NULL OR " + c + " = x'')";
                    }
                    params.push_back(Param::Blob(v));
                    null_ok = false;
                    return c + " = ?";
                case FilterOp::Ne:
                    // "" is not unequal to "", so both NULL and the empty BLOB must be excluded.
                    if (v.empty()) {
                        null_ok = false;
                        return "(" + c + " IS NOT NULL AND " + c + " <> x'')";
                    }
                    params.push_back(Param::Blob(v));
                    null_ok = true;
                    return c + " <> ?";
                case FilterOp::Ge:
                    // Every text, NULL included, is >= "".
                    if (v.empty()) {
                        null_ok = false;
                        null_in_sql = true;
                        return "1";
                    }
                    params.push_back(Param::Blob(v));
                    null_ok = false;
                    return c + " >= ?";
                // "" <= any v, so NULL rows always pass Le.
                case FilterOp::Le:
                    params.push_back(Param::Blob(v));
                    null_ok = true;
                    return c + " <= ?";
            }
        }
        // Integer and logical fields.
        if (!n.is_number && n.prefix) {
            // A prefix of the decimal text of the number.
            std::string e = "CAST(IFNULL(" + c + ",0) AS TEXT)";
            null_ok = false;
            null_in_sql = true;
            if (n.text.empty()) return n.op == FilterOp::Eq ? "1" : "0";
            auto hi = RaisePrefix(n.text);
            params.push_back(Param::Text(n.text));
            if (hi) params.push_back(Param::Text(*hi));
            if (n.op == FilterOp::Eq)
                return hi ? "(" + e + " >= ? AND " + e + " < ?)" : e + " >= ?";
            return hi ? "(" + e + " < ? OR " + e + " >= ?)" : e + " < ?";
        }
        int64_t value = n.number;
        // A text compared with a number field: "" reads as 0, "True"/"False" as 1/0 on a logical
        // field, and anything else must parse as a decimal or the filter is rejected.
        if (!n.is_number) {
            if (n.text.empty()) {
                value = 0;
            } else if (type == FieldType::Logical && (n.text == "True" || n.text == "False")) {
                value = n.text == "True" ? 1 : 0;
            } else {
                auto parsed = ParseDecimal(n.text);
                if (!parsed)
                    Bad("数値の項目「" + U(n.field) + "」と数値でない「" + U(n.text) +
                        "」は比べられません");
                value = *parsed;
            }
        }
        params.push_back(Param::Int(value));
        // null_ok is whether 0 satisfies the comparison. Example: ">= -5" gives 0 >= -5, which is
        // true, so NULL rows are added; ">= 1" does not add them.
        switch (n.op) {
            case FilterOp::Eq:
                null_ok = value == 0;
                return c + " = ?";
            case FilterOp::Ne:
                null_ok = value != 0;
                return c + " <> ?";
            case FilterOp::Ge:
                null_ok = 0 >= value;
                return c + " >= ?";
            case FilterOp::Le:
                null_ok = 0 <= value;
                return c + " <= ?";
        }
        return "1";
    }
};

// Compilation starts with an empty no_null list. The params come out in the same order as the "?"
// in the WHERE text, because trial runs in AND leave no parameters behind.
CompiledFilter Table::Impl::Compile(const FilterNode& tree, std::string_view source,
                                    bool no_index) const {
    Compiler comp{*this, source, {}, no_index};
    CompiledFilter out;
    out.where = comp.Node(tree, {});
    out.params = std::move(comp.params);
    return out;
}

// ---------------------------------------------------------------------------
// Order

std::string Table::Impl::KeyExpr(const OrderKey& k) const {
    int col = schema->index.at(k.field);
    // Non-text keys sort NULL as 0, as the filters read it. Text keys keep NULL, which SQLite
    // sorts before every other value.
    return TypeOf(col) == FieldType::Text ? Col(col) : "IFNULL(" + Col(col) + ",0)";
}

std::string Table::Impl::OrderBy() const {
    std::string out;
    for (const auto& k : Order().keys)
        out += KeyExpr(k) + (k.descending ? " DESC, " : ", ");
    // id ends every ORDER BY so the order is total; Before mirrors this with a < b.
    return out + "id";
}

std::vector<KeyVal> Table::Impl::ReadKeys(int64_t rowid) {
    const auto& keys = Order().keys;
    std::vector<KeyVal> out(keys.size());
    if (keys.empty()) return out;
    // The statement text is cached per order index and rebuilt only after the order changes.
    if (sql_keys_order != order) {
        sql_keys = "SELECT ";
        for (size_t i = 0; i < keys.size(); ++i)
            sql_keys += (i ? ", " : "") + KeyExpr(keys[i]);
        sql_keys += " FROM " + qualified + " WHERE id = ?";
        sql_keys_order = order;
    }
    Stmt s(*this, sql_keys);
    s.BindInt(1, rowid);
    // A row that no longer exists yields the default-constructed key values.
    if (!s.Step()) return out;
    for (size_t i = 0; i < keys.size(); ++i) {
        // The ranks follow SQLite's sort order of storage classes, NULL before numbers before text
        // and BLOBs. Before must agree with OrderBy's SQL, because InsertionPoint binary-searches
        // a view SQL sorted. Reals are read as int64.
        switch (sqlite3_column_type(s.get(), static_cast<int>(i))) {
            case SQLITE_NULL:
                out[i].rank = 0;
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                out[i].rank = 1;
                out[i].i = sqlite3_column_int64(s.get(), static_cast<int>(i));
                break;
            default: {
                out[i].rank = 2;
                const void* p = sqlite3_column_blob(s.get(), static_cast<int>(i));
                int len = sqlite3_column_bytes(s.get(), static_cast<int>(i));
                out[i].b.assign(static_cast<const char*>(p), static_cast<size_t>(len));
            }
        }
    }
    return out;
}

// True when record a comes before record b in the current order.
bool Table::Impl::Before(const std::vector<KeyVal>& ka, int64_t a, const std::vector<KeyVal>& kb,
                         int64_t b) const {
    const auto& keys = Order().keys;
    for (size_t i = 0; i < keys.size(); ++i) {
        int c = CompareKey(ka[i], kb[i]);
        // DESC flips only the key comparison. The id tie-break stays ascending, like the bare "id"
        // in OrderBy.
        if (c != 0) return keys[i].descending ? c > 0 : c < 0;
    }
    return a < b;
}

// Where a record belongs in the (valid) view: the index of the first
// record that comes after it. The record itself must not be in the view.
int Table::Impl::InsertionPoint(int64_t rowid) {
    // With no keys OrderBy is just "id", so the view is sorted by id and lower_bound finds the
    // spot.
    if (Order().keys.empty()) {
        auto it = std::lower_bound(view.begin(), view.end(), rowid);
        return static_cast<int>(it - view.begin());
    }
    std::vector<KeyVal> k = ReadKeys(rowid);
    int lo = 0, hi = static_cast<int>(view.size());
    // This finds the first view entry that does not come before rowid. Each probe reads that
    // record's keys with one query, so 1000 records cost about 10 reads.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (Before(ReadKeys(view[mid]), view[mid], k, rowid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Position of a record in the (valid) view, or -1.
int Table::Impl::PositionOf(int64_t rowid) {
    if (view.empty()) return -1;
    if (Order().keys.empty()) {
        auto it = std::lower_bound(view.begin(), view.end(), rowid);
        return it != view.end() && *it == rowid ? static_cast<int>(it - view.begin()) : -1;
    }
    int at = InsertionPoint(rowid);
    // The binary search assumes stored keys still match the view's sort. When the record is not at
    // the computed spot (its keys changed after the view was read), a linear scan finds it.
    if (at < static_cast<int>(view.size()) && view[at] == rowid) return at;
    auto it = std::find(view.begin(), view.end(), rowid);
    return it == view.end() ? -1 : static_cast<int>(it - view.begin());
}

}  // namespace ravelto::store
