// 再計算 and データ整理 from the ledger window's menu: what the window shows
// afterwards, and a refused write that leaves it as it was.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <optional>
#include <string>

#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

// The fixed clock falls in 平成１５年０１月, the month that AddMonth marks with 書込モード 1 in these tests.
class RecalcCleanupWindowTest : public testing::LedgerWindowTest {
  protected:
    RecalcCleanupWindowTest() : LedgerWindowTest({2003, 1, 15}) {}

    // A month whose totals say `sales` while its records hold 1,000 each.
    void AddMonth(const char* label, int mode, int records, int sales) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        totals_.SetInt(sj("売上"), sales);
        totals_.Post();
        // Record names run 顧客1, 顧客2 and so on, each dated the 10th of the month with 1,000 sales.
        for (int i = 0; i < records; ++i) {
            ledger_.Append();
            ledger_.SetText(sj("売上日"), sj(label) + sj("１０日"));
            ledger_.SetText(sj("氏名"), sj("顧客") + std::to_string(i + 1));
            ledger_.SetInt(sj("売上"), 1000);
            ledger_.SetInt(sj("請求合計"), 1000);
            ledger_.SetInt(sj("残金合計"), 1000);
            ledger_.Post();
        }
    }

    // Reads every tab's text from left to right.
    QStringList Tabs() {
        QStringList out;
        for (int i = 0; i < StartedWindow().TabControl1()->count(); ++i)
            out << StartedWindow().TabControl1()->tabText(i);
        return out;
    }

    // Walks the asked list from the newest entry back to the last one of kind "message" and
    // returns its text converted from CP932. Returns an empty string when there is none.
    std::string LastMessage() const {
        for (auto it = questions_.AskedList().rbegin(); it != questions_.AskedList().rend(); ++it)
            if (it->kind == "message") return Cp932ToUtf8(it->text);
        return {};
    }
};

TEST_F(RecalcCleanupWindowTest, RecalculationShowsTheMonthsSumsInTheTotals) {
    // January's totals say 999 while its three records add up to 3 × 1,000 = 3,000. This gap lets
    // the test see whether a recalculation happened.
    AddMonth("平成１４年１２月", 2, 2, 1);
    AddMonth("平成１５年０１月", 1, 3, 999);
    TReceiveDataForm& w = StartedWindow();
    // Before N7 the stored, wrong total is shown. After it, the sum of the records is shown.
    EXPECT_EQ(w.TotalMemo("売上")->text(), QStringLiteral("999"));
    w.Action("N7")->trigger();
    EXPECT_EQ(w.TotalMemo("売上")->text(), QStringLiteral("3000"));
    EXPECT_EQ(w.TotalMemo("残金合計")->text(), QStringLiteral("3000"));
    EXPECT_EQ(w.TotalMemo("入金額")->text(), QStringLiteral("0"));

    // Not on the personal-mode tab.
    w.TabControl1()->setCurrentIndex(0);
    // Scripts the OK for the refusal message that N7 raises on the personal tab.
    questions_.Then(Answer::Ok);
    w.Action("N7")->trigger();
    EXPECT_EQ(LastMessage(), "個人モードは再計算出来ません！");
}

TEST_F(RecalcCleanupWindowTest, CleanupRemovesTheMonthsTabsAndRecords) {
    AddMonth("平成１４年１１月", 2, 1, 1000);
    AddMonth("平成１４年１２月", 2, 2, 2000);
    AddMonth("平成１５年０１月", 1, 3, 3000);
    TReceiveDataForm& w = StartedWindow();
    // Tabs are personal, January, December and November in that order, so index 3 is November,
    // which has one record.
    w.TabControl1()->setCurrentIndex(3);  // 平成１４年１１月, about to go
    ASSERT_EQ(w.TotalPanel()->text(), QStringLiteral("1"));
    // 平成１４年１１月 (item 2) to 平成１４年１２月 (item 1).
    questions_.Then(std::optional<PeriodResult>(PeriodResult{2, 1})).Then(Answer::Yes);
    w.Action("N6")->trigger();
    EXPECT_EQ(LastMessage(),
              "平成１４年１１月～平成１４年１２月以前のデータが削除されます！\r"
              "削除してよろしいですか？");
    EXPECT_EQ(Tabs(),
              (QStringList{QStringLiteral("個人モード"), QStringLiteral("平成１５年０１月")}));
    // Only the personal and January tabs remain, and the current tab moves to January at index 1.
    EXPECT_EQ(w.TabControl1()->currentIndex(), 1);
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("3"));
    EXPECT_EQ(w.TotalMemo("売上")->text(), QStringLiteral("3000"));
    EXPECT_EQ(w.ModePanel()->text(), QStringLiteral("入力モード"));
    EXPECT_EQ(w.DBCtrlGrid1()->Panel(0)->Memo("DBMemo6")->text(),
              QStringLiteral("平成１５年０１月１０日"));
}

TEST_F(RecalcCleanupWindowTest, RefusedCleanupShowsWhyAndLeavesTheWindowAsItWas) {
    AddMonth("平成１４年１２月", 2, 2, 2000);
    AddMonth("平成１５年０１月", 1, 3, 3000);
    TReceiveDataForm& w = StartedWindow();
    {
        // Opens the totals database file directly and adds a trigger that aborts every DELETE on
        // RcivTotal with 'disk error'. The connection is closed before the window acts.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((Workspace::DataDir() / "RcivTotal.db").string().c_str(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE DELETE ON RcivTotal "
                               "BEGIN SELECT RAISE(ABORT, 'disk error'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Three answers: the period, Yes to the deletion question, and OK on the error message.
    questions_.Then(std::optional<PeriodResult>(PeriodResult{1, 0}))
        .Then(Answer::Yes)
        .Then(Answer::Ok);
    w.Action("N6")->trigger();
    ASSERT_EQ(questions_.AskedList().size(), 3u);
    // The third question asked is the error message, so the failure reached the user.
    EXPECT_EQ(std::any_cast<MessageRequest>(questions_.AskedList()[2].request).kind,
              MessageKind::Error);
    EXPECT_NE(LastMessage().find("disk error"), std::string::npos) << LastMessage();
    EXPECT_EQ(Tabs().size(), 3);
    EXPECT_EQ(w.TabControl1()->currentIndex(), 1);
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("3"));
    EXPECT_EQ(w.TotalMemo("売上")->text(), QStringLiteral("3000"));
    // BulkUpdate is back to 0 after the failed write.
    EXPECT_EQ(w.Core().State().BulkUpdate, 0);
    // The filter is dropped so that RecordCount counts every record: 2 + 3 = 5, none deleted.
    ledger_.SetFiltered(false);
    EXPECT_EQ(ledger_.RecordCount(), 5);
}

}  // namespace
}  // namespace ravelto::ui
