// 元に戻す and 確定の取り消し from the ledger window's edit menu: a closing
// clicked on its button is taken back, and the window shows the month open
// again.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <optional>
#include <string>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"

namespace ravelto::ui {
namespace {

// Each test starts from one month, 平成１４年１２月, in the totals table and one sale of 12000 in the
// ledger, with the window reached through StartedWindow.
class SafetyMenuWindowTest : public testing::LedgerWindowTest {
  protected:
    SafetyMenuWindowTest() : LedgerWindowTest({2002, 12, 28}) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj("平成１４年１２月"));
        totals_.SetInt(sj("書込モード"), 1);
        totals_.Post();
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj("平成１４年１２月０５日"));
        ledger_.SetText(sj("氏名"), sj("山田"));
        for (const char* field : {"売上", "請求合計", "売掛残金", "残金合計"})
            ledger_.SetInt(sj(field), 12000);
        // 項番 is computed through SalesDateKey from the same date text and the fixture's clock, not
        // set by hand.
        ledger_.SetInt(sj("項番"), ledger::SalesDateKey(sj("平成１４年１２月０５日"), 0, clock_));
        ledger_.Post();
    }

    // Tab captions in display order: 個人モード first, then the months newest first.
    QStringList Tabs() {
        QStringList out;
        for (int i = 0; i < StartedWindow().TabControl1()->count(); ++i)
            out << StartedWindow().TabControl1()->tabText(i);
        return out;
    }

    QPushButton* Button1() {
        return StartedWindow().KakuteiPanel()->findChild<QPushButton*>(QStringLiteral("Button1"));
    }
};

TEST_F(SafetyMenuWindowTest, TheEditMenuTakesAClosingBack) {
    TReceiveDataForm& w = StartedWindow();
    ASSERT_NE(w.Action("Undo1"), nullptr);
    EXPECT_EQ(w.Action("Undo1")->text(), QStringLiteral("元に戻す"));
    EXPECT_EQ(w.Action("KakuteiUndo1")->text(), QStringLiteral("確定の取り消し"));

    // One Yes confirms the closing; the next month, 平成１５年０１月, then opens as a tab ahead of the
    // closed one.
    questions_.Then(Answer::Yes);
    QTest::mouseClick(Button1(), Qt::LeftButton);
    ASSERT_EQ(Tabs(), (QStringList{"個人モード", "平成１５年０１月", "平成１４年１２月"}));

    // Taking the closing back asks one Yes and then reports a message answered Ok.
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    w.Action("KakuteiUndo1")->trigger();
    EXPECT_EQ(Tabs(), (QStringList{"個人モード", "平成１４年１２月"}));
    EXPECT_EQ(w.TabControl1()->currentIndex(), 1);
    EXPECT_TRUE(Button1()->isVisible());
    EXPECT_EQ(w.Core().RecordCount(), 1);
    // rfind from position 0 checks only that the message begins with 台帳を.
    EXPECT_EQ(questions_.Messages().back().rfind("台帳を", 0), 0u);

    // The closing is back through 元に戻す: the snapshot the undo took.
    questions_.Then(std::optional<int>(0)).Then(Answer::Yes).Then(Answer::Ok);
    w.Action("Undo1")->trigger();
    EXPECT_EQ(Tabs(), (QStringList{"個人モード", "平成１５年０１月", "平成１４年１２月"}));
    EXPECT_EQ(w.TabControl1()->currentIndex(), 1);
    const auto& asked = questions_.AskedList();
    // The table question is third from last, asked before the Yes and the Ok; column 1 of each row
    // holds a snapshot's label, the newest snapshot first.
    const auto rows = std::any_cast<TableQuestionRequest>(asked.at(asked.size() - 3).request).rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(rows[0][1]), "元に戻すの前");
    EXPECT_EQ(Cp932ToUtf8(rows[1][1]), "確定の前");
}

}  // namespace
}  // namespace ravelto::ui
