// Editing a table: Edit, Insert, Append, Post, Cancel and Delete with their
// events, the pending record's fields written and checked, and the file mark.

#include "core/store/record_store.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/store_internals.h"

namespace ravelto::store {

// ---------------------------------------------------------------------------
// The pending record

void Table::Impl::CheckWritable() {
    // Inside a Transaction, autocommit being on means SQLite has already ended the transaction, so
    // a write would commit on its own. broken stays set, so every later write in that transaction
    // is refused too.
    if (db.depth > 0 && (db.broken || sqlite3_get_autocommit(db.db))) {
        db.broken = true;
        Error("先のエラーで処理が中断されたため書き込めません。");
    }
}

// Builds one parameter per field in field order: NULL for a null field, the text's bytes as a
// blob, otherwise an integer. An update binds the rowid after the fields, as parameter
// FieldCount()+1; a change count other than 1 means the record is gone.
void Table::Impl::Write() {
    CheckWritable();
    std::vector<Param> ps;
    const auto& text = TableAccess::Text(pending);
    const auto& ints = TableAccess::Int(pending);
    const auto& nulls = TableAccess::Null(pending);
    for (int i = 0; i < FieldCount(); ++i) {
        if (nulls[i])
            ps.push_back(Param{});
        else if (TypeOf(i) == FieldType::Text)
            ps.push_back(Param::Blob(text[i]));
        else
            ps.push_back(Param::Int(ints[i]));
    }
    if (state == State::Insert) {
        Stmt s(*this, sql_insert);
        s.Bind(ps);
        s.Step();
        edit_rowid = sqlite3_last_insert_rowid(db.db);
    } else {
        Stmt s(*this, sql_update);
        s.Bind(ps);
        s.BindInt(FieldCount() + 1, edit_rowid);
        s.Step();
        if (sqlite3_changes(db.db) != 1)
            Error("編集中のレコードが見つかりません（他で削除されました）。");
    }
}

// An empty value clears the field to null whatever its type. Integer text goes through
// ParseDecimal and then SetNumber for the range check; Logical takes "true", "false", "1" or "0"
// in any case, e.g. "TRUE" gives 1.
void Table::Impl::SetValue(int i, std::string_view value) {
    auto& text = TableAccess::Text(pending);
    auto& ints = TableAccess::Int(pending);
    auto& nulls = TableAccess::Null(pending);
    const std::string& fname = schema->def.fields[i].name;
    if (value.empty()) {
        text[i].clear();
        ints[i] = 0;
        nulls[i] = true;
        return;
    }
    switch (TypeOf(i)) {
        case FieldType::Text:
            text[i].assign(value);
            ints[i] = 0;
            nulls[i] = false;
            return;
        case FieldType::Integer: {
            auto v = ParseDecimal(value);
            if (!v)
                Error("数値の項目「" + U(fname) + "」に数値でない「" + U(value) +
                      "」は書き込めません。");
            SetNumber(i, *v);
            return;
        }
        case FieldType::Logical: {
            std::string lower;
            for (char c : value)
                lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            if (lower == "true" || lower == "1")
                SetNumber(i, 1);
            else if (lower == "false" || lower == "0")
                SetNumber(i, 0);
            else
                Error("項目「" + U(fname) + "」には True か False を書き込んでください（「" +
                      U(value) + "」）。");
            return;
        }
    }
}

void Table::Impl::SetNumber(int i, int64_t v) {
    const std::string& fname = schema->def.fields[i].name;
    // A number for a text field is stored as its decimal text, e.g. -5 as "-5".
    if (TypeOf(i) == FieldType::Text) {
        SetValue(i, std::to_string(v));
        return;
    }
    // The int32 range is checked before a Logical value is reduced to 0 or 1, so 3000000000 is
    // refused for a Logical field too.
    if (v < INT32_MIN || v > INT32_MAX)
        Error("項目「" + U(fname) + "」の値 " + std::to_string(v) +
              " は範囲（-2147483648～2147483647）を超えています。");
    auto& ints = TableAccess::Int(pending);
    auto& text = TableAccess::Text(pending);
    auto& nulls = TableAccess::Null(pending);
    // Both forms are kept: e.g. 7 in a Logical field stores 1 and "True", 42 in an Integer field
    // stores 42 and "42".
    if (TypeOf(i) == FieldType::Logical) v = v != 0 ? 1 : 0;
    ints[i] = static_cast<int32_t>(v);
    text[i] = TypeOf(i) == FieldType::Logical ? (v ? "True" : "False") : std::to_string(v);
    nulls[i] = false;
}

// ---------------------------------------------------------------------------
// Table

State Table::GetState() const {
    return impl_->state;
}
bool Table::Modified() const {
    return impl_->modified;
}

void Table::Edit() {
    Impl& t = *impl_;
    // Does nothing unless browsing; an empty view starts an insert instead of an edit.
    if (t.state != State::Browse) return;
    t.EnsureView();
    if (t.view.empty()) {
        Insert();
        return;
    }
    t.Fire(&TableEvents::BeforeEdit);
    // These checks are made again after BeforeEdit, since its handlers may change the state or the
    // records.
    if (t.state != State::Browse) return;
    t.EnsureView();
    if (t.view.empty()) {
        Insert();
        return;
    }
    int64_t id = t.view[t.pos];
    t.current.reset();
    // The pending record is read again from the file by rowid, and the transaction depth is kept
    // with it.
    t.pending = t.ReadRow(id);
    t.edit_rowid = id;
    t.edit_depth = t.db.depth;
    t.modified = false;
    t.state = State::Edit;
    t.Fire(&TableEvents::Changed);
}

void Table::BeginInsert(bool append) {
    Table& table = *this;
    Impl& t = *impl_;
    // Called both before and after BeforeInsert, since its handlers may start an edit.
    PostFirst(table);
    t.Fire(&TableEvents::BeforeInsert);
    PostFirst(table);
    t.EnsureView();
    // The record and position to go back to if the insert is cancelled; rowid 0 when the view is
    // empty.
    t.return_rowid = t.view.empty() ? 0 : t.view[t.pos];
    t.return_pos = t.pos;
    t.appending = append;
    t.pending = TableAccess::Make(t.schema);
    t.edit_rowid = 0;
    t.edit_depth = t.db.depth;
    t.modified = false;
    t.state = State::Insert;
    t.current.reset();
    t.Fire(&TableEvents::Changed);
    t.Fire(&TableEvents::AfterInsert);
}

void Table::Insert() {
    BeginInsert(false);
}
void Table::Append() {
    BeginInsert(true);
}

void Table::AppendRecord(const std::vector<std::string>& values) {
    Impl& t = *impl_;
    // Fewer values than fields are allowed; the remaining fields stay null.
    if (values.size() > static_cast<size_t>(t.FieldCount()))
        t.Error("値の数（" + std::to_string(values.size()) + "）が項目の数を超えています。");
    // Check every value before anything begins.
    {
        // Every value is first checked on a blank record swapped in as the pending one, so a bad
        // value throws before Append fires any event, and the real pending record is put back on
        // both paths.
        Record probe = TableAccess::Make(t.schema);
        std::swap(probe, t.pending);
        try {
            for (size_t i = 0; i < values.size(); ++i)
                t.SetValue(static_cast<int>(i), values[i]);
        } catch (...) {
            std::swap(probe, t.pending);
            throw;
        }
        std::swap(probe, t.pending);
    }
    Append();
    if (t.state != State::Insert) return;  // a handler refused the new record
    try {
        for (size_t i = 0; i < values.size(); ++i)
            t.SetValue(static_cast<int>(i), values[i]);
        t.modified = true;
        Post();
    } catch (...) {
        // The unfinished insert is cancelled and errors from Cancel are swallowed, so the original
        // error is the one thrown.
        if (t.state == State::Insert) {
            try {
                Cancel();
            } catch (...) {
            }
        }
        throw;
    }
}

void Table::Post() {
    Impl& t = *impl_;
    if (t.state == State::Browse) return;
    t.Fire(&TableEvents::BeforePost);
    // The state is checked again because a BeforePost handler may cancel.
    if (t.state == State::Browse) return;  // a handler cancelled
    t.EnsureView();
    bool was_insert = t.state == State::Insert;
    int64_t old_id = t.edit_rowid;
    t.Write();
    int64_t id = t.edit_rowid;
    // The record written; bring the view up to date in place.
    int old_pos = -1;
    // An edited record is taken out of the view first, looked for at the cursor before a search of
    // the whole view.
    if (!was_insert) {
        if (t.pos < static_cast<int>(t.view.size()) && t.view[t.pos] == old_id)
            old_pos = t.pos;
        else {
            auto it = std::find(t.view.begin(), t.view.end(), old_id);
            if (it != t.view.end()) old_pos = static_cast<int>(it - t.view.begin());
        }
        if (old_pos >= 0) t.view.erase(t.view.begin() + old_pos);
    }
    t.DropPending();
    t.Forget();
    try {
        // A record that still passes the filter goes to its sorted place and the cursor follows
        // it.
        if (t.Passes(id)) {
            int at = t.InsertionPoint(id);
            t.view.insert(t.view.begin() + at, id);
            t.pos = at;
        } else {
            // Otherwise an append goes to the end, an insert to the position it started from and
            // an edit to the record's old place, clamped: appending with 4 records shown gives 4,
            // clamped to 3.
            int p = was_insert ? (t.appending ? static_cast<int>(t.view.size()) : t.return_pos)
                               : (old_pos >= 0 ? old_pos : t.pos);
            t.pos = std::clamp(p, 0, std::max(0, static_cast<int>(t.view.size()) - 1));
        }
    } catch (const StoreError&) {
        // The record is written; the view is read again when next needed.
        t.view_valid = false;
        t.target_rowid = id;
        t.target_pos = old_pos >= 0 ? old_pos : t.pos;
    }
    t.eof = t.bof = false;
    t.Fire(&TableEvents::AfterPost);
    t.Scrolled();
}

void Table::Cancel() {
    Impl& t = *impl_;
    if (t.state == State::Browse) return;
    t.Fire(&TableEvents::BeforeCancel);
    if (t.state == State::Browse) return;
    bool was_insert = t.state == State::Insert;
    t.DropPending();
    t.current.reset();
    // Cancelling an edit wrote nothing, so the view stays as it is and only Changed is fired.
    if (!was_insert) {
        t.Fire(&TableEvents::Changed);
        return;
    }
    t.EnsureView();
    // The cursor goes back to the remembered record, or, if it is no longer in the view, to the
    // remembered position clamped to the view.
    int p = t.return_rowid ? t.PositionOf(t.return_rowid) : -1;
    if (p < 0) p = std::clamp(t.return_pos, 0, std::max(0, static_cast<int>(t.view.size()) - 1));
    t.pos = p;
    t.Scrolled();
}

void Table::Delete() {
    Impl& t = *impl_;
    // Deleting the record being inserted cancels it instead.
    if (t.state == State::Insert) {
        Cancel();
        return;
    }
    t.EnsureView();
    // An empty view throws before BeforeDelete, but one emptied by a handler makes the call return
    // quietly.
    if (t.view.empty()) t.Error("削除するレコードがありません。");
    t.Fire(&TableEvents::BeforeDelete);
    if (t.state == State::Insert) return;
    t.EnsureView();
    if (t.view.empty()) return;
    int64_t id = t.view[t.pos];
    t.CheckWritable();
    {
        Impl::Stmt s(t, "DELETE FROM " + t.qualified + " WHERE id = ?");
        s.BindInt(1, id);
        s.Step();
    }
    t.DropPending();
    t.Forget();
    // The record is taken out of the view without reading it again and the cursor is clamped, e.g.
    // deleting the last of 3 at position 2 leaves the cursor at 1.
    t.view.erase(t.view.begin() + t.pos);
    t.pos = std::clamp(t.pos, 0, std::max(0, static_cast<int>(t.view.size()) - 1));
    t.eof = t.bof = false;
    t.Scrolled();
}

void Table::SetText(std::string_view field, std::string_view value) {
    SetText(impl_->FieldIndex(field), value);
}
void Table::SetInt(std::string_view field, int64_t value) {
    SetInt(impl_->FieldIndex(field), value);
}

void Table::SetText(int field_index, std::string_view value) {
    Impl& t = *impl_;
    // The index is checked before editing is, and every value set marks the record modified and
    // fires Changed.
    t.CheckEditing(t.CheckIndex(field_index));
    t.SetValue(field_index, value);
    t.modified = true;
    t.Fire(&TableEvents::Changed);
}

void Table::SetInt(int field_index, int64_t value) {
    Impl& t = *impl_;
    t.CheckEditing(t.CheckIndex(field_index));
    t.SetNumber(field_index, value);
    t.modified = true;
    t.Fire(&TableEvents::Changed);
}

void Table::Clear(int field_index) {
    // An empty text clears the field to null, whatever its type.
    SetText(field_index, "");
}

// The file's own user_version: a header field, written in the transaction.
int32_t Table::FileMark() const {
    Impl& t = *impl_;
    // Reads user_version of the table's own attached file, not of main.
    Impl::Stmt s(t, "PRAGMA " + t.alias + ".user_version");
    return s.Step() ? sqlite3_column_int(s.get(), 0) : 0;
}

void Table::SetFileMark(int32_t mark) {
    Impl& t = *impl_;
    t.CheckWritable();
    t.db.Exec("PRAGMA " + t.alias + ".user_version = " + std::to_string(mark), t.name_utf8);
}

}  // namespace ravelto::store
