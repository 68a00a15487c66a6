#pragma once

// The record store's own parts, shared by its files: a table's shape in SQL,
// what stands behind Database and Table, prepared statements, and the small
// helpers they all use. Not for callers: they include record_store.h.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/filter_expression.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

// Storage. Each table is one SQLite file attached to the Database's connection
// under an ASCII alias (t1, t2, …). The file holds
//   <table>(id INTEGER PRIMARY KEY, 売上日, 氏名, …)  named after the file and its
//                                                    fields (UTF-8 identifiers), so
//                                                    any SQLite tool reads it;
//                                                    text columns BLOB, others INTEGER
//   fields(pos, name, type)                          the field names (CP932), for checks
// Files of the earlier layout (records(id, c1, c2, …)) are renamed in place on
// their first open; the indexes keep their names (ix_c5…), which count fields.
// Text is stored as BLOBs of CP932 bytes, so SQLite compares it with memcmp:
// unsigned, a prefix below the longer text. A field that holds nothing is
// NULL (never an empty BLOB). Comparisons treat NULL as "" / 0: a condition
// that "" (or 0) satisfies gets "c IS NULL OR …" added, one that it does not
// satisfy stays a plain comparison, so the indexes keep serving ranges and
// prefixes. Integer order keys sort by IFNULL(c, 0) (indexed on that
// expression); text keys sort NULL first, which is where "" belongs.

namespace ravelto::store {

namespace fs = std::filesystem;

struct TableSchema {
    TableDef def;
    std::string table;                 // quoted SQL name of the records' table
    std::vector<std::string> columns;  // quoted SQL names of the fields, in order
    std::unordered_map<std::string, int> index;
    std::vector<OrderDef> orders;  // orders[0] is the primary order
};

inline std::string U(std::string_view cp932) {
    return Cp932ToUtf8Lenient(cp932);
}

// SQLite's error rc on the table named table_utf8, in the user's words.
// dir: the database directory, so that a folder that cannot be written is
// named as such rather than the table file that could not get its journal.
std::string DbMessage(sqlite3* db, int rc, const std::string& table_utf8, const fs::path& dir);
// Throws DbMessage as a StoreError, or as a BrokenTableError when SQLite found
// the file broken or no table file at all.
[[noreturn]] void ThrowDbError(sqlite3* db, int rc, const std::string& table_utf8,
                               const fs::path& dir);

struct Param {
    enum class Kind { Null, Blob, Int, Text } kind = Kind::Null;
    std::string s;
    int64_t i = 0;
    static Param Blob(std::string v) { return Param{Kind::Blob, std::move(v), 0}; }
    static Param Int(int64_t v) { return Param{Kind::Int, {}, v}; }
    static Param Text(std::string v) { return Param{Kind::Text, std::move(v), 0}; }
};

inline void Bind(sqlite3_stmt* s, int at, const Param& p) {
    switch (p.kind) {
        case Param::Kind::Null:
            sqlite3_bind_null(s, at);
            break;
        case Param::Kind::Blob:
            if (p.s.empty())
                sqlite3_bind_zeroblob(s, at, 0);
            else
                sqlite3_bind_blob(s, at, p.s.data(), static_cast<int>(p.s.size()),
                                  SQLITE_TRANSIENT);
            break;
        case Param::Kind::Int:
            sqlite3_bind_int64(s, at, p.i);
            break;
        case Param::Kind::Text:
            sqlite3_bind_text(s, at, p.s.data(), static_cast<int>(p.s.size()), SQLITE_TRANSIENT);
            break;
    }
}

// Decimal text → integer. Blanks around are allowed; nullopt when not a number.
inline std::optional<int64_t> ParseDecimal(std::string_view t) {
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (t.empty()) return std::nullopt;
    bool neg = false;
    if (t.front() == '-' || t.front() == '+') {
        neg = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    // A long number stays a number, held at a value far outside 32 bits, so
    // that it is refused as out of range rather than as not a number.
    constexpr int64_t kHuge = int64_t{1} << 58;
    int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v > kHuge ? kHuge : v * 10 + (c - '0');
    }
    return neg ? -v : v;
}

// One value of an order key, compared the way SQLite orders them.
struct KeyVal {
    int rank = 0;  // 0 NULL, 1 integer, 2 text/blob
    int64_t i = 0;
    std::string b;
};

struct TableAccess {
    static Record Make(std::shared_ptr<const TableSchema> schema) {
        Record r;
        size_t n = schema->def.fields.size();
        r.schema_ = std::move(schema);
        r.text_.assign(n, std::string());
        r.int_.assign(n, 0);
        r.null_.assign(n, true);
        return r;
    }
    static std::vector<std::string>& Text(Record& r) { return r.text_; }
    static std::vector<int32_t>& Int(Record& r) { return r.int_; }
    static std::vector<bool>& Null(Record& r) { return r.null_; }
    static int64_t& RowId(Record& r) { return r.row_id_; }
    static const TableSchema* Schema(const Record& r) { return r.schema_.get(); }
    static Table::Impl& Of(Table& t) { return *t.impl_; }
};

// Moves post a pending record first (an untouched new record is dropped).
inline void PostFirst(Table& table) {
    if (table.GetState() == State::Insert && !table.Modified())
        table.Cancel();
    else if (table.GetState() != State::Browse)
        table.Post();
}

struct Database::Impl {
    sqlite3* db = nullptr;
    fs::path dir;
    bool read_only = false;
    std::vector<std::unique_ptr<Table>> tables;
    int depth = 0;
    bool broken = false;  // SQLite ended the transaction on its own after an error
    int busy_ms = 250;

