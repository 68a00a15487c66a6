// Transactions: BEGIN / SAVEPOINT scopes over one Database, their commit and
// rollback, and the views read again after a rollback.

#include "core/store/record_store.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/store/store_internals.h"
#include "core/text/path_text.h"

namespace ravelto::store {

// The table whose file held up a COMMIT. SQLite locks the written files one
// by one in the order they were attached, and a file that another program
// is reading refuses its lock; the files locked before it and the one it
// stopped at can no longer be read by anyone else, the later ones still can.
// So the last written file that a reader of its own cannot read is the one.
std::string Database::Impl::CommitFailedAt(int rc) {
    std::string at = "データベース";
    if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) return at;
    for (auto& t : tables) {
        const Table::Impl& i = *t->impl_;
        if (sqlite3_txn_state(db, i.alias.c_str()) != SQLITE_TXN_WRITE) continue;
        sqlite3* probe = nullptr;
        bool readable = false;
        if (sqlite3_open_v2(PathUtf8(dir / i.schema->def.name).c_str(), &probe,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            readable = sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                    nullptr) == SQLITE_OK;
        sqlite3_close(probe);
        if (!readable) at = i.name_utf8;
    }
    return at;
}

// Called after a statement failed: when SQLite ended an open transaction on
// its own, every view is read again and later writes in the scope are refused.
void Database::Impl::AfterFailure() noexcept {
    if (depth > 0 && sqlite3_get_autocommit(db) && !broken) {
        broken = true;
        RereadAll(1);
    }
}

void Database::Impl::RereadAll(int rolled_back_depth) noexcept {
    for (auto& t : tables) {
        Table::Impl& i = *t->impl_;
        if (i.state != State::Browse && i.edit_depth >= rolled_back_depth) i.DropPending();
        i.Invalidate();
        i.eof = i.bof = false;
    }
    // A handler may open or close tables: walk a copy, and skip a table
    // that is gone by its turn.
    std::vector<Table*> told;
    for (auto& t : tables)
        told.push_back(t.get());
    for (Table* t : told) {
        bool open = std::any_of(tables.begin(), tables.end(),
                                [&](const std::unique_ptr<Table>& o) { return o.get() == t; });
        if (!open) continue;
        try {
            t->impl_->Fire(&TableEvents::Changed);
        } catch (...) {
            // A window that cannot re-render now does so at its next change.
        }
    }
}

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db) : db_(db) {
    auto& d = *db_.impl_;
    depth_ = d.depth + 1;
    if (depth_ == 1) {
        d.broken = false;
        d.Exec("BEGIN", "データベース");
    } else {
        if (d.broken || sqlite3_get_autocommit(d.db))
            throw StoreError("先のエラーで処理が中断されています。");
        d.Exec("SAVEPOINT s" + std::to_string(depth_), "データベース");
    }
    d.depth = depth_;
}

Transaction::~Transaction() {
    if (!done_) Rollback();
}

void Transaction::Commit() {
    auto& d = *db_.impl_;
    if (done_) return;
    if (d.depth != depth_) throw StoreError("入れ子の処理が正しく終わっていません。");
    if (d.broken || sqlite3_get_autocommit(d.db))
        throw StoreError("先のエラーで処理が中断されたため、書き込みは取り消されました。");
    if (depth_ == 1) {
        int rc = sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) ThrowDbError(d.db, rc, d.CommitFailedAt(rc), d.dir);
    } else {
        d.Exec("RELEASE s" + std::to_string(depth_), "データベース");
    }
    done_ = true;
    d.depth = depth_ - 1;
    // An edit still pending belongs to the enclosing scope now: a later
    // rollback of a scope it did not begin in must keep it.
    for (auto& t : d.tables) {
        Table::Impl& i = *t->impl_;
        if (i.state != State::Browse && i.edit_depth > d.depth) i.edit_depth = d.depth;
    }
}

void Transaction::Rollback() noexcept {
    auto& d = *db_.impl_;
    done_ = true;
    if (d.depth != depth_) return;  // scopes ended out of order: the outer one rolls back
    if (!sqlite3_get_autocommit(d.db)) {
        if (depth_ == 1) {
            sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            std::string sp = "s" + std::to_string(depth_);
            sqlite3_exec(d.db, ("ROLLBACK TO " + sp + "; RELEASE " + sp).c_str(), nullptr, nullptr,
                         nullptr);
        }
    }
    d.depth = depth_ - 1;
    if (d.depth == 0) d.broken = false;
    d.RereadAll(depth_);
}

}  // namespace ravelto::store
