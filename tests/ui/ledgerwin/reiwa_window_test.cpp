// The ledger window across the change of era: months and dates from
// 2019-05-01 read in 令和 while the tables keep their 平成 bytes; a date typed
// in 令和 is stored in 平成; the menu entry turns it off and on, and is kept.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <filesystem>

#include "core/settings/reiwa_option.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

class ReiwaWindowTest : public testing::LedgerWindowTest {
  protected:
    ReiwaWindowTest() : LedgerWindowTest({2019, 6, 10}) {
        for (const char* label :
             {"平成３１年０３月", "平成３１年０４月", "平成３１年０５月", "平成３１年０６月"})
            totals_.AppendRecord({sj(label)});
        ledger_.AppendRecord({sj("平成３１年０６月０３日")});
    }
    ~ReiwaWindowTest() override { SetReiwaShown(true); }

    QStringList Tabs() {
        QStringList out;
        for (int i = 0; i < StartedWindow().TabControl1()->count(); ++i)
            out << StartedWindow().TabControl1()->tabText(i);
        return out;
    }
    QLineEdit* SalesDate() { return StartedWindow().DBCtrlGrid1()->Panel(0)->Memo("DBMemo6"); }
};

TEST_F(ReiwaWindowTest, TabsAndDatesReadInReiwaTheTablesKeepHeisei) {
    EXPECT_EQ(Tabs(), (QStringList{"個人モード", "令和０１年０６月", "令和０１年０５月",
                                   "平成３１年０４月", "平成３１年０３月"}));
    EXPECT_EQ(SalesDate()->text(), QStringLiteral("令和０１年０６月０３日"));
    EXPECT_TRUE(StartedWindow().findChild<QAction*>("Reiwa1")->isChecked());

    // Typed in 令和, stored in 平成; leaving the field untouched changes nothing.
    QLineEdit* edit = SalesDate();
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QInputMethodEvent typed;  // kanji come through the input method
    typed.setCommitString(QStringLiteral("令和1年6月4日"));
    QApplication::sendEvent(edit, &typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("売上日"))), "平成３１年０６月０４日");
    EXPECT_EQ(SalesDate()->text(), QStringLiteral("令和０１年０６月０４日"));

    // Off: everything in 平成, and so at the next start.
    StartedWindow().findChild<QAction*>("Reiwa1")->trigger();
    EXPECT_EQ(Tabs()[1], QStringLiteral("平成３１年０６月"));
    EXPECT_EQ(SalesDate()->text(), QStringLiteral("平成３１年０６月０４日"));
    EXPECT_FALSE(ReadReiwaOption(Workspace::StartDir()));
    StartedWindow().findChild<QAction*>("Reiwa1")->trigger();
    EXPECT_EQ(Tabs()[1], QStringLiteral("令和０１年０６月"));
    EXPECT_TRUE(ReadReiwaOption(Workspace::StartDir()));
}

// A carried record's title begins with the date it was carried from: it reads
// in 令和 beside the dates, and keeps its stored 平成 form when typed over.
TEST_F(ReiwaWindowTest, ACarriedTitleReadsInReiwaAndKeepsItsStoredForm) {
    ledger_.First();
    ledger_.Edit();
    ledger_.SetText(sj("タイトル"), sj("平成３１年０５月残　車検"));
    ledger_.Post();
    QLineEdit* title = StartedWindow().DBCtrlGrid1()->Panel(0)->Memo("DBMemo1");
    EXPECT_EQ(title->text(), QStringLiteral("令和０１年０５月残　車検"));

    title->setFocus(Qt::MouseFocusReason);
    title->end(false);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("済"));
    QApplication::sendEvent(title, &typed);
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("タイトル"))), "平成３１年０５月残　車検済");
    EXPECT_EQ(title->text(), QStringLiteral("令和０１年０５月残　車検済"));

    StartedWindow().findChild<QAction*>("Reiwa1")->trigger();
    EXPECT_EQ(title->text(), QStringLiteral("平成３１年０５月残　車検済"));
    StartedWindow().findChild<QAction*>("Reiwa1")->trigger();
}

}  // namespace
}  // namespace ravelto::ui
