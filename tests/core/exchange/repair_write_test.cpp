// 修理明細書書込 and 書き込み設定 through the ledger window's core, over the
// invoicing program's Request.DB written by the test.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/exchange/invoicing_tables.h"
#include "core/exchange/repair_write.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_form_test.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::testing {
namespace {

namespace fs = std::filesystem;
using Fields = std::map<std::string, std::string>;  // UTF-8

constexpr const char* kJan = "平成１５年０１月";

Fields Statement(const char* date, const char* title, const char* name, const char* reg_no,
                 const char* item = "") {
    return {{"作成日", date},
            {"タイトル", title},
            {"氏名", name},
            {"自動車登録番号", reg_no},
            {"コメント", item}};
}

class RepairWriteTest : public LedgerFormTest {
  protected:
    RepairWriteTest() : LedgerFormTest({2003, 1, 20}) {
        // An empty executable in the start folder is enough for the write to go ahead; the last
        // test removes it and expects nothing written and a message that names it.
        std::ofstream(Workspace::StartDir() / "Pellwin.exe") << "";
        // The settings file's first line names the ledger item to write into, in CP932 with a CRLF
        // ending, the same shape the settings test expects the window to write.
        std::ofstream(Workspace::StartDir() / "RcPutData.INI") << sj("コメント") << "\r\n";
        // Two totals rows, the later one for kJan; in the first test only balances dated kJan
        // reach a statement, and the December statement keeps its old item.
        Add(totals_, {{"売上日", sj("平成１４年１２月")}, {"書込モード", "2"}});
        Add(totals_, {{"売上日", sj(kJan)}, {"書込モード", "1"}});
    }

    // One ledger row per call, with the carried balance as decimal text in 先月残合計; rows sharing a
    // name and number add up, so 1000 and 500 become 1500.
    void Balance(const char* name, const char* reg_no, int balance, const char* month = kJan) {
        Add(ledger_, {{"売上日", sj(month)},
                      {"氏名", sj(name)},
                      {"登録番号", sj(reg_no)},
                      {"先月残合計", std::to_string(balance)}});
    }

    // Writes straight into the invoicing program's Request.DB through a Database of its own, each
    // Fields becoming one record in vector order, so ReadAt(n) later follows that order.
    void Statements(const std::vector<Fields>& statements) {
        store::TableDef def = exchange::RequestTable();
        // The definition is a copy with foreign cleared; Items opens the same table with the
        // definition unchanged.
        def.foreign = false;
        store::Database sibling(Workspace::DataDir());
        store::Table& r = sibling.Open(def);
        for (const Fields& s : statements) {
            r.Append();
            for (const auto& [field, value] : s)
                r.SetText(sj(field), sj(value));
            r.Post();
        }
        // The expense table is opened but never written, so even Statements({}) leaves both tables
        // in the data folder.
        store::TableDef expense = exchange::ExpenseTable();
        expense.foreign = false;
        sibling.Open(expense);
    }

    // The item of every statement, in the order they were written (UTF-8).
    std::vector<std::string> Items() {
        store::Database other(Workspace::DataDir());
        store::Table& r = other.Open(exchange::RequestTable());
        std::vector<std::string> items;
        // Record numbers start at 1 and RecordCount itself is included.
        for (int n = 1; n <= r.RecordCount(); ++n)
            items.push_back(Cp932ToUtf8(r.ReadAt(n).Text(sj("コメント"))));
        return items;
    }

