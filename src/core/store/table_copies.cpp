// Whole-table copies: out through SQLite's online backup, back in by rows.

#include "core/store/table_copies.h"

#include <sqlite3.h>

#include <string>
#include <system_error>
#include <vector>

#include "core/store/file_modes.h"
#include "core/store/record_store.h"
#include "core/store/store_error.h"
#include "core/store/store_internals.h"

namespace ravelto::store {

namespace {

// Gives sqlite3_open_v2 the UTF-8 file name it expects, taking the bytes from u8string rather than
// the narrow encoding path::string() may use.
std::string PathText(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// A connection of its own to a copy, closed on every way out.
struct CopyConnection {
    // sqlite3_open_v2 can hand back a handle even when it fails, and that handle still needs
    // closing; sqlite3_close on a null pointer does nothing.
    sqlite3* db = nullptr;
    ~CopyConnection() { sqlite3_close(db); }
};

// Masking with 0xff reduces an extended result code to its primary code, so that e.g.
// SQLITE_READONLY_DBMOVED lands in the READONLY case; the default still passes the full code to
// sqlite3_errstr.
std::string CopyMessage(int rc, const std::string& table_utf8) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return "ディスクに空きがないため" + table_utf8 + "の控えを作れません。";
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return table_utf8 + "の控えを書き込めません（フォルダに書き込めません）。";
        default:
            return table_utf8 + "の控えを作れません（" + sqlite3_errstr(rc) + "）。";
    }
}

}  // namespace

// Reaches a Table's Impl for the free functions below through one name, with short aliases for
// Impl and its statement wrapper.
struct TableCopies {
    using Impl = Table::Impl;
    using Stmt = Table::Impl::Stmt;
    static Impl& Of(Table& table) { return *table.impl_; }
};

int64_t TablePages(Table& table) {
    TableCopies::Impl& t = TableCopies::Of(table);
    TableCopies::Stmt s(t, "PRAGMA " + t.alias + ".page_count");
    return s.Step() ? sqlite3_column_int64(s.get(), 0) : 0;
}

void CopyTableFile(Table& table, const fs::path& dest, const std::function<bool(int64_t)>& progress,
                   int step_pages) {
    TableCopies::Impl& t = TableCopies::Of(table);
    if (t.db.depth > 0) t.Error("処理の途中では表の控えを作れません。");
    PostFirst(table);
    std::error_code ec;
    // Any old file at dest is removed first so that the backup writes into an empty file; failures
    // are left in ec and ignored.
    fs::remove(dest, ec);
    // The copy holds what the table holds: only its owner reads it.
    MakeEmptyFile(dest, ec);
    bool stopped = false;
    int rc = SQLITE_OK;
    {
        CopyConnection copy;
        // The destination gets its own connection because sqlite3_backup_init returns an error
        // when source and destination are the same connection.
        rc = sqlite3_open_v2(PathText(dest).c_str(), &copy.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            // The copy is synced at its commit like any table file.
            sqlite3_exec(copy.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            // Copies schema t.alias of the table's connection into "main" of the copy. When init
            // fails the error is on the destination connection; SQLITE_ERROR stands in if that
            // reads OK, so the failure is not lost.
            sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", t.db.db, t.alias.c_str());
            if (backup == nullptr) {
                rc = sqlite3_errcode(copy.db);
                if (rc == SQLITE_OK) rc = SQLITE_ERROR;
            } else {
                int64_t done = 0;
                for (;;) {
                    // SQLITE_OK means pages remain and SQLITE_DONE means the copy is complete; any
                    // other code, BUSY and LOCKED included, ends the loop as a failure.
                    rc = sqlite3_backup_step(backup, step_pages);
                    // Pages done = total − remaining, e.g. 1000 pages with 744 left gives 256
                    // after the first step. Progress is reported only after steps that return
                    // SQLITE_OK, not after the final one.
                    done = sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup);
                    if (rc != SQLITE_OK) break;
                    if (progress && !progress(done)) {
                        stopped = true;
                        break;
                    }
                }
                // finish is called on every path to release the backup. Its code replaces rc only
                // after SQLITE_DONE, so a step error is kept while a failure at finish still
                // surfaces.
                const int finish = sqlite3_backup_finish(backup);
                if (rc == SQLITE_DONE) rc = finish;
            }
        }
    }
    // The copy's connection is already closed here, so the partial file and a rollback journal
    // left beside it can be removed; a stop gives its own message before any error mapping.
    if (stopped || rc != SQLITE_OK) {
        fs::remove(dest, ec);
        fs::remove(fs::path(dest).concat("-journal"), ec);
        if (stopped) throw StoreError("表の控えを作るのを中止しました。");
        throw StoreError(CopyMessage(rc, t.name_utf8));
    }
}

