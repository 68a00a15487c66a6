// Transactions across tables, and the storage errors: locked, read-only,
// full, corrupt. A failure leaves every table as it was and the views read
// again.

#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "support/store_fixture.h"
#include "support/workspace.h"

namespace ravelto::testing {
namespace {

using store::State;
using store::StoreError;
using store::Table;
using store::Transaction;
using Names = std::vector<std::string>;

class TransactionTest : public StoreTest {
  protected:
    // Every test starts from three ledger records named a, b and c and one totals record with 売上
    // 100; each rollback check below compares against exactly this state.
    void SetUp() override {
        Table& l = Ledger();
        for (const char* n : {"a", "b", "c"})
            Add(l, {{"氏名", n}});
        Add(Totals(), {{"売上日", "平成１４年１２月"}, {"売上", "100"}});
    }
};

TEST_F(TransactionTest, FailureLeavesEveryTableAsBefore) {
    Table& l = Ledger();
    Table& t = Totals();
    // Record 2 is "b", so the Delete below removes it; First then moves to "a", which is renamed
    // to "A", and the append adds "d", giving A, c, d just before the throw.
    l.SetRecNo(2);
    try {
        Transaction tx(Db());
        l.Delete();
        l.First();
        l.Edit();
        l.SetText(sj("氏名"), "A");
        l.Post();
        Add(l, {{"氏名", "d"}});
        t.Edit();
        t.SetInt(sj("売上"), 999);
        t.Post();
        EXPECT_EQ(Column(l, "氏名"), (Names{"A", "c", "d"}));
        // The scope is left by an exception without Commit, so the Transaction's destructor rolls
        // back the delete, the edit, the append and the totals change together, across both
        // tables.
        throw std::runtime_error("command failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Column(l, "氏名"), (Names{"a", "b", "c"}));
    EXPECT_EQ(l.RecordCount(), 3);
    // After the views are read again the cursor must sit on some record, not on the deleted one or
    // before the first; no particular record is required.
    EXPECT_GE(l.RecNo(), 1);
    EXPECT_EQ(t.Int(sj("売上")), 100);
    // And on disk.
    Reopen();
    // Reopening reads the files afresh, so this shows that the rollback reached the disk and not
    // only the in-memory views.
    EXPECT_EQ(Column(Ledger(), "氏名"), (Names{"a", "b", "c"}));
    EXPECT_EQ(Totals().Int(sj("売上")), 100);
}

TEST_F(TransactionTest, CommitKeepsAllAndNestedScopesAreSavepoints) {
    Table& l = Ledger();
    Table& t = Totals();
    {
        Transaction outer(Db());
        Add(l, {{"氏名", "d"}});
        {
            Transaction inner(Db());
            Add(l, {{"氏名", "e"}});
            t.Edit();
            t.SetInt(sj("売上"), 5);
            t.Post();
        }  // rolled back alone
        // The inner scope ended without Commit, so only its "e" and its totals edit are undone;
        // "d", added by the outer scope that is still open, survives.
        EXPECT_EQ(Column(l, "氏名"), (Names{"a", "b", "c", "d"}));
        EXPECT_EQ(t.Int(sj("売上")), 100);
        {
            Transaction inner(Db());
            Add(l, {{"氏名", "f"}});
            // An inner commit keeps "f" only as part of the outer scope; it reaches the file when
            // the outer scope commits.
            inner.Commit();
        }
        outer.Commit();
    }
    EXPECT_FALSE(Db().InTransaction());
    Reopen();
    EXPECT_EQ(Column(Ledger(), "氏名"), (Names{"a", "b", "c", "d", "f"}));
}

TEST_F(TransactionTest, RollbackDropsOnlyEditsBegunInside) {
    Table& l = Ledger();
    Table& t = Totals();
    l.First();
    l.Edit();
    // This edit is begun before the transaction and is never posted; the rollback must leave it
    // pending and cancel only the totals edit started inside the scope.
    l.SetText(sj("氏名"), "typed");  // the user's pending edit
    {
        Transaction tx(Db());
        t.Edit();
        t.SetInt(sj("売上"), 1);
    }
    EXPECT_EQ(t.GetState(), State::Browse);
    EXPECT_EQ(t.Int(sj("売上")), 100);
    EXPECT_EQ(l.GetState(), State::Edit);
    l.Post();
    EXPECT_EQ(l.ReadAt(1).Text(sj("氏名")), "typed");
}

TEST_F(TransactionTest, EditLeftPendingByACommittedCommandOutlivesALaterRollback) {
    Table& l = Ledger();
    Table& t = Totals();
    {
        Transaction tx(Db());
        l.First();
        l.Edit();
        l.SetText(sj("氏名"), "typed");
        // Commit does not post the pending edit: it outlives the scope and is left alone by the
        // later rolled-back command on the other table.
        tx.Commit();
    }
    {
        Transaction tx(Db());
        t.Edit();
        t.SetInt(sj("売上"), 7);
        t.Post();
    }  // rolled back
    EXPECT_EQ(t.Int(sj("売上")), 100);
    EXPECT_EQ(l.GetState(), State::Edit);
    EXPECT_EQ(Cur(l, "氏名"), "typed");
    // Begun in a savepoint that was kept, it goes with the scope around it.
    l.Cancel();
    {
        Transaction outer(Db());
        {
            Transaction inner(Db());
            // The edit begins inside the inner scope, and the inner commit ties it to the outer
            // scope; the outer scope then ends without Commit, so the edit is cancelled and the
            // record reads "a" again.
            l.Edit();
            l.SetText(sj("氏名"), "inner");
            inner.Commit();
        }
    }
    EXPECT_EQ(l.GetState(), State::Browse);
    EXPECT_EQ(Cur(l, "氏名"), "a");
}

TEST_F(TransactionTest, WindowThatOpensATableWhileTheViewsAreReadAgain) {
    Table& l = Ledger();
    Table* opened = nullptr;
    // The handler runs while the rollback is telling views to read again, and it opens a further
    // table during that notice; the new table must come back usable and empty.
    l.Events().Changed = [&] { opened = &Db().Open(JobTable()); };
    {
        Transaction tx(Db());
        Add(Totals(), {{"売上日", "平成１５年０１月"}});
    }  // rolled back: every window is told
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->RecordCount(), 0);
    EXPECT_EQ(Totals().RecordCount(), 1);
}

TEST_F(TransactionTest, FullDiskFailsThePostAndTheWholeCommand) {
    Table& l = Ledger();
    // Leave the file no room to grow.
    sqlite3_exec(Db().Handle(), "PRAGMA t1.max_page_count = 1", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(Db().Handle(), "PRAGMA t1.page_count", -1, &s, nullptr);
    sqlite3_step(s);
    // The file's current size in pages becomes its ceiling, so any insert that needs a new page in
    // schema t1 fails with SQLite's full-database error.
    int pages = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_exec(Db().Handle(), ("PRAGMA t1.max_page_count = " + std::to_string(pages)).c_str(),
                 nullptr, nullptr, nullptr);
    std::string big(3000, 'x');
    try {
        Transaction tx(Db());
        // Fifty 3000-byte addresses need more pages than the capped file has, so a Post fails
        // inside the loop and Commit is never reached.
        for (int i = 0; i < 50; ++i) {
            l.Append();
            l.SetText(sj("住所"), big);
            l.Post();
        }
        tx.Commit();
        FAIL() << "no error";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("ディスクに空きがない"), std::string::npos)
            << e.what();
    }
    // After the failure the ledger holds only the original three records and is back in Browse;
    // the failed Append does not stay pending.
    EXPECT_EQ(Column(l, "氏名"), (Names{"a", "b", "c"}));
    EXPECT_EQ(l.GetState(), State::Browse);
}

TEST_F(TransactionTest, WindowThatQueriesMuchWhileAFailedWriteIsReported) {
    // The failing insert's statement is still in use while the window is
    // told to re-render; the queries of the window must not finalize it.
    Table& l = Ledger();
    sqlite3_exec(Db().Handle(), "PRAGMA t1.max_page_count = 1", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(Db().Handle(), "PRAGMA t1.page_count", -1, &s, nullptr);
    sqlite3_step(s);
    int pages = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_exec(Db().Handle(), ("PRAGMA t1.max_page_count = " + std::to_string(pages)).c_str(),
                 nullptr, nullptr, nullptr);
    bool rendering = false;
    int renders = 0;
    l.Events().Changed = [&] {
        // Only while SQLite has given the transaction up and the failed
        // statement is being reported.
        if (rendering || !Db().InTransaction() || !sqlite3_get_autocommit(Db().Handle())) return;
        rendering = true;
        ++renders;
        l.SetFiltered(true);
        // Each order, combined with a filter on each text field, forces a fresh query, so many
        // statements are prepared and run while the failing insert is still being reported.
        for (const std::string& order : {std::string(), ledger::OrderDescending(),
                                         ledger::OrderFurigana(), ledger::OrderInDateDesc()}) {
            l.SetOrder(order);
            for (const auto& f : l.Def().fields) {
                if (f.type != store::FieldType::Text) continue;
                l.SetFilter("(" + f.name + " = 'a')");
                l.RecordCount();
            }
        }
        // Filter and order are reset so that the final Column check sees every record in the
        // default order.
        l.SetFiltered(false);
        l.SetOrder("");
        rendering = false;
    };
    std::string big(3000, 'x');
    try {
        Transaction tx(Db());
        for (int i = 0; i < 50; ++i) {
            l.Append();
            l.SetText(sj("住所"), big);
            l.Post();
        }
        tx.Commit();
    } catch (const StoreError&) {
    }
    l.Events().Changed = nullptr;
    // A nonzero count proves the handler really ran at the failure; without it the test would pass
    // without touching the failing statement.
    EXPECT_GT(renders, 0);
    EXPECT_EQ(Column(l, "氏名"), (Names{"a", "b", "c"}));
}

TEST_F(TransactionTest, LockedFileIsReportedAndTheEditKept) {
    Table& l = Ledger();
    // A short busy timeout makes Post give up soon instead of waiting on the other connection's
    // lock.
    Db().SetBusyTimeout(10);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((Dir() / "receive.DB").string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE on a second connection takes the file's write lock, so the ledger's Post
    // cannot write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    l.First();
    l.Edit();
    l.SetText(sj("氏名"), "x");
    try {
        l.Post();
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("使用中"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("receive.DB"), std::string::npos) << e.what();
    }
    // The refused Post keeps the edit pending, so once the lock is released the same Post writes
    // "x".
    EXPECT_EQ(l.GetState(), State::Edit);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    l.Post();
    EXPECT_EQ(l.ReadAt(1).Text(sj("氏名")), "x");
}

TEST_F(TransactionTest, CommitHeldUpByAReaderNamesTheTableBeingRead) {
    Db().SetBusyTimeout(10);
    for (const char* read : {"receive.DB", "RcivTotal.db"}) {
        SCOPED_TRACE(read);
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open((Dir() / read).string().c_str(), &reader), SQLITE_OK);
        // The open read transaction on the reader's connection holds the file, so the commit
        // cannot finish; each loop pass holds a different file, and the message must name that
        // file in 「」 marks.
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        try {
            Transaction tx(Db());
            Add(Ledger(), {{"氏名", "d"}});
            Table& t = Totals();
            t.Edit();
            t.SetInt(sj("売上"), 200);
            t.Post();
            tx.Commit();
            ADD_FAILURE() << "committed";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("「") + read + "」は他のプログラム"),
                      std::string::npos)
                << e.what();
        }
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        // After the refused commit both tables show their values from before the command,
        // whichever file was held.
        EXPECT_EQ(Ledger().RecordCount(), 3);
        EXPECT_EQ(Totals().Int(sj("売上")), 100);
    }
}

TEST_F(StoreTest, CorruptFileIsRefusedWithItsName) {
    std::filesystem::create_directories(Dir());
    {
        std::ofstream f(Dir() / "receive.DB", std::ios::binary);
        // A file of 4096 'Z' bytes has no SQLite header, so opening it fails with a message naming
        // the file.
        f << std::string(4096, 'Z');
    }
    try {
        Ledger();
        FAIL() << "opened";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("receive.DB"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("壊れている"), std::string::npos) << e.what();
    }
    // The other tables still open.
    EXPECT_EQ(Totals().RecordCount(), 0);
    // The failed open leaves no table registered under the file's name.
    EXPECT_EQ(Db().Find("receive.DB"), nullptr);
}

TEST_F(StoreTest, ReadOnlyFileReadsButRefusesWrites) {
    Add(Ledger(), {{"氏名", "a"}});
    Reopen();
    auto path = Dir() / "receive.DB";
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // Some accounts can write despite the file mode; then the refusal cannot be tested, and the
    // test is skipped.
    if (testing::MayWrite(path)) GTEST_SKIP() << "running with rights that ignore file modes";
    Table& l = Ledger();
    EXPECT_EQ(l.RecordCount(), 1);
    l.Edit();
    l.SetText(sj("氏名"), "b");
    try {
        l.Post();
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("読み取り専用"), std::string::npos) << e.what();
    }
    // Cancel drops the refused edit, and the record reads the stored "a".
    l.Cancel();
    EXPECT_EQ(Cur(l, "氏名"), "a");
}

TEST_F(StoreTest, FilesAreNamedLikeTheirTablesInTheDatabaseDirectory) {
    EXPECT_EQ(Dir(), Workspace::DataDir());  // $CARDATA
    Ledger();
    Totals();
    EXPECT_TRUE(std::filesystem::exists(Dir() / "receive.DB"));
    EXPECT_TRUE(std::filesystem::exists(Dir() / "RcivTotal.db"));
    // Without CARDATA: CARDATA/ under the start directory.
    testing::UnsetEnvironment("CARDATA");
    // With CARDATA unset, the data directory is CARDATA under the given start directory.
    EXPECT_EQ(store::Database::DirectoryFor("/some/start"),
              std::filesystem::path("/some/start/CARDATA"));
    // The variable is restored so that later tests find the workspace directory again.
    testing::SetEnvironment("CARDATA", Workspace::DataDir());
}

TEST_F(StoreTest, FieldsOfAnExistingFileMustMatch) {
    Ledger();
    Reopen();
    store::TableDef other = ledger::ReceiveTable();
    // The renamed field no longer matches the file written by Ledger above, so Open refuses it.
    other.fields[4].name = sj("名前");
    EXPECT_THROW(Db().Open(other), StoreError);
    // A table of this version opens a file written with fewer fields.
    store::TableDef shorter = JobTable();
    shorter.fields.pop_back();
    Add(Db().Open(shorter), {{"氏名", "x"}});
    Reopen();
    Table& full = Db().Open(JobTable());
    EXPECT_EQ(Cur(full, "氏名"), "x");
    // A field missing from the file reads as empty text in the full definition.
    EXPECT_EQ(full.Text(sj("済")), "");
}

TEST_F(StoreTest, SiblingTablesOnADatabaseOfTheirOwn) {
    store::Database sibling(Dir());
    Table& jobs = sibling.Open(JobTable());
    Add(jobs, {{"氏名", "x"}});
    Table& l = Ledger();
    {
        Transaction tx(Db());
        Add(l, {{"氏名", "y"}});
        // The sibling connection is not held up by our open transaction
        // until it writes the same file.
        Add(jobs, {{"氏名", "z"}});
        tx.Commit();
    }
    EXPECT_EQ(jobs.RecordCount(), 2);
    EXPECT_EQ(l.RecordCount(), 1);
    // Both connections may run a command of their own at the same time.
    {
        Transaction ours(Db());
        // Each connection has its own transaction; they commit independently, and theirs commits
        // first here.
        Transaction theirs(sibling);
        Add(l, {{"氏名", "v"}});
        Add(jobs, {{"氏名", "w"}});
        theirs.Commit();
        ours.Commit();
    }
    EXPECT_EQ(jobs.RecordCount(), 3);
    EXPECT_EQ(l.RecordCount(), 2);
}

}  // namespace
}  // namespace ravelto::testing

