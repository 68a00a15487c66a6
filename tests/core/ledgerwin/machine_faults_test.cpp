// The machine failing under the ledger window: a full disk during a post, a
// closing and a restore (the table file held at its size by SQLite's own page
// limit on the window's connection), and another program holding receive.DB
// locked. Each must say so in Japanese, leave both tables exactly as they were
// committed, keep what the user typed, and work again once the fault is gone.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange/ledger_backup.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/ledgerwin/record_events.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_form_test.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

namespace fs = std::filesystem;
namespace rcv = ledger::rcv;
using testing::Workspace;

constexpr const char* kDec = "平成１４年１２月";
constexpr const char* kJan = "平成１５年０１月";
const std::string kLedgerFull = "ディスクに空きがないため「receive.DB」に書き込めません。";
const std::string kLedgerBusy =
    "「receive.DB」は他のプログラムが使用中です。しばらくしてからやり直してください。";

// Every row of a table file as another connection reads it, row ids and all
// columns: what "unchanged" is compared by.
std::string Dump(const fs::path& file, const std::string& table) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "unreadable";
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY id").c_str(), -1, &s,
                           nullptr) != SQLITE_OK)
        out = "unreadable";
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(s, c));
            out += std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, c)));
            out += sqlite3_column_type(s, c) == SQLITE_NULL ? "\x1f" : "\x1e";
        }
        out += "\n";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

class MachineFaultsTest : public testing::LedgerFormTest {
  protected:
    MachineFaultsTest() : LedgerFormTest({2002, 12, 10}) {
        std::ofstream(Workspace::StartDir() / "Receive.INI") << "True\r\n0\r\n0\r\n";
    }

    // Both tables as committed.
    std::pair<std::string, std::string> Stored() const {
        return {Dump(Workspace::DataDir() / "receive.DB", "receive"),
                Dump(Workspace::DataDir() / "RcivTotal.db", "RcivTotal")};
    }

    // The disk holding `file` full: the connection may not make the file
    // larger than it is (0: as large as it likes again).
    void Fill(const char* file, bool full = true) {
        sqlite3* db = db_.Handle();
        std::string alias;
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &s, nullptr), SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW)
            if (fs::path(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))).filename() ==
                file)
                alias = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
        ASSERT_FALSE(alias.empty()) << file;
        // A limit below the file's size leaves it at its size.
        const std::string sql = "PRAGMA " + alias + ".max_page_count = " +
                                (full ? std::string("1") : std::string("1073741823"));
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void AddMonth(const char* label, int mode) {
        Add(totals_, {{"売上日", sj(label)}, {"書込モード", std::to_string(mode)}});
    }

    // A December record owing `balance`, as entry leaves it.
    void AddOwing(const std::string& name, int balance) {
        const std::string date = sj("平成１４年１２月１０日");
        Add(ledger_, {{"売上日", date},
                      {"氏名", name},
                      {"売上", std::to_string(balance)},
                      {"請求合計", std::to_string(balance)},
                      {"売掛残金", std::to_string(balance)},
                      {"残金合計", std::to_string(balance)},
                      {"書込モード", "0"},
                      {"項番", std::to_string(ledger::SalesDateKey(date, 0, clock_))}});
    }

    LedgerRecordEvents& Events() { return *Started().RecordEvents(); }

    // Typed into a new record of the month shown, not yet posted.
    void Enter(const std::string& name, const char* sales) { Enter(Events(), name, sales); }
    static void Enter(LedgerRecordEvents& events, const std::string& name, const char* sales) {
        ASSERT_TRUE(events.NavigatorClick(NavButton::Insert));
        for (const auto& [field, text] :
             {std::pair<int, std::string>{rcv::kSalesDate, sj("平成１４年１２月１０日")},
              {rcv::kName, name},
              {rcv::kSales, sales}}) {
            events.FieldKey(field);
            ASSERT_TRUE(events.CommitField(field, text));
            events.FieldExit(field);
        }
    }

    // A record that another connection reads: 氏名, 売上 and 残金合計 of the
    // December totals.
    std::string DecemberTotals() {
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::TotalsTable());
        for (int i = 1; i <= t.RecordCount(); ++i) {
            const store::Record r = t.ReadAt(i);
            if (r.Text(sj("売上日")) == sj(kDec))
                return r.Text(sj("売上")) + " " + r.Text(sj("残金合計"));
        }
        return "none";
    }

    // What a failed command must leave: the record typed still pending with
    // its values, the month's totals counting it once, no flag left set.
    void ExpectPending(const std::string& name, int32_t sales) {
        EXPECT_EQ(ledger_.GetState(), store::State::Insert);
        EXPECT_EQ(ledger_.Text(sj("氏名")), name);
        EXPECT_EQ(ledger_.Int(sj("売上")), sales);
        EXPECT_EQ(Started().State().BulkUpdate, 0);
        EXPECT_EQ(Started().State().HoldTotals, 0);
        EXPECT_EQ(Started().State().TabSwitching, 0);
    }
};

