// 確定 and 確定設定 from the ledger window: the button and the menu entry
// clicked, what the window shows after a closing, and a refused write that
// leaves it as it was.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

class MonthClosingWindowTest : public testing::LedgerWindowTest {
  protected:
    // One open December with mode 1, holding 山田 who owes 12000 and 鈴木 who owes nothing.
    MonthClosingWindowTest() : LedgerWindowTest({2002, 12, 28}) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj("平成１４年１２月"));
        totals_.SetInt(sj("書込モード"), 1);
        totals_.Post();
        Add("平成１４年１２月０５日", "山田", 12000);
        Add("平成１４年１２月０６日", "鈴木", 0);
    }

    // Sale, invoice total and both balance fields all take `owed`, so a record added with 0 has
    // nothing left to carry. 項番 is built from the date with SalesDateKey.
    void Add(const char* date, const char* name, int owed) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(date));
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetText(sj("登録番号"), sj("品川1"));
        for (const char* field : {"売上", "請求合計", "売掛残金", "残金合計"})
            ledger_.SetInt(sj(field), owed);
        ledger_.SetInt(sj("項番"), ledger::SalesDateKey(sj(date), 0, clock_));
        ledger_.Post();
    }

    QStringList Tabs() {
        QStringList out;
        for (int i = 0; i < StartedWindow().TabControl1()->count(); ++i)
            out << StartedWindow().TabControl1()->tabText(i);
        return out;
    }

    // Looked up by object name inside KakuteiPanel on each call.
    QPushButton* Button1() {
        return StartedWindow().KakuteiPanel()->findChild<QPushButton*>(QStringLiteral("Button1"));
    }
};

TEST_F(MonthClosingWindowTest, ClosingShowsTheNextMonthWithTheCarriedBalance) {
    TReceiveDataForm& w = StartedWindow();
    w.ComboBox2()->setCurrentIndex(1);  // 残金のみ
    // With 残金のみ only 山田, who still owes, is counted: 1.
    ASSERT_EQ(w.TotalPanel()->text(), QStringLiteral("1"));
    ASSERT_TRUE(Button1()->isVisible());
    // Yes answers the confirmation, and Ok answers whatever message follows.
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    QTest::mouseClick(Button1(), Qt::LeftButton);
    ASSERT_GE(questions_.AskedList().size(), 1u);
    const auto first = std::any_cast<MessageRequest>(questions_.AskedList()[0].request);
    EXPECT_EQ(Cp932ToUtf8(first.text), "確定しても宜しいですか？");
    EXPECT_EQ(first.kind, MessageKind::Warning);
    EXPECT_EQ(first.buttons, MessageButtons::YesNo);

    // The closing adds 平成１５年０１月 ahead of December and shows it, with the filter reset to 全て.
    EXPECT_EQ(Tabs(), (QStringList{QStringLiteral("個人モード"), QStringLiteral("平成１５年０１月"),
                                   QStringLiteral("平成１４年１２月")}));
    EXPECT_EQ(w.TabControl1()->currentIndex(), 1);
    EXPECT_EQ(w.ComboBox2()->currentText(), QStringLiteral("全て"));
    // Under 全て January still counts one record: only 山田's 12000 was carried, and 鈴木 at 0 was not.
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("1"));
    RecordPanel* carried = w.DBCtrlGrid1()->Panel(0);
    EXPECT_EQ(carried->Memo("DBMemo6")->text(), QStringLiteral("平成１５年０１月"));
    // The carried 12000 appears in both balance memos of the panel and in the month's 先月残合計 and
    // 残金合計.
    EXPECT_EQ(carried->Memo("DBMemo11")->text(), QStringLiteral("12000"));
    EXPECT_EQ(carried->Memo("DBMemo24")->text(), QStringLiteral("12000"));
    EXPECT_EQ(w.ModePanel()->text(), QStringLiteral("引用モード"));
    EXPECT_EQ(w.TotalMemo("先月残合計")->text(), QStringLiteral("12000"));
    EXPECT_EQ(w.TotalMemo("残金合計")->text(), QStringLiteral("12000"));
    EXPECT_TRUE(w.KakuteiPanel()->isVisible());

    // December is closed now: looked at only, no 確定.
    w.TabControl1()->setCurrentIndex(2);
    EXPECT_EQ(w.ModePanel()->text(), QStringLiteral("閲覧モード"));
    EXPECT_FALSE(w.KakuteiPanel()->isVisible());
}

TEST_F(MonthClosingWindowTest, ARefusedClosingShowsWhyAndLeavesTheWindowAsItWas) {
    TReceiveDataForm& w = StartedWindow();
    {
        // A trigger written straight into receive.DB aborts every insert into receive, so the
        // closing fails when it writes records. The handle is closed before the click.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((Workspace::DataDir() / "receive.DB").string().c_str(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON receive "
                               "BEGIN SELECT RAISE(ABORT, 'disk error'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const QString shown_total = w.TotalMemo("残金合計")->text();
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    QTest::mouseClick(Button1(), Qt::LeftButton);
    // Two questions are asked: the confirmation, then an error.
    ASSERT_EQ(questions_.AskedList().size(), 2u);
    EXPECT_EQ(std::any_cast<MessageRequest>(questions_.AskedList()[1].request).kind,
              MessageKind::Error);
    // Nothing of the failed closing shows. There is no new tab, both December records are counted,
    // the total is unchanged, the mode is still 入力モード, and the counters are back at 0.
    EXPECT_EQ(Tabs(),
              (QStringList{QStringLiteral("個人モード"), QStringLiteral("平成１４年１２月")}));
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.TotalMemo("残金合計")->text(), shown_total);
    EXPECT_EQ(w.ModePanel()->text(), QStringLiteral("入力モード"));
    EXPECT_TRUE(w.KakuteiPanel()->isVisible());
    EXPECT_EQ(w.Core().State().BulkUpdate, 0);
    EXPECT_EQ(w.Core().State().HoldTotals, 0);
    // Unfiltered, the totals table still holds only December with 書込モード 1, so the month was not
    // closed on disk.
    totals_.SetFiltered(false);
    EXPECT_EQ(totals_.RecordCount(), 1);
    EXPECT_EQ(totals_.Int(sj("書込モード")), 1);
}

TEST_F(MonthClosingWindowTest, CtrlSOpensTheCarryOverDialogAndKeepsTheChoice) {
    TReceiveDataForm& w = StartedWindow();
    // Ctrl+S asks the carry-over question. Method 2, the answer given, is kept in the window
    // state.
    questions_.Then(CarryOverResult{2});
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_EQ(questions_.AskedList()[0].kind, "carry-over");
    EXPECT_EQ(w.Core().State().CarryOverMethod, 2);
    EXPECT_EQ(w.Action("Kakutei1")->text(), QStringLiteral("確定設定"));
}

}  // namespace
}  // namespace ravelto::ui