    void Exec(const std::string& sql, const std::string& table_utf8) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        if (err) sqlite3_free(err);
        if (rc != SQLITE_OK) ThrowDbError(db, rc, table_utf8, dir);
    }

    std::string CommitFailedAt(int rc);
    void RereadAll(int rolled_back_depth) noexcept;
    void AfterFailure() noexcept;
};

struct CompiledFilter {
    std::string where = "1";
    std::vector<Param> params;
};

struct Table::Impl {
    Database::Impl& db;
    Database& owner;
    std::shared_ptr<const TableSchema> schema;
    std::string alias;      // t1, t2, …
    std::string qualified;  // t1."receive"
    std::string name_utf8;
    TableEvents events;

    std::string filter_text;
    FilterNode filter_tree;
    bool filtered = false;
    CompiledFilter compiled;
    std::string order_name;
    int order = 0;  // index into schema->orders

    bool view_valid = false;
    std::vector<int64_t> view;
    int pos = 0;
    bool eof = false, bof = false;
    int64_t target_rowid = 0;  // where the cursor goes when the view is next read
    int target_pos = 0;

    mutable std::optional<Record> current;

    State state = State::Browse;
    Record pending;
    bool modified = false;
    int64_t edit_rowid = 0;
    int edit_depth = 0;
    int64_t return_rowid = 0;  // record current before an insert
    int return_pos = 0;
    bool appending = false;

    int busy = 0;
    int live = 0;  // Stmts in use: a failing one may run handlers before it is reset
    std::unordered_map<std::string, sqlite3_stmt*> stmts;
    std::string sql_read_row, sql_insert, sql_update;  // made once: records are read often
    std::string sql_keys;
    int sql_keys_order = -1;

    Impl(Database::Impl& d, Database& o) : db(d), owner(o) {}
    ~Impl() { FinalizeAll(); }

    void FinalizeAll() {
        for (auto& [sql, s] : stmts)
            sqlite3_finalize(s);
        stmts.clear();
    }

    [[noreturn]] void Fail(int rc) {
        db.AfterFailure();
        ThrowDbError(db.db, rc, name_utf8, db.dir);
    }

    [[noreturn]] void Error(const std::string& what) const {
        throw StoreError("「" + name_utf8 + "」: " + what);
    }