TEST_F(MachineFaultsTest, APostOntoAFullDiskKeepsTheRecordAndSavesItOnceThereIsRoom) {
    AddMonth(kDec, 1);
    Started();
    Fill("receive.DB");
    // Records go in until the file has no room left for the next one.
    int saved = 0;
    for (;; ++saved) {
        ASSERT_LT(saved, 2000) << "the file never filled";
        const std::string name = sj("お客様") + std::to_string(saved);
        Enter(name, "1000");
        const auto before = Stored();
        try {
            if (!Events().NavigatorClick(NavButton::Post)) FAIL() << "refused";
            continue;
        } catch (const store::StoreError& error) {
            EXPECT_EQ(error.what(), kLedgerFull);
        }
        // Nothing of the failed post is written; what was typed is still there.
        EXPECT_EQ(Stored(), before);
        ExpectPending(name, 1000);
        EXPECT_EQ(DecemberTotals(),
                  std::to_string(1000 * saved) + " " + std::to_string(1000 * saved));
        // Room again: the same post saves it, counted once.
        Fill("receive.DB", false);
        EXPECT_TRUE(Events().NavigatorClick(NavButton::Post));
        EXPECT_EQ(ledger_.GetState(), store::State::Browse);
        EXPECT_EQ(DecemberTotals(),
                  std::to_string(1000 * (saved + 1)) + " " + std::to_string(1000 * (saved + 1)));
        break;
    }
    EXPECT_GT(saved, 0);
}

TEST_F(MachineFaultsTest, AClosingOntoAFullDiskChangesNothingAndRunsOnceThereIsRoom) {
    AddMonth(kDec, 1);
    // Enough balances that their carried records cannot fit in the file's free pages.
    for (int i = 0; i < 150; ++i)
        AddOwing(sj("お客様") + std::to_string(i), 1000 + i);
    Started();
    const std::string filter = ledger_.Filter();
    const auto before = Stored();
    Fill("receive.DB");
    questions_.Then(Answer::Yes);
    try {
        Started().Button1Click();
        ADD_FAILURE() << "closed onto a full disk";
    } catch (const store::StoreError& error) {
        EXPECT_EQ(error.what(), kLedgerFull);
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(ledger_.Filter(), filter);
    EXPECT_EQ(Started().State().BulkUpdate, 0);
    EXPECT_EQ(Started().State().HoldTotals, 0);
    EXPECT_EQ(Cp932ToUtf8(Started().State().SelectedMonthLabel), kDec);
    Fill("receive.DB", false);
    questions_.Then(Answer::Yes);
    Started().Button1Click();
    EXPECT_EQ(Cp932ToUtf8(Started().State().SelectedMonthLabel), kJan);
    EXPECT_EQ(Started().RecordCount(), 150);
}

// A backup of `rows` December records and the December totals.
std::string BackupOf(int rows) {
    std::string bytes = exchange::LedgerBackupHeader() + "\r\n";
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> values(63);
        values[0] = sj("平成１４年１２月０５日");
        values[4] = sj("復元") + std::to_string(i);
        values[15] = "500";
        std::string row;
        for (size_t c = 0; c < values.size(); ++c)
            row += (c > 0 ? "," : "") + values[c];
        bytes += row + "\r\n";
    }
    bytes += "\r\n" + exchange::TotalsBackupHeader() + "\r\n";
    return bytes + sj("平成１４年１２月,0,0,0,0,0,0,0,0,0,0,0,0") + "\r\n";
}

