// TMSetDlg as the user meets it: the two month lists kept in order, typed
// text that is no month, and MSetLabel after OK or another close.

#include "ui/components/m_set_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/text/cp932.h"

namespace ravelto::ui {
namespace {

TEST(MSetDlgUi, TheListsStayInOrderAndTextThatIsNoMonthChoosesNothing) {
    TMSetDlg dialog;
    PeriodRequest request;
    request.items = {sj("平成１４年１２月"), sj("平成１４年１１月"), sj("平成１４年１０月")};
    request.from = 2;
    request.to = 0;
    dialog.SetItems(request);
    dialog.MSetLabel->setText(QStringLiteral("OK"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("期間設定"));
    EXPECT_EQ(dialog.Panel1->text(), QStringLiteral(" 期間を指定してください"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("から"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("迄"));
    EXPECT_TRUE(dialog.MSetLabel->isHidden());
    EXPECT_EQ(dialog.MSetLabel->text(), QString());  // emptied on show
    EXPECT_EQ(dialog.FromComboBox->currentText(), QStringLiteral("平成１４年１０月"));
    EXPECT_EQ(dialog.ToComboBox->currentText(), QStringLiteral("平成１４年１２月"));

    // "to" older than "from": it follows "from"; "from" newer than "to": it follows "to".
    dialog.FromComboBox->setCurrentIndex(1);
    dialog.ToComboBox->setCurrentIndex(2);
    EXPECT_EQ(dialog.ToComboBox->currentIndex(), 1);
    dialog.ToComboBox->setCurrentIndex(2);
    EXPECT_EQ(dialog.ToComboBox->currentIndex(), 1);
    dialog.ToComboBox->setCurrentIndex(0);
    dialog.FromComboBox->setCurrentIndex(0);
    EXPECT_EQ(dialog.FromComboBox->currentIndex(), 0);
    dialog.ToComboBox->setCurrentIndex(1);
    EXPECT_EQ(dialog.ToComboBox->currentIndex(), 0);
    dialog.FromComboBox->setCurrentIndex(2);
    EXPECT_EQ(dialog.Selection().from, 2);
    EXPECT_EQ(dialog.Selection().to, 0);

    // Typed text that is none of the months.
    dialog.FromComboBox->setEditText(QStringLiteral("平成１４年"));
    EXPECT_EQ(dialog.Selection().from, -1);
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.MSetLabel->text(), QStringLiteral("OK"));

    // Closed without OK: the label stays empty.
    dialog.show();
    EXPECT_EQ(dialog.MSetLabel->text(), QString());
    dialog.reject();
    EXPECT_EQ(dialog.MSetLabel->text(), QString());
}

// Enter in either list is OK, as in every dialog with a default button.
TEST(MSetDlgUi, EnterInAListIsOk) {
    TMSetDlg dialog;
    PeriodRequest request;
    request.items = {sj("平成１４年１２月"), sj("平成１４年１１月")};
    request.from = 1;
    request.to = 0;
    for (QComboBox* box : {dialog.FromComboBox, dialog.ToComboBox}) {
        dialog.SetItems(request);
        dialog.show();
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << box->objectName().toStdString();
        EXPECT_EQ(dialog.MSetLabel->text(), QStringLiteral("OK"));
        dialog.setResult(QDialog::Rejected);
    }
}

}  // namespace
}  // namespace ravelto::ui