    // The write from the ledger window, its closing message taken.
    void Write() {
        // The answer is queued before the click because the write ends by showing its message
        // inside Put1Click.
        questions_.Then(Answer::Ok);
        Started().Put1Click();
    }
};

// The balance of 0 for 西田修 has no statement, 北村恵子's balance is for the month before, and 松田亮 and
// 小野寺誠 match no balance.
TEST_F(RepairWriteTest, EachStatementHoldsTheSumOfItsBalancesAndASecondWriteChangesNothing) {
    Balance("大野正樹", "品川500あ1234", 1000);
    Balance("大野正樹", "品川500あ1234", 500);
    Balance("川口和子", "大宮300い5678", 2000);
    Balance("西田修", "", 0);
    Balance("北村恵子", "横浜100う1111", 700, "平成１４年１２月");
    Statements({
        Statement("平成１５年０１月１０日", "車検整備", "大野正樹", "品川500あ1234"),
        Statement("平成１５年０１月１２日", "一般整備", "川口和子", "大宮300い5678", "2000"),
        // Excluded by title: neither cleared nor written.
        Statement("平成１５年０１月１２日", "見積", "川口和子", "大宮300い5678", "999"),
        // Another month.
        Statement("平成１４年１２月１２日", "一般整備", "北村恵子", "横浜100う1111", "5"),
        // Matched by nobody: a number there (an earlier program's write) goes,
        // the user's words stay.
        Statement("平成１５年０１月１４日", "板金", "松田亮", "", "300"),
        Statement("平成１５年０１月１５日", "板金", "小野寺誠", "", "要連絡"),
    });
    Write();
    // The 見積 row keeps 999 and the December row keeps 5 untouched; 松田亮's bare number is cleared to
    // empty, while 小野寺誠's words stay.
    const std::vector<std::string> want = {"1500", "2000", "999", "5", "", "要連絡"};
    EXPECT_EQ(Items(), want);
    // Two written: 大野正樹 gets 1000 + 500 = 1500, and 川口和子 gets 2000, the same as the number already
    // there.
    EXPECT_EQ(questions_.Messages().back(), "修理明細書2件に繰越金を書き込みました。");
    // A second write over its own numbers gives the same items.
    Write();
    EXPECT_EQ(Items(), want);
    // The ledger's view is as it was.
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    EXPECT_EQ(Started().View().tab_index, 1);
}

// The one balance carries a registration number no statement has, so only the name can match;
// method 1 puts 800 on the statement dated the 20th, the newest by date though second in the
// table.
TEST_F(RepairWriteTest, TheNameAloneFindsTheNewestStatementOnlyWhenBalancesAreCarriedByName) {
    const struct {
        int method;
        std::vector<std::string> items;
    } cases[] = {
        {0, {"", "", ""}},
        {1, {"", "800", ""}},
        {2, {"", "", ""}},
    };
    Balance("大野正樹", "品川500あ9999", 800);
    Statements({
        Statement("平成１５年０１月０５日", "一般整備", "大野正樹", "品川500あ1234"),
        Statement("平成１５年０１月２０日", "車検整備", "大野正樹", "品川500あ5678"),
        Statement("平成１５年０１月０８日", "板金", "大野正樹", "品川500あ4321"),
    });
    for (const auto& c : cases) {
        // The cases run over the same tables, so case 2 finding all empty after case 1 wrote 800
        // shows a number left by an earlier write is cleared when nothing matches it any more.
        Started().MutableState().CarryOverMethod = c.method;
        Write();
        EXPECT_EQ(Items(), c.items) << "method " << c.method;
    }
}

TEST_F(RepairWriteTest, WhatTheUserPutOverOurValueStaysAndIsNamed) {
    Balance("大野正樹", "品川500あ1234", 1000);
    Statements({Statement("平成１５年０１月１０日", "車検整備", "大野正樹", "品川500あ1234")});
    Write();
    ASSERT_EQ(Items(), std::vector<std::string>{"1000"});
    {
        store::Database other(Workspace::DataDir());
        store::Table& r = other.Open(exchange::RequestTable());
        r.Edit();
        r.SetText(sj("コメント"), sj("支払済"));
        r.Post();
    }
    questions_.Then(Answer::Ok);
    Started().Put1Click();
    EXPECT_EQ(Items(), std::vector<std::string>{"支払済"});
    // The message says why the item was kept and names the statement by name and 作成日.
    EXPECT_NE(questions_.Messages().back().find("数字でない文字"), std::string::npos);
    EXPECT_NE(questions_.Messages().back().find("大野正樹 平成１５年０１月１０日"),
              std::string::npos);
}

TEST_F(RepairWriteTest, AStatementThatCannotBeWrittenLeavesEveryStatementAsItWas) {
    Balance("大野正樹", "品川500あ1234", 1000);
    Balance("川口和子", "大宮300い5678", 2000);
    Statements({
        Statement("平成１５年０１月１０日", "車検整備", "大野正樹", "品川500あ1234", "700"),
        Statement("平成１５年０１月１２日", "一般整備", "川口和子", "大宮300い5678"),
    });
    // The window is started before the trigger goes in, so only the write meets the refused
    // UPDATE.
    Started();
    RefuseWrites(Workspace::DataDir() / "Request.DB", "Request", "UPDATE");
    EXPECT_THROW(Started().Put1Click(), std::exception);
    // Neither statement changed: the 700 was not replaced and the empty item did not get 2000,
    // though only one write needed to fail.
    EXPECT_EQ(Items(), (std::vector<std::string>{"700", ""}));
    // Once the disk takes writes again, the write is whole.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Workspace::DataDir() / "Request.DB").string().c_str(), &db), SQLITE_OK);
    // RefuseWrites installed its trigger under the name refuse, which this drop removes.
    EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Write();
    // A number already in the item, 700, is replaced by the balance 1000.
    EXPECT_EQ(Items(), (std::vector<std::string>{"1000", "2000"}));
}

TEST_F(RepairWriteTest, AnItemTheStatementsCannotTakeIsRefusedWithAMessage) {
    Balance("大野正樹", "品川500あ1234", 1000);
    Statements({Statement("平成１５年０１月１０日", "車検整備", "大野正樹", "品川500あ1234", "2")});
    // 氏名 is a field of the statements and ありません is not, and both are refused before anything is
    // written.
    for (const char* item : {"氏名", "ありません"}) {
        Started().MutableState().RepairWriteItem = sj(item);
        EXPECT_THROW(Started().Put1Click(), std::exception) << item;
    }
    // A number field takes the sum like a text field.
    Started().MutableState().RepairWriteItem = sj("請求額");
    Write();
    store::Database other(Workspace::DataDir());
    store::Table& r = other.Open(exchange::RequestTable());
    // Read as an integer: the 1000 went into the number field while コメント keeps its 2.
    EXPECT_EQ(r.ReadAt(1).Int(sj("請求額")), 1000);
    EXPECT_EQ(r.ReadAt(1).Text(sj("コメント")), "2");
}

TEST_F(RepairWriteTest, TheSettingIsKeptInItsFileAndShowsTheWriteWhenNotEmpty) {
    fs::remove(Workspace::StartDir() / "RcPutData.INI");
    Statements({});
    // With no settings file there is no item, so only the settings button shows.
    EXPECT_FALSE(Started().View().repair_write_visible);
    EXPECT_TRUE(Started().View().write_settings_visible);
    // The settings dialog's answer is queued before the click, as Write does for the closing
    // message.
    questions_.Then(sj("請求額"));
    Started().PutSetClick();
    EXPECT_EQ(Started().State().RepairWriteItem, sj("請求額"));
    EXPECT_TRUE(Started().View().repair_write_visible);
    // The file holds the item name in CP932 and a CRLF, nothing else.
    EXPECT_EQ(testing::ReadFileBytes(Workspace::StartDir() / "RcPutData.INI"),
              sj("請求額") + "\r\n");
    // Emptied, the entry stays until the next start, and says what is missing.
    questions_.Then(std::string());
    Started().PutSetClick();
    EXPECT_TRUE(Started().View().repair_write_visible);
    questions_.Then(Answer::Ok);
    Started().Put1Click();
    EXPECT_NE(questions_.Messages().back().find("項目名が設定されていません"), std::string::npos);
}

TEST_F(RepairWriteTest, WithoutTheInvoicingProgramNothingIsWritten) {
    fs::remove(Workspace::StartDir() / "Pellwin.exe");
    Balance("大野正樹", "品川500あ1234", 1000);
    Statements({Statement("平成１５年０１月１０日", "車検整備", "大野正樹", "品川500あ1234")});
    Write();
    // The statement keeps its empty item though a balance matches it.
    EXPECT_EQ(Items(), std::vector<std::string>{""});
    EXPECT_NE(questions_.Messages().back().find("Pellwin"), std::string::npos);
}

}  // namespace
}  // namespace ravelto::testing
