// ﾘｽﾄｱ as the user meets it: TRestorePatDlg with its buttons clicked, the
// dialog keeping its lists through the program's questions, and Ctrl+R from
// the ledger window rebuilding the tabs.

#include "ui/exchange/restore_pat_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/exchange/ledger_backup.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/list_widgets.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

using testing::Items;
using testing::Select;

TEST(RestorePatDlgUi, TheButtonsMoveTheSelectedBlock) {
    TRestorePatDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("リストア選択"));
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("リストア順序"));
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK(&Y)"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // The left list starts with 28 column names and the right list starts empty.
    ASSERT_EQ(dialog.ListBox1->count(), 28);
    EXPECT_EQ(dialog.ListBox1->item(7)->text(), QStringLiteral("車種"));
    EXPECT_EQ(dialog.ListBox2->count(), 0);
    EXPECT_EQ(dialog.ListBox1->selectionMode(), QAbstractItemView::ExtendedSelection);

    // 氏名 and 売上日 clicked apart: the block between them goes, in order.
    Select(dialog.ListBox1, {4, 0});
    QTest::mouseClick(dialog.RightBtn, Qt::LeftButton);
    EXPECT_EQ(Items(dialog.ListBox2),
              (QStringList{"売上日", "入庫日", "出庫日", "ふりがな", "氏名"}));
    // Moved items leave the left list, so タイトル becomes its first entry.
    EXPECT_EQ(dialog.ListBox1->item(0)->text(), QStringLiteral("タイトル"));
    QTest::mouseClick(dialog.RightBtn, Qt::LeftButton);  // nothing selected
    EXPECT_EQ(dialog.ListBox2->count(), 5);

    // 氏名 up twice: the second click moves the row selected after the first.
    Select(dialog.ListBox2, {4});
    // 氏名 goes from row 4 to row 3 on the first click, then to row 2 on the second. The selection
    // stays on it after each move.
    QTest::mouseClick(dialog.UpBtn, Qt::LeftButton);
    QTest::mouseClick(dialog.UpBtn, Qt::LeftButton);
    EXPECT_EQ(Items(dialog.ListBox2),
              (QStringList{"売上日", "入庫日", "氏名", "出庫日", "ふりがな"}));
    EXPECT_TRUE(dialog.ListBox2->item(2)->isSelected());
    Select(dialog.ListBox2, {0});
    QTest::mouseClick(dialog.UpBtn, Qt::LeftButton);  // at the top already
    EXPECT_EQ(dialog.ListBox2->item(0)->text(), QStringLiteral("売上日"));
    // The block 売上日/入庫日 moves down one place as a whole, below 氏名, and the moved rows stay
    // selected.
    Select(dialog.ListBox2, {0, 1});
    QTest::mouseClick(dialog.DownBtn, Qt::LeftButton);
    EXPECT_EQ(Items(dialog.ListBox2),
              (QStringList{"氏名", "売上日", "入庫日", "出庫日", "ふりがな"}));
    EXPECT_TRUE(dialog.ListBox2->item(2)->isSelected());

    // ＜ puts the block at the end of the left list.
    Select(dialog.ListBox2, {3, 4});
    QTest::mouseClick(dialog.LeftBtn, Qt::LeftButton);
    EXPECT_EQ(Items(dialog.ListBox2), (QStringList{"氏名", "売上日", "入庫日"}));
    // The left list held 23 items after five were moved right, so the two returned names land at
    // positions 23 and 24.
    EXPECT_EQ(Items(dialog.ListBox1).mid(23), (QStringList{"出庫日", "ふりがな"}));
}

TEST(RestorePatDlgUi, TheListsAreKeptBetweenUsesAndOnlyOkConfirms) {
    // QtQuestions keeps a single TRestorePatDlg, which is what lets the lists carry over from one
    // pass to the next.
    QtQuestions questions;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "ｷｬﾝｾﾙ");
        // The queued call runs inside the modal loop started by AssignRestoreColumns. It acts on
        // the visible dialog and closes it with Cancel or OK.
        QTimer::singleShot(0, [&] {
            TRestorePatDlg* dialog = questions.RestorePatDlg();
            ASSERT_TRUE(dialog->isVisible());
            if (!ok) {
                Select(dialog->ListBox1, {4});
                QTest::mouseClick(dialog->RightBtn, Qt::LeftButton);
                QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
            } else {
                // What was moved before the cancel is still there.
                EXPECT_EQ(Items(dialog->ListBox2), QStringList{"氏名"});
                Select(dialog->ListBox1, {0});
                QTest::mouseClick(dialog->RightBtn, Qt::LeftButton);
                QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            }
        });
        // The dialog's current lists are read before the question and passed back in as the
        // starting lists.
        const exchange::RestoreColumnLists lists = questions.RestorePatDlg()->Lists();
        const RestoreColumnsResult result =
            questions.AssignRestoreColumns({lists.left, lists.right});
        EXPECT_EQ(result.ok, ok);
        if (ok)
            EXPECT_EQ(result.right, (std::vector<std::string>{sj("氏名"), sj("売上日")}));
        else
            EXPECT_EQ(result.right, std::vector<std::string>{sj("氏名")});
    }
}

class RestoreWindowTest : public testing::LedgerWindowTest {
  protected:
    RestoreWindowTest() : LedgerWindowTest({2002, 12, 5}) {}
};

TEST_F(RestoreWindowTest, CtrlRReplacesTheLedgerAndShowsItsMonths) {
    totals_.AppendRecord({sj("平成１４年１２月")});
    // The window's own ledger starts with one month and one record, 前の客, both of which the restore
    // must replace.
    ledger_.AppendRecord({sj("平成１４年１２月０１日"), "", "", "", sj("前の客")});
    // A backup of two months, written by the program itself.
    {
        // The backup is written from a separate database with two months and one record, into
        // bk.CSV in the start directory.
        store::Database other(Workspace::StartDir() / "other");
        store::Table& ledger = other.Open(ledger::ReceiveTable());
        store::Table& totals = other.Open(ledger::TotalsTable());
        totals.AppendRecord({sj("平成１４年１０月")});
        totals.AppendRecord({sj("平成１４年１１月")});
        ledger.AppendRecord({sj("平成１４年１１月０３日"), "", "", "", sj("山田")});
        exchange::WriteBackup(ledger, totals, Workspace::StartDir() / "bk.CSV", false, &other);
    }
    TReceiveDataForm& w = StartedWindow();
    QAction* restore = w.Action("Restore1");
    EXPECT_EQ(restore->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // Scripted in order: the file chosen (as bk.txt, while the file on disk is bk.CSV), Yes to the
    // confirmation, then Ok to the closing message.
    questions_.Then(std::optional<std::filesystem::path>(Workspace::StartDir() / "bk.txt"))
        .Then(Answer::Yes)
        .Then(Answer::Ok);
    restore->trigger();

    EXPECT_EQ(questions_.Messages(),
              std::vector<std::string>{"リストアしました（台帳 1 件、月の集計 2 件）。"});
    QStringList tabs;
    for (int i = 0; i < w.TabControl1()->count(); ++i)
        tabs << w.TabControl1()->tabText(i);
    // The tabs are rebuilt from the restored months, newest first, after 個人モード.
    EXPECT_EQ(tabs, (QStringList{"個人モード", "平成１４年１１月", "平成１４年１０月"}));
    // The ledger now holds only the restored record 山田, and 前の客 is gone.
    EXPECT_EQ(ledger_.RecordCount(), 1);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("氏名"))), "山田");
}

}  // namespace
}  // namespace ravelto::ui
