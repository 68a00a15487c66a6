/*
 * Reads tables outside the cursor machinery. ReadSnapshot opens a deferred read transaction only
 * when no Transaction is open and the connection is in autocommit, starts the read on every
 * attached file at once, and commits it when destroyed. ScanTable builds one SELECT of the rowid
 * plus the asked fields, optionally limited by an IN list of bound blobs, and hands each row to
 * the callback through a ScanRow. ScanRow reads column k+1 for field k, since column 0 is the
 * rowid, and is only meaningful during the callback it is passed to.
 */
#include "core/store/table_scan.h"

#include <sqlite3.h>

#include <string>

#include "core/store/store_internals.h"

namespace ravelto::store {

ReadSnapshot::ReadSnapshot(Database& db) : db_(db) {
    // Nothing is begun inside a Transaction or an already open SQLite transaction; began_ stays
    // false, so the destructor then commits nothing.
    if (db_.InTransaction() || !sqlite3_get_autocommit(db_.Handle())) return;
    int rc = sqlite3_exec(db_.Handle(), "BEGIN DEFERRED", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ThrowDbError(db_.Handle(), rc, "データベース", db_.Directory());
    began_ = true;
    // A deferred transaction takes its moment at the first read: read now,
    // from every attached file, so that all tables share it.
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db_.Handle(), "PRAGMA database_list", -1, &s, nullptr);
    std::vector<std::string> schemas;
    // Lists main, temp and every attached schema; a count(*) on each sqlite_master makes the
    // deferred transaction take its read on that file now rather than at a table's first read. On
    // failure the transaction is rolled back and began_ cleared, so the destructor does not
    // commit.
    while (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        schemas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    for (const std::string& schema : schemas) {
        rc = sqlite3_exec(db_.Handle(),
                          ("SELECT count(*) FROM \"" + schema + "\".sqlite_master").c_str(),
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            began_ = false;
            ThrowDbError(db_.Handle(), rc, "データベース", db_.Directory());
        }
    }
}

ReadSnapshot::~ReadSnapshot() {
    // The result is ignored: the transaction only read.
    if (began_) sqlite3_exec(db_.Handle(), "COMMIT", nullptr, nullptr, nullptr);
}

std::string_view ScanRow::Text(int k) const {
    const int col = k + 1;
    const int type = sqlite3_column_type(s_, col);
    if (type == SQLITE_NULL) return {};
    // Blobs are read as blobs and any other type through column_text, so an integer comes back as
    // its decimal text, e.g. 42 as "42". A null pointer, which a zero-length value can give,
    // becomes an empty view. The view points into the statement and is valid only until the next
    // step.
    const void* p = type == SQLITE_BLOB ? sqlite3_column_blob(s_, col)
                                        : static_cast<const void*>(sqlite3_column_text(s_, col));
    const int n = sqlite3_column_bytes(s_, col);
    return p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n))
             : std::string_view();
}

int32_t ScanRow::Int(int k) const {
    // Any non-integer value, text included, reads as 0; a stored integer is cut to 32 bits.
    if (sqlite3_column_type(s_, k + 1) != SQLITE_INTEGER) return 0;
    return static_cast<int32_t>(sqlite3_column_int64(s_, k + 1));
}

int64_t ScanRow::RowId() const {
    return sqlite3_column_int64(s_, 0);
}

void ScanTable(Table& table, const std::vector<int>& fields,
               const std::function<void(const ScanRow&)>& each, int match_field,
               const std::vector<std::string>& match_values) {
    auto& t = TableAccess::Of(table);
    std::string sql = "SELECT id";
    for (int f : fields)
        sql += ", " + t.Col(t.CheckIndex(f));
    sql += " FROM " + t.qualified;
    if (match_field >= 0) {
        // An empty match list reads nothing and never calls `each`, since "IN ()" would not be
        // valid SQL.
        if (match_values.empty()) return;
        sql += " WHERE " + t.Col(t.CheckIndex(match_field)) + " IN (";
        for (size_t i = 0; i < match_values.size(); ++i)
            sql += i ? ", ?" : "?";
        sql += ")";
    }
    sql += " ORDER BY id";
    sqlite3* db = t.db.db;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        ThrowDbError(db, rc, t.name_utf8, t.db.dir);
    }
    // Finalized on every way out: a handler of `each` may throw.
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{s};
    for (size_t i = 0; i < match_values.size(); ++i)
        sqlite3_bind_blob(s, static_cast<int>(i + 1), match_values[i].data(),
                          static_cast<int>(match_values[i].size()), SQLITE_TRANSIENT);
    ScanRow row;
    row.s_ = s;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        each(row);
    if (rc != SQLITE_DONE) ThrowDbError(db, rc, t.name_utf8, t.db.dir);
}

}  // namespace ravelto::store