    // A prepared statement, reset on scope exit so nothing stays open.
    class Stmt {
      public:
        Stmt(Impl& t, const std::string& sql) : t_(t) {
            auto it = t.stmts.find(sql);
            if (it != t.stmts.end()) {
                s_ = it->second;
            } else {
                if (t.stmts.size() > 64 && t.live == 0) t.FinalizeAll();
                int rc = sqlite3_prepare_v3(t.db.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                            &s_, nullptr);
                if (rc != SQLITE_OK) {
                    sqlite3_finalize(s_);
                    s_ = nullptr;
                    t.Fail(rc);
                }
                t.stmts.emplace(sql, s_);
            }
            ++t.live;
        }
        ~Stmt() {
            --t_.live;
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
        Stmt(const Stmt&) = delete;
        Stmt& operator=(const Stmt&) = delete;
        void Bind(const std::vector<Param>& ps, int from = 1) {
            for (size_t i = 0; i < ps.size(); ++i)
                store::Bind(s_, from + static_cast<int>(i), ps[i]);
        }
        void BindInt(int at, int64_t v) { sqlite3_bind_int64(s_, at, v); }
        bool Step() {
            int rc = sqlite3_step(s_);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            sqlite3_reset(s_);
            t_.Fail(rc);
        }
        sqlite3_stmt* get() { return s_; }

      private:
        Impl& t_;
        sqlite3_stmt* s_ = nullptr;
    };

    int FieldIndex(std::string_view field) const {
        auto it = schema->index.find(std::string(field));
        if (it == schema->index.end()) Error("項目「" + U(field) + "」はありません。");
        return it->second;
    }
    FieldType TypeOf(int i) const { return schema->def.fields[i].type; }
    const std::string& Col(int i) const { return schema->columns[i]; }
    int FieldCount() const { return static_cast<int>(schema->def.fields.size()); }

    // ---- filters (table_sql.cpp) -----------------------------------------

    struct Compiler;
    CompiledFilter Compile(const FilterNode& tree, std::string_view source,
                           bool no_index = false) const;

    // ---- order (table_sql.cpp) -------------------------------------------

    const OrderDef& Order() const { return schema->orders[order]; }
    std::string KeyExpr(const OrderKey& k) const;
    std::string OrderBy() const;
    std::vector<KeyVal> ReadKeys(int64_t rowid);
    bool Before(const std::vector<KeyVal>& ka, int64_t a, const std::vector<KeyVal>& kb,
                int64_t b) const;
    int InsertionPoint(int64_t rowid);
    int PositionOf(int64_t rowid);

    // ---- the view and its records (table_view.cpp) ------------------------

    std::string Where() const { return filtered ? compiled.where : "1"; }
    void EnsureView();
    void Invalidate();
    void Refilter();
    int64_t CurrentRowId();
    int64_t FirstRowId();
    bool Passes(int64_t rowid);

    std::string SelectColumns() const;
    Record ReadRow(int64_t rowid);

    // Records read ahead along the view: a walk or a grid page costs one
    // statement (and one file lock) per batch instead of one per record.
    static constexpr int kAhead = 32;
    std::unordered_map<int64_t, Record> ahead;

    void Forget() {
        current.reset();
        ahead.clear();
    }

    Record Fetch(int64_t rowid, int at);
    Record Decode(sqlite3_stmt* st, int first, int64_t rowid);
    const Record& Current();
    const Record& Shown();

    // ---- writing (table_editing.cpp) -------------------------------------

    void CheckWritable();
    void Write();
    void SetValue(int i, std::string_view value);
    void SetNumber(int i, int64_t v);

    void CheckEditing(int i) const {
        if (state == State::Browse)
            Error("編集中ではないため項目「" + U(schema->def.fields[i].name) +
                  "」に書き込めません。");
    }

    int CheckIndex(int i) const {
        if (i < 0 || i >= FieldCount())
            Error("項目の番号 " + std::to_string(i) + " は範囲外です。");
        return i;
    }

    void DropPending() {
        state = State::Browse;
        pending = Record();
        modified = false;
        edit_rowid = 0;
    }

    // ---- events --------------------------------------------------------

    void Fire(std::function<void()> TableEvents::*which) {
        std::function<void()> h = events.*which;  // a handler may replace itself
        if (!h) return;
        ++busy;
        try {
            h();
        } catch (...) {
            --busy;
            throw;
        }
        --busy;
    }

    void Scrolled() {
        Fire(&TableEvents::AfterScroll);
        Fire(&TableEvents::Changed);
    }
};

}  // namespace ravelto::store
