// A table's view and cursor: the records that pass the filter, in the
// current order, read ahead in batches; the public moves, the changes of
// filter and order, and the reading of the current record.

#include "core/store/record_store.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/store_internals.h"

namespace ravelto::store {

// ---------------------------------------------------------------------------
// The view

void Table::Impl::EnsureView() {
    // Reads every id that passes the filter, in the current order, once per invalidation. It then
    // puts the cursor on target_rowid if that id is still in the view, otherwise on target_pos.
    if (view_valid) return;
    std::vector<int64_t> ids;
    {
        Stmt s(*this,
               "SELECT id FROM " + qualified + " WHERE " + Where() + " ORDER BY " + OrderBy());
        // Parameters are bound only when filtering is on, matching a WHERE that carries the
        // compiled filter only then.
        if (filtered) s.Bind(compiled.params);
        while (s.Step())
            ids.push_back(sqlite3_column_int64(s.get(), 0));
    }
    view = std::move(ids);
    view_valid = true;
    int p = -1;
    if (target_rowid != 0) {
        auto it = std::find(view.begin(), view.end(), target_rowid);
        if (it != view.end()) p = static_cast<int>(it - view.begin());
    }
    // Example: target_pos 7 in a 5-record view gives pos 4; an empty view gives 0.
    if (p < 0) p = std::clamp(target_pos, 0, std::max(0, static_cast<int>(view.size()) - 1));
    pos = p;
    // The targets are used once; later reads keep pos as it is.
    target_rowid = 0;
    target_pos = 0;
}

// The view will be read again; the cursor stays on its record (or position).
void Table::Impl::Invalidate() {
    // Only a valid view has a current record to remember. Otherwise any pending targets from an
    // earlier invalidation stay as they are.
    if (view_valid) {
        target_rowid = view.empty() ? 0 : view[pos];
        target_pos = pos;
    }
    view_valid = false;
    Forget();
}

// Unlike Invalidate, this clears the targets, so the cursor lands on the first record of the new
// view.
void Table::Impl::Refilter() {
    view_valid = false;
    target_rowid = 0;
    target_pos = 0;
    eof = bof = false;
    Forget();
}

int64_t Table::Impl::CurrentRowId() {
    // When the view is unread and no target is pending, the cursor would land on position 0
    // anyway, so one LIMIT 1 query stands in for reading the whole view.
    if (!view_valid && target_rowid == 0 && target_pos == 0) return FirstRowId();
    EnsureView();
    return view.empty() ? 0 : view[pos];
}

// The first record of a view not yet read, without reading it all (the
// record shown right after opening or refiltering).
int64_t Table::Impl::FirstRowId() {
    Stmt s(*this, "SELECT id FROM " + qualified + " WHERE " + Where() + " ORDER BY " + OrderBy() +
                      " LIMIT 1");
    if (filtered) s.Bind(compiled.params);
    return s.Step() ? sqlite3_column_int64(s.get(), 0) : 0;
}

bool Table::Impl::Passes(int64_t rowid) {
    if (!filtered) return true;
    // The id takes parameter 1, so the filter's parameters are bound from 2.
    Stmt s(*this, "SELECT 1 FROM " + qualified + " WHERE id = ? AND " + compiled.where);
    s.BindInt(1, rowid);
    s.Bind(compiled.params, 2);
    return s.Step();
}

// ---------------------------------------------------------------------------
// Records

std::string Table::Impl::SelectColumns() const {
    std::string sql;
    for (int i = 0; i < FieldCount(); ++i)
        sql += (i ? ", " : "") + Col(i);
    return sql;
}

Record Table::Impl::ReadRow(int64_t rowid) {
    Stmt s(*this, sql_read_row);
    s.BindInt(1, rowid);
    // A missing row gives an empty record that still carries the asked id.
    if (!s.Step()) {  // gone: reads as an empty record
        Record r = TableAccess::Make(schema);
        TableAccess::RowId(r) = rowid;
        return r;
    }
    return Decode(s.get(), 0, rowid);
}

// Serves records from the read-ahead cache. When `at` is the record's place in a valid view, it
// loads kAhead records from there in one IN query and caches them; otherwise it reads the single
// row.
Record Table::Impl::Fetch(int64_t rowid, int at) {
    auto it = ahead.find(rowid);
    if (it != ahead.end()) return it->second;
    if (at < 0 || !view_valid || at >= static_cast<int>(view.size()) || view[at] != rowid)
        return ReadRow(rowid);
    // The cache is emptied whole once it holds more than eight batches, which bounds its size.
    if (ahead.size() > 8 * kAhead) ahead.clear();
    std::string sql = "SELECT id, " + SelectColumns() + " FROM " + qualified + " WHERE id IN (?";
    // The statement always has kAhead placeholders. Near the end of the view the unbound ones stay
    // NULL, and "id IN (NULL)" matches nothing.
    for (int i = 1; i < kAhead; ++i)
        sql += ", ?";
    sql += ")";
    {
        Stmt s(*this, sql);
        for (int i = 0; i < kAhead && at + i < static_cast<int>(view.size()); ++i)
            s.BindInt(i + 1, view[static_cast<size_t>(at + i)]);
        while (s.Step()) {
            int64_t id = sqlite3_column_int64(s.get(), 0);
            ahead.insert_or_assign(id, Decode(s.get(), 1, id));
        }
    }
    it = ahead.find(rowid);
    if (it != ahead.end()) return it->second;
    // The record vanished after the view was read, so it reads as empty.
    Record r = TableAccess::Make(schema);
    TableAccess::RowId(r) = rowid;
    return r;
}

// Reads FieldCount columns starting at column `first` (1 after the id in Fetch, 0 in ReadRow). A
// NULL column leaves the field as Make built it.
Record Table::Impl::Decode(sqlite3_stmt* st, int first, int64_t rowid) {
    Record r = TableAccess::Make(schema);
    TableAccess::RowId(r) = rowid;
    auto& text = TableAccess::Text(r);
    auto& ints = TableAccess::Int(r);
    auto& nulls = TableAccess::Null(r);
    for (int i = 0; i < FieldCount(); ++i) {
        int col = first + i;
        int type = sqlite3_column_type(st, col);
        if (type == SQLITE_NULL) continue;
        nulls[i] = false;
        switch (TypeOf(i)) {
            case FieldType::Text: {
                const void* p = sqlite3_column_blob(st, col);
                int len = sqlite3_column_bytes(st, col);
                text[i].assign(static_cast<const char*>(p), static_cast<size_t>(len));
                // A zero-length text is flagged null, so "" and NULL read alike, as the filter
                // compiler treats them.
                if (len == 0) nulls[i] = true;
                break;
            }
            case FieldType::Integer: {
                int64_t v = sqlite3_column_int64(st, col);
                // Values outside int32 are an error rather than truncated.
                if (v < INT32_MIN || v > INT32_MAX)
                    Error("項目「" + U(schema->def.fields[i].name) + "」の値 " + std::to_string(v) +
                          " が範囲を超えています。");
                ints[i] = static_cast<int32_t>(v);
                // The decimal text is kept beside the number so Text() works on integer fields.
                text[i] = std::to_string(v);
                break;
            }
            case FieldType::Logical: {
                bool on = sqlite3_column_int64(st, col) != 0;
                ints[i] = on ? 1 : 0;
                text[i] = on ? "True" : "False";
                break;
            }
        }
    }
    return r;
}

const Record& Table::Impl::Current() {
    int64_t id = CurrentRowId();
    // The record is refetched when none is cached, when the cursor's id changed, or when the view
    // is empty (id 0), which gives a fresh empty record.
    if (!current || current->RowId() != id || id == 0) {
        if (id == 0)
            current = TableAccess::Make(schema);
        else
            current = Fetch(id, view_valid ? pos : -1);
    }
    return *current;
}

const Record& Table::Impl::Shown() {
    // Outside Browse, field reads come from the pending edit buffer.
    if (state != State::Browse) return pending;
    return Current();
}

// ---------------------------------------------------------------------------
// Table

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::~Table() = default;

const TableDef& Table::Def() const {
    return impl_->schema->def;
}
const std::string& Table::Name() const {
    return impl_->schema->def.name;
}
int Table::FieldIndex(std::string_view field) const {
    return impl_->FieldIndex(field);
}
TableEvents& Table::Events() {
    return impl_->events;
}

void Table::SetFilter(std::string_view expression) {
    Impl& t = *impl_;
    FilterNode tree;
    try {
        tree = ParseFilter(expression);
    } catch (const StoreError& e) {
        t.Error(e.what());
    }
    // Parsing and compiling come before any Post, Cancel or assignment, so a bad expression leaves
    // the table untouched.
    CompiledFilter compiled = t.Compile(tree, expression);
    // Posted whether filtering is on or off, like every other change of the
    // view; the handlers see the old filter.
    if (t.state != State::Browse) {
        // An insert nobody modified is cancelled instead of posted, so a blank new record is not
        // saved.
        if (t.state == State::Insert && !t.modified)
            Cancel();
        else
            Post();
    }
    t.filter_text.assign(expression);
    t.filter_tree = std::move(tree);
    t.compiled = std::move(compiled);
    // With filtering off, the new expression is only stored; the view is not reread.
    if (t.filtered) {
        t.Refilter();
        t.Scrolled();
    }
}

const std::string& Table::Filter() const {
    return impl_->filter_text;
}

void Table::SetFiltered(bool on) {
    Impl& t = *impl_;
    if (t.state != State::Browse) {
        if (t.state == State::Insert && !t.modified)
            Cancel();
        else
            Post();
    }
    t.filtered = on;
    t.Refilter();
    t.Scrolled();
}

bool Table::Filtered() const {
    return impl_->filtered;
}

void Table::SetOrder(std::string_view order_name) {
    Impl& t = *impl_;
    int found = -1;
    for (size_t i = 0; i < t.schema->orders.size(); ++i)
        if (t.schema->orders[i].name == order_name) found = static_cast<int>(i);
    // An unknown order name is rejected before any pending edit is posted.
    if (found < 0) t.Error("並び順「" + U(order_name) + "」はありません。");
    if (t.state != State::Browse) {
        if (t.state == State::Insert && !t.modified)
            Cancel();
        else
            Post();
    }
    // With the view unread and no target pending, the cursor stands on the first record of the old
    // order. Pinning that id keeps the cursor on the same record after the reorder, since
    // Invalidate keeps targets when the view is not valid.
    if (!t.view_valid && t.target_rowid == 0 && t.target_pos == 0) t.target_rowid = t.FirstRowId();
    t.Invalidate();
    // The order changes only after Invalidate has taken the position from the old view.
    t.order = found;
    t.order_name.assign(order_name);
    t.eof = t.bof = false;  // the record may now stand anywhere in the view
    t.Scrolled();
}

const std::string& Table::Order() const {
    return impl_->order_name;
}

void Table::First() {
    PostFirst(*this);
    Impl& t = *impl_;
    t.EnsureView();
    t.pos = 0;
    // Dropping the cached record makes Current fetch the record at the new position.
    t.current.reset();
    t.eof = t.bof = false;
    t.Scrolled();
}

void Table::Last() {
    PostFirst(*this);
    Impl& t = *impl_;
    t.EnsureView();
    t.pos = std::max(0, static_cast<int>(t.view.size()) - 1);
    t.current.reset();
    t.eof = t.bof = false;
    t.Scrolled();
}

void Table::Next() {
    PostFirst(*this);
    Impl& t = *impl_;
    t.EnsureView();
    // At the last record Next sets eof and leaves pos unchanged.
    if (t.pos + 1 < static_cast<int>(t.view.size())) {
        ++t.pos;
        t.eof = t.bof = false;
    } else {
        t.eof = true;
    }
    t.Scrolled();
}

void Table::Prior() {
    PostFirst(*this);
    Impl& t = *impl_;
    t.EnsureView();
    // At the first record Prior sets bof and leaves pos unchanged.
    if (t.pos > 0 && !t.view.empty()) {
        --t.pos;
        t.eof = t.bof = false;
    } else {
        t.bof = true;
    }
    t.Scrolled();
}

bool Table::Eof() const {
    impl_->EnsureView();
    // An empty view is at both eof and bof.
    return impl_->view.empty() || impl_->eof;
}

bool Table::Bof() const {
    impl_->EnsureView();
    return impl_->view.empty() || impl_->bof;
}

int Table::RecordCount() const {
    impl_->EnsureView();
    return static_cast<int>(impl_->view.size());
}

int Table::RecNo() const {
    impl_->EnsureView();
    return impl_->view.empty() ? 0 : impl_->pos + 1;
}

int64_t Table::RowId() const {
    // An insert has no row yet, so it reports 0; an edit reports the row being edited rather than
    // the cursor's.
    if (impl_->state == State::Insert) return 0;
    if (impl_->state == State::Edit) return impl_->edit_rowid;
    return impl_->CurrentRowId();
}

void Table::SetRecNo(int rec_no) {
    PostFirst(*this);
    Impl& t = *impl_;
    t.EnsureView();
    if (t.view.empty()) return;
    // Example: in a 10-record view, 0 clamps to 1 and 999 clamps to 10.
    t.pos = std::clamp(rec_no, 1, static_cast<int>(t.view.size())) - 1;
    t.eof = t.bof = false;
    t.Scrolled();
}

bool Table::Locate(std::string_view fields, const std::vector<std::string>& values, bool partial) {
    Impl& t = *impl_;
    std::vector<std::string> names;
    size_t start = 0;
    // Splits the field list on ';': "a;b" gives ["a","b"], and "" gives one empty name.
    for (;;) {
        size_t semi = fields.find(';', start);
        names.emplace_back(
            fields.substr(start, semi == std::string_view::npos ? fields.npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    if (names.size() != values.size())
        t.Error("検索する項目の数（" + std::to_string(names.size()) + "）と値の数（" +
                std::to_string(values.size()) + "）が合いません。");
    FilterNode tree;
    tree.kind = FilterNode::Kind::And;
    for (size_t i = 0; i < names.size(); ++i) {
        int col = t.FieldIndex(names[i]);
        FilterNode n;
        n.kind = FilterNode::Kind::Compare;
        n.field = names[i];
        n.op = FilterOp::Eq;
        n.text = values[i];
        // Text fields may match by prefix. Number fields are checked against the same rules Leaf
        // applies, so the error speaks of searching, not of a filter.
        if (t.TypeOf(col) == FieldType::Text) {
            n.prefix = partial;
        } else if (!values[i].empty() && !ParseDecimal(values[i]) &&
                   !(t.TypeOf(col) == FieldType::Logical &&
                     (values[i] == "True" || values[i] == "False"))) {
            t.Error("数値の項目「" + U(names[i]) + "」を数値でない「" + U(values[i]) +
                    "」で検索できません。");
        }
        tree.children.push_back(std::move(n));
    }
    // Within a filtered view the filter's index finds the candidates; an index
    // on a located field (say 氏名 over the whole ledger) would grow with it.
    CompiledFilter cond = t.Compile(tree, fields, t.filtered);

    PostFirst(*this);
    t.EnsureView();
    if (t.view.empty()) return false;
    int64_t found = 0;
    {
        // The view's filter comes first in both the WHERE text and the bindings, so `at` advances
        // past its parameters before the conditions are bound.
        std::string where =
            t.filtered ? "(" + t.compiled.where + ") AND " + cond.where : cond.where;
        Impl::Stmt s(t, "SELECT id FROM " + t.qualified + " WHERE " + where + " ORDER BY " +
                            t.OrderBy() + " LIMIT 1");
        int at = 1;
        if (t.filtered) {
            s.Bind(t.compiled.params, at);
            at += static_cast<int>(t.compiled.params.size());
        }
        s.Bind(cond.params, at);
        if (s.Step()) found = sqlite3_column_int64(s.get(), 0);
    }
    if (found == 0) return false;
    // The match is the first one in view order. It still needs a position in the view held in
    // memory, and -1 means the view does not hold it.
    int p = t.PositionOf(found);
    if (p < 0) return false;
    t.pos = p;
    t.current.reset();
    t.eof = t.bof = false;
    t.Scrolled();
    return true;
}

std::string Table::Text(std::string_view field) const {
    return Text(impl_->FieldIndex(field));
}
int32_t Table::Int(std::string_view field) const {
    return Int(impl_->FieldIndex(field));
}
std::string Table::Text(int field_index) const {
    // Reads go through Shown, so during an edit they return the pending values.
    return impl_->Shown().Text(impl_->CheckIndex(field_index));
}
int32_t Table::Int(int field_index) const {
    return impl_->Shown().Int(impl_->CheckIndex(field_index));
}

Record Table::ReadAt(int rec_no) const {
    Impl& t = *impl_;
    t.EnsureView();
    if (rec_no < 1 || rec_no > static_cast<int>(t.view.size()))
        t.Error("レコード番号 " + std::to_string(rec_no) + " は範囲外です（" +
                std::to_string(t.view.size()) + "件）。");
    int64_t id = t.view[rec_no - 1];
    // The cached current record is reused when it is the one asked for, which also skips a read.
    if (t.current && t.current->RowId() == id) return *t.current;
    return t.Fetch(id, rec_no - 1);
}

}  // namespace ravelto::store
