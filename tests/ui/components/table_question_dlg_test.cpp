// TTableQuestionDlg through QtQuestions: the restore's question with both
// sides in columns, and the list of snapshots of 元に戻す, driven as a user
// drives them.

#include "ui/components/table_question_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>

#include "core/exchange/restore_comparison.h"
#include "core/text/cp932.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

// Returns the active modal window as the table dialog, or nullptr when none is up or it is another
// kind.
TTableQuestionDlg* Shown() {
    return qobject_cast<TTableQuestionDlg*>(QApplication::activeModalWidget());
}

// Reads the text of every column in one row; each cell must hold an item.
QStringList Row(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << grid->item(row, c)->text();
    return cells;
}

// The ledger holds 187 records over the 4 months from September to December. The file holds 107
// records over 2 months, November to December.
exchange::RestoreSides PeriodFile() {
    exchange::RestoreSides sides;
    sides.ledger = {187, 4, sj("平成１４年０９月"), sj("平成１４年１２月")};
    sides.ledger_date = "2002/12/20 10:15";
    sides.file.figures = {107, 2, sj("平成１４年１１月"), sj("平成１４年１２月")};
    sides.file_date = "2002/12/19 18:00";
    sides.file_name = sj("入金平成１４年１１月～平成１４年１２月");
    return sides;
}

// The restore question shows ledger and file side by side. Enter answers no, and a click on はい
// answers yes.
TEST(TableQuestionDlgUi, TheRestoreQuestionShowsBothSidesAndEnterSaysNo) {
    QtQuestions questions;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        TTableQuestionDlg* dialog = Shown();
        ASSERT_NE(dialog, nullptr);
        looked = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ﾘｽﾄｱの確認"));
        const QTableWidget* grid = dialog->Grid;
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("現在の台帳"));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("リストアするファイル"));
        EXPECT_EQ(grid->verticalHeaderItem(1)->text(), QStringLiteral("月"));
        EXPECT_EQ(Row(grid, 0), (QStringList{"187件", "107件"}));
        EXPECT_EQ(Row(grid, 1),
                  (QStringList{"平成14年09月～12月（4か月）", "平成14年11月～12月（2か月）"}));
        EXPECT_EQ(Row(grid, 3), (QStringList{"2002/12/20 10:15", "2002/12/19 18:00"}));
        EXPECT_TRUE(dialog->TextLabel->text().contains(
            QStringLiteral("現在の台帳（187件、平成14年09月～12月）はすべて置き換えられます。")));
        EXPECT_EQ(dialog->OKBtn->text(), QStringLiteral("はい(&Y)"));
        EXPECT_EQ(dialog->CancelBtn->text(), QStringLiteral("いいえ(&N)"));
        // A stray Enter does not replace the ledger.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // Returns false because Enter does not trigger はい.
    EXPECT_FALSE(questions.AskWithTable(exchange::RestoreQuestion(PeriodFile())));
    EXPECT_TRUE(looked);

    // The second call opens a new dialog, so a fresh callback is queued for it.
    QTimer::singleShot(0, [] { QTest::mouseClick(Shown()->OKBtn, Qt::LeftButton); });
    EXPECT_TRUE(questions.AskWithTable(exchange::RestoreQuestion(PeriodFile())));
}

// Lists three snapshots, newest first, with four columns each.
TableQuestionRequest SnapshotList() {
    TableQuestionRequest request;
    request.caption = sj("元に戻す");
    request.columns = {sj("日時"), sj("コマンド"), sj("件数"), sj("月")};
    request.rows = {
        {"2002/12/28 17:02:10", sj("確定の前"), sj("187件"), sj("平成14年09月～12月")},
        {"2002/12/20 09:00:00", sj("ﾘｽﾄｱの前"), sj("185件"), sj("平成14年09月～12月")},
        {"2002/12/01 08:30:00", sj("データ整理の前"), sj("240件"), sj("平成14年06月～12月")}};
    request.text = sj("選んだ控えの時点に台帳を戻します。");
    return request;
}

TEST(TableQuestionDlgUi, TheUndoWindowGivesTheSnapshotChosen) {
    QtQuestions questions;
    QTimer::singleShot(0, [] {
        TTableQuestionDlg* dialog = Shown();
        ASSERT_NE(dialog, nullptr);
        const QTableWidget* grid = dialog->Grid;
        EXPECT_EQ(grid->columnCount(), 4);
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(Row(grid, 1),
                  (QStringList{"2002/12/20 09:00:00", "ﾘｽﾄｱの前", "185件", "平成14年09月～12月"}));
        // The newest is chosen at first.
        EXPECT_EQ(dialog->Chosen(), 0);
        EXPECT_EQ(dialog->OKBtn->text(), QStringLiteral("元に戻す(&Y)"));
        // A double-click on a row chooses it.
        const QRect cell = grid->visualItemRect(grid->item(2, 1));
        // The click selects the third row's cell; the double-click then accepts with that row
        // chosen.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    // Row 2 is given as the chosen index.
    EXPECT_EQ(questions.ChooseRow(SnapshotList()), std::optional<int>(2));

    QTimer::singleShot(0, [] { QTest::mouseClick(Shown()->CancelBtn, Qt::LeftButton); });
    // Cancel gives no row.
    EXPECT_EQ(questions.ChooseRow(SnapshotList()), std::nullopt);
}

}  // namespace
}  // namespace ravelto::ui