TEST_F(MachineFaultsTest, ARestoreOntoAFullDiskSaysSoAndLeavesTheLedgerAsItWas) {
    AddMonth(kDec, 1);
    AddOwing(sj("前からの客"), 700);
    const fs::path file = Workspace::StartDir() / "300.CSV";
    std::ofstream(file, std::ios::binary) << BackupOf(300);
    ReceiveDataForm& form = Started();
    const auto before = Stored();
    Fill("receive.DB");
    questions_.Then(std::optional<fs::path>(file)).Then(Answer::Yes).Then(Answer::Ok);
    form.ReSt1Click();
    EXPECT_EQ(questions_.Messages(), std::vector<std::string>{kLedgerFull});
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(form.State().BulkUpdate, 0);
    EXPECT_EQ(form.State().HoldTotals, 0);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("氏名"))), "前からの客");

    Fill("receive.DB", false);
    questions_.Then(std::optional<fs::path>(file)).Then(Answer::Yes).Then(Answer::Ok);
    form.ReSt1Click();
    EXPECT_EQ(questions_.Messages().back(), "リストアしました（台帳 300 件、月の集計 1 件）。");
    EXPECT_EQ(form.RecordCount(), 300);
}

// Another program's connection to a table file, holding it locked.
class OtherProgram {
  public:
    OtherProgram(const fs::path& file, const char* begin) {
        sqlite3_open(file.string().c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, begin, nullptr, nullptr, nullptr), SQLITE_OK) << begin;
    }
    ~OtherProgram() { Release(); }
    void Release() {
        if (db_ == nullptr) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST_F(MachineFaultsTest, ALedgerAnotherProgramHoldsIsSaidAndThePostWaitsForIt) {
    AddMonth(kDec, 1);
    AddOwing(sj("前からの客"), 700);
    Started();
    db_.SetBusyTimeout(50);
    // Writing (RESERVED: others still read) and reading as well (EXCLUSIVE).
    for (const char* lock : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(lock);
        const std::string name = sj("新しい客") + lock;
        Enter(name, "2000");
        const auto before = Stored();
        {
            OtherProgram other(Workspace::DataDir() / "receive.DB", lock);
            try {
                Events().NavigatorClick(NavButton::Post);
                ADD_FAILURE() << "posted under another program's lock";
            } catch (const store::StoreError& error) {
                EXPECT_EQ(error.what(), kLedgerBusy);
            }
            ExpectPending(name, 2000);
        }
        EXPECT_EQ(Stored(), before);
        EXPECT_TRUE(Events().NavigatorClick(NavButton::Post));
        EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    }
    EXPECT_EQ(DecemberTotals(), "4000 4000");
}

TEST_F(MachineFaultsTest, AClosingUnderAnotherProgramsLockChangesNothingAndRunsAfterIt) {
    AddMonth(kDec, 1);
    for (int i = 0; i < 5; ++i)
        AddOwing(sj("お客様") + std::to_string(i), 1000);
    Started();
    db_.SetBusyTimeout(50);
    const auto before = Stored();
    for (const auto& [file, lock] :
         {std::pair<std::string, const char*>{"receive.DB", "BEGIN IMMEDIATE"},
          {"receive.DB", "BEGIN EXCLUSIVE"},
          {"RcivTotal.db", "BEGIN IMMEDIATE"}}) {
        SCOPED_TRACE(file + " " + lock);
        {
            OtherProgram other(Workspace::DataDir() / file, lock);
            questions_.Then(Answer::Yes);
            try {
                Started().Button1Click();
                ADD_FAILURE() << "closed under another program's lock";
            } catch (const store::StoreError& error) {
                EXPECT_EQ(
                    std::string(error.what()),
                    "「" + file +
                        "」は他のプログラムが使用中です。しばらくしてからやり直してください。");
            }
            EXPECT_EQ(Started().State().BulkUpdate, 0);
            EXPECT_EQ(Started().State().HoldTotals, 0);
            EXPECT_EQ(Cp932ToUtf8(Started().State().SelectedMonthLabel), kDec);
        }
        EXPECT_EQ(Stored(), before);
    }
    questions_.Then(Answer::Yes);
    Started().Button1Click();
    EXPECT_EQ(Cp932ToUtf8(Started().State().SelectedMonthLabel), kJan);
    EXPECT_EQ(Started().RecordCount(), 5);
}

TEST_F(MachineFaultsTest, AReadOnlyFolderIsSaidTheLedgerStillShowsAndNothingIsLost) {
    AddMonth(kDec, 1);
    AddOwing(sj("一"), 1000);
    AddOwing(sj("二"), 2000);
    const auto before = Stored();
    // The window started over the folder as the program starts it, on a
    // connection of its own.
    const std::string said = testing::InReadOnlyFolder(Workspace::DataDir(), [&] {
        std::string out;
        store::Database db(Workspace::DataDir());
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        store::Table& totals = db.Open(ledger::TotalsTable());
        testing::ScriptedQuestions questions;
        ReceiveDataForm form(ledger, totals, clock_, Workspace::StartDir(), questions,
                             FormPlatform{});
        form.FormCreate();
        form.UseRecordEvents(db);
        if (!form.Timer1Timer()) return std::string("refused");
        out += Cp932ToUtf8(form.State().SelectedMonthLabel) + " " +
               std::to_string(form.RecordCount()) + "\n";
        LedgerRecordEvents& events = *form.RecordEvents();
        Enter(events, sj("三"), "3000");
        try {
            events.NavigatorClick(NavButton::Post);
            out += "posted\n";
        } catch (const store::StoreError& error) {
            out += std::string(error.what()) + "\n";
        }
        out += ledger.GetState() == store::State::Insert && ledger.Text(sj("氏名")) == sj("三")
                   ? "kept\n"
                   : "lost\n";
        ledger.Cancel();
        // The closing stops at its snapshot, which cannot be made either.
        questions.Then(Answer::Yes).Then(Answer::Ok);
        try {
            form.Button1Click();
            out += "closed\n";
        } catch (const store::StoreError& error) {
            out += std::string(error.what()) + "\n";
        }
        out += std::to_string(form.State().BulkUpdate) + " " +
               Cp932ToUtf8(form.State().SelectedMonthLabel) + " " +
               std::to_string(form.RecordCount()) + "\n";
        for (const std::string& message : questions.Messages())
            out += message + "\n";
        return out;
    });
    if (said == "skip") GTEST_SKIP() << "the folder could not be made read-only here";
    const std::string folder =
        "データベースのフォルダ「" + Workspace::DataDir().string() + "」が読み取り専用のため、";
    EXPECT_EQ(said, std::string(kDec) + " 2\n" + folder + "「receive.DB」に書き込めません。\n" +
                        "kept\nclosed\n0 " + kDec + " 2\n" + "確定しても宜しいですか？\n" +
                        "確定の前に台帳の控え（スナップショット）を作れないため、確定は行いません"
                        "でした。\nデータベースのフォルダ「" +
                        (Workspace::DataDir() / "SNAPSHOTS").string() +
                        "」を作れません（読み取り専用の場所です）。\n");
    EXPECT_EQ(Stored(), before);
    // Writable again: the same entry is saved.
    Enter(sj("三"), "3000");
    EXPECT_TRUE(Events().NavigatorClick(NavButton::Post));
    EXPECT_EQ(DecemberTotals(), "3000 3000");
}

}  // namespace
}  // namespace ravelto::ledgerwin
