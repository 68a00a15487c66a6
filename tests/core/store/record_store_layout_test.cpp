// The table files explain themselves to any SQLite tool: the records' table
// is named after the file and its columns after the fields. Files of the
// earlier numbered layout are renamed on their first open, whole or not at all.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

using store::StoreError;
using store::Table;

// A plain connection to one table file, as a reporting script would have.
class RawFile {
  public:
    explicit RawFile(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    }
    ~RawFile() { sqlite3_close(db_); }
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Every value of the query's rows, as text (CP932 blobs turned to UTF-8),
    // or the error message when it fails.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            return {std::string("error: ") + sqlite3_errmsg(db_)};
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const char* p = static_cast<const char*>(sqlite3_column_blob(s, c));
                std::string v(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, c)));
                out.push_back(sqlite3_column_type(s, c) == SQLITE_BLOB ? Cp932ToUtf8(v) : v);
            }
        }
        sqlite3_finalize(s);
        return out;
    }
    void BindBlobExec(const std::string& sql, const std::vector<std::string>& blobs) {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
        for (size_t i = 0; i < blobs.size(); ++i)
            sqlite3_bind_blob(s, static_cast<int>(i + 1), blobs[i].data(),
                              static_cast<int>(blobs[i].size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST_F(StoreTest, TableFilesReadWithTheFieldNamesInAnySqliteTool) {
    Add(Ledger(), {{"売上日", "平成１４年１２月０５日"}, {"氏名", "山田"}, {"残金合計", "1200"}});
    Add(Totals(), {{"売上日", "平成１４年１２月"}, {"売上", "5000"}});
    Reopen();
    RawFile ledger(Dir() / "receive.DB");
    EXPECT_EQ(ledger.Rows("select 売上日, 氏名, 残金合計 from receive"),
              (std::vector<std::string>{"平成１４年１２月０５日", "山田", "1200"}));
    RawFile totals(Dir() / "RcivTotal.db");
    EXPECT_EQ(totals.Rows("select 売上日, 売上 from RcivTotal"),
              (std::vector<std::string>{"平成１４年１２月", "5000"}));
}

// The earlier layout of JobTable's file, with its first four fields only.
void WriteNumberedJobsFile(const std::filesystem::path& file) {
    RawFile f(file);
    ASSERT_EQ(f.Exec("CREATE TABLE records (id INTEGER PRIMARY KEY, c1 BLOB, c2 BLOB, c3 BLOB, "
                     "c4 INTEGER);"
                     "CREATE TABLE fields (pos INTEGER PRIMARY KEY, name BLOB NOT NULL, "
                     "type TEXT NOT NULL);"
                     "CREATE INDEX ix_c1 ON records (c1);"),
              SQLITE_OK);
    const char* names[] = {"作成日", "タイトル", "氏名", "金額"};
    const char* types[] = {"text", "text", "text", "integer"};
    for (int i = 0; i < 4; ++i)
        f.BindBlobExec(
            "INSERT INTO fields VALUES (" + std::to_string(i + 1) + ", ?, '" + types[i] + "')",
            {sj(names[i])});
    f.BindBlobExec("INSERT INTO records VALUES (1, ?, ?, ?, 300)",
                   {sj("平成１４年１２月０１日"), sj("車検"), sj("山田")});
    f.BindBlobExec("INSERT INTO records VALUES (2, ?, ?, ?, NULL)",
                   {sj("平成１４年１２月０９日"), sj("修理"), sj("佐藤")});
}

TEST_F(StoreTest, FileOfTheNumberedLayoutIsRenamedOnItsFirstOpen) {
    std::filesystem::create_directories(Dir());
    WriteNumberedJobsFile(Dir() / "Jobs.DB");

    Table& jobs = Db().Open(JobTable());
    EXPECT_EQ(Column(jobs, "氏名"), (std::vector<std::string>{"山田", "佐藤"}));
    jobs.SetOrder(sj("降順"));
    EXPECT_EQ(Column(jobs, "タイトル"), (std::vector<std::string>{"修理", "車検"}));
    EXPECT_EQ(Column(jobs, "金額"), (std::vector<std::string>{"", "300"}));
    Add(jobs, {{"作成日", "平成１４年１２月２０日"}, {"済", "True"}});
    Reopen();

    RawFile raw(Dir() / "Jobs.DB");
    EXPECT_EQ(raw.Rows("select 氏名, 金額 from Jobs where id = 1"),
              (std::vector<std::string>{"山田", "300"}));
    EXPECT_EQ(raw.Rows("select count(*) from sqlite_master where name = 'records'"),
              (std::vector<std::string>{"0"}));
    // The index kept its name and follows the renamed column.
    EXPECT_EQ(raw.Rows("select sql from sqlite_master where name = 'ix_c1'"),
              (std::vector<std::string>{"CREATE INDEX ix_c1 ON \"Jobs\" (\"作成日\")"}));
    // Opened again, nothing is renamed twice.
    EXPECT_EQ(Column(Db().Open(JobTable()), "作成日").size(), 3u);
}

TEST_F(StoreTest, RenamingThatFailsLeavesTheNumberedFileAsItWas) {
    std::filesystem::create_directories(Dir());
    WriteNumberedJobsFile(Dir() / "Jobs.DB");
    {
        // A stray column already named like the third field: the third rename
        // fails after the table and two columns were renamed, none may stay.
        RawFile f(Dir() / "Jobs.DB");
        ASSERT_EQ(f.Exec("ALTER TABLE records ADD COLUMN 氏名"), SQLITE_OK);
    }
    EXPECT_THROW(Db().Open(JobTable()), StoreError);
    Reopen();
    RawFile raw(Dir() / "Jobs.DB");
    EXPECT_EQ(raw.Rows("select c3, c4 from records order by id"),
              (std::vector<std::string>{"山田", "300", "佐藤", ""}));
    EXPECT_EQ(raw.Rows("select count(*) from fields"), (std::vector<std::string>{"4"}));
}

}  // namespace
}  // namespace ravelto::testing