void ReplaceTableFrom(Table& table, const fs::path& source) {
    TableCopies::Impl& t = TableCopies::Of(table);
    // The DELETE and inserts below take place in the caller's transaction, so a failure part way
    // leaves them to roll back with the other tables.
    if (t.db.depth == 0) t.Error("表を戻すのは処理の中でのみ行えます。");
    if (t.state != State::Browse) t.Error("編集中の表は戻せません。");
    // Also refuses when the transaction was already broken by an earlier error.
    t.CheckWritable();

    CopyConnection copy;
    int rc = sqlite3_open_v2(PathText(source).c_str(), &copy.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        throw StoreError(t.name_utf8 + "の控えを開けません（" + sqlite3_errstr(rc) + "）。");

    // The copy's columns by name: a copy made before the table gained a field
    // leaves that field empty.
    std::vector<std::string> columns;
    {
        sqlite3_stmt* s = nullptr;
        // If the table is missing or the file is not a database, no names are read and the empty
        // list is reported as a broken copy.
        const std::string sql = "PRAGMA table_info(" + t.schema->table + ")";
        if (sqlite3_prepare_v2(copy.db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                const unsigned char* name = sqlite3_column_text(s, 1);
                if (name != nullptr)
                    columns.push_back("\"" + std::string(reinterpret_cast<const char*>(name)) +
                                      "\"");
            }
        sqlite3_finalize(s);
    }
    if (columns.empty())
        throw BrokenTableError(t.name_utf8 + "の控えは表のファイルではありません。");
    // Each copied column must be id or one of the table's columns, compared in quoted form. A copy
    // with fewer columns passes, and the fields it lacks are left out of the INSERT.
    for (const std::string& c : columns) {
        bool known = c == "\"id\"";
        for (const std::string& own : t.schema->columns)
            known = known || own == c;
        if (!known) throw StoreError(t.name_utf8 + "の控えにこの表にない項目があります。");
    }
    // E.g. columns "id", "a", "b" give the list "id", "a", "b" and the marks ?, ?, ?.
    std::string list, marks;
    for (const std::string& c : columns) {
        list += (list.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
    }

    {
        // Every live record is deleted before the copy is read; if reading fails, the caller's
        // rollback brings them back.
        TableCopies::Stmt clear(t, "DELETE FROM " + t.qualified);
        clear.Step();
    }
    sqlite3_stmt* read = nullptr;
    // id is among the columns read, so row ids are kept, and ORDER BY id puts the records back in
    // the order they were added.
    rc = sqlite3_prepare_v2(
        copy.db, ("SELECT " + list + " FROM " + t.schema->table + " ORDER BY id").c_str(), -1,
        &read, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(read);
        throw StoreError(t.name_utf8 + "の控えを読めません（" + sqlite3_errstr(rc) + "）。");
    }
    try {
        TableCopies::Stmt insert(
            t, "INSERT INTO " + t.qualified + " (" + list + ") VALUES (" + marks + ")");
        const int n = static_cast<int>(columns.size());
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(read, i));
            insert.Step();
            sqlite3_reset(insert.get());
        }
        if (rc != SQLITE_DONE)
            throw StoreError(t.name_utf8 + "の控えを読めません（" + sqlite3_errstr(rc) + "）。");
    } catch (...) {
        // The reading statement belongs to the copy's connection and is finalized on every way
        // out, before that connection closes.
        sqlite3_finalize(read);
        throw;
    }
    sqlite3_finalize(read);
    // The rows have changed under the view, so it is filtered again before windows are told.
    t.Refilter();
    try {
        t.Fire(&TableEvents::Changed);
    } catch (...) {
        // A window that cannot re-render now does so at its next change.
    }
}

}  // namespace ravelto::store