namespace ravelto::testing {
namespace {

TEST_F(StoreTest, OpenCloseAndTheirLimits) {
    Table& l = Ledger();
    EXPECT_EQ(&Ledger(), &l);  // the same table
    {
        Transaction tx(Db());
        // While a transaction is open, opening a new table and closing one are both refused.
        EXPECT_THROW(Totals(), StoreError);
        EXPECT_THROW(Db().Close(l), StoreError);
    }
    l.Events().AfterScroll = [&] { Db().Close(l); };
    // Closing a table from its own AfterScroll handler is refused, and the error surfaces through
    // First.
    EXPECT_THROW(l.First(), StoreError);  // not from its own handler
    l.Events().AfterScroll = nullptr;
    Db().Close(l);
    EXPECT_EQ(Db().Find("receive.DB"), nullptr);
    // Ten files per connection.
    std::vector<store::TableDef> defs;
    for (int i = 0; i < 11; ++i) {
        store::TableDef d = JobTable();
        d.name = "T" + std::to_string(i) + ".DB";
        defs.push_back(d);
    }
    for (int i = 0; i < 10; ++i)
        Db().Open(defs[i]);
    EXPECT_THROW(Db().Open(defs[10]), StoreError);
    Db().Close(*Db().Find("T0.DB"));
    // Closing one table frees a slot, so the eleventh file can then be opened.
    EXPECT_NO_THROW(Db().Open(defs[10]));
}

}  // namespace
}  // namespace ravelto::testing
