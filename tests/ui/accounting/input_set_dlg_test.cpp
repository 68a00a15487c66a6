// TInputSetDlg as the user meets it: what it shows, the date dialog behind
// the date box, the amount box's click, and what OK refuses.

#include "ui/accounting/input_set_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/text/cp932.h"
#include "ui/qtext.h"

namespace ravelto::ui {
namespace {

// The date is 2002-12-20 in full-width era form, with amount "0" and two payment kinds.
BatchPaymentRequest Request() {
    BatchPaymentRequest request;
    request.today = {2002, 12, 20};
    request.date_text = sj("平成１４年１２月２０日");
    request.amount_text = "0";
    request.kinds = {sj("口座振込み"), sj("持参")};
    return request;
}

// Closes the next message box once it is shown, keeping its text.
void CloseNextMessage(QString* text) {
    // The zero-delay timer fires inside the message box's own modal loop, so the box is the active
    // modal widget. Accepting it lets the OK click return.
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *text = box->text();
        box->accept();
    });
}

TEST(InputSetDlgUi, ShowsTodayAndZeroAndTheKinds) {
    TInputSetDlg dialog;
    dialog.SetValues(Request());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("一括入金"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("日付"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("金額"));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("入金種別"));
    EXPECT_EQ(dialog.DateEdit->text(), QStringLiteral("平成１４年１２月２０日"));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("0"));
    // The input method is off for the amount box.
    EXPECT_FALSE(dialog.Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    ASSERT_EQ(dialog.ComboBox1->count(), 2);
    EXPECT_EQ(dialog.ComboBox1->itemText(1), QStringLiteral("持参"));
    EXPECT_TRUE(dialog.ComboBox1->isEditable());
    EXPECT_TRUE(dialog.OKBtn->isDefault());

    // A click in the amount box empties a 0, not an amount.
    QTest::mouseClick(dialog.Edit1, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit1->text(), QString());
    dialog.Edit1->setText(QStringLiteral("1,000"));
    QTest::mouseClick(dialog.Edit1, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("1,000"));

    // The kind typed stays for the next payment.
    dialog.ComboBox1->setCurrentText(QStringLiteral("小切手"));
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const BatchPaymentResult values = dialog.Values();
    EXPECT_EQ(Cp932ToUtf8(values.amount_text), "1,000");
    EXPECT_EQ(Cp932ToUtf8(values.kind_text), "小切手");
    // After SetValues again, the typed kind is still current while the amount goes back to "0".
    dialog.SetValues(Request());
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("小切手"));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("0"));
}

TEST(InputSetDlgUi, DoubleClickingTheDatePicksFromTheDateDialogOnTheBoxsDate) {
    TInputSetDlg dialog;
    dialog.SetValues(Request());
    // 平成1年01月08日 is 1989-01-08, and the date dialog is asked for that date.
    dialog.DateEdit->setText(QStringLiteral("平成１年０１月０８日"));
    Date asked{};
    std::optional<std::string> answer = std::string(sj("平成14年12月05日"));
    // PickDate stands in for the date dialog; it records the date asked for and returns `answer`.
    dialog.PickDate = [&](const DatePickRequest& request) {
        asked = request.date;
        return answer;
    };
    dialog.show();
    QTest::mouseDClick(dialog.DateEdit, Qt::LeftButton);
    EXPECT_EQ(asked, (Date{1989, 1, 8}));
    // The answer has half-width digits, but the box shows them full-width.
    EXPECT_EQ(dialog.DateEdit->text(), QStringLiteral("平成１４年１２月０５日"));
    // Nothing picked: the box keeps its text.
    answer.reset();
    QTest::mouseDClick(dialog.DateEdit, Qt::LeftButton);
    EXPECT_EQ(dialog.DateEdit->text(), QStringLiteral("平成１４年１２月０５日"));
}

TEST(InputSetDlgUi, OkRefusesADateThatIsNoneAndAnAmountTooLarge) {
    TInputSetDlg dialog;
    dialog.SetValues(Request());
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("5000"));
    // Text that is no date gets the message, and the dialog stays open.
    dialog.DateEdit->setText(QStringLiteral("あした"));
    QString shown;
    CloseNextMessage(&shown);
    dialog.OKBtn->click();
    EXPECT_EQ(shown,
              QStringLiteral(
                  "　日付が正しくありません。\n平成１４年１２月２０日の形で入力してください。"));
    EXPECT_TRUE(dialog.isVisible());

    dialog.DateEdit->setText(QStringLiteral("平成１４年１２月２１日"));
    // The amount is too large, so this message is shown instead and the dialog stays open.
    dialog.Edit1->setText(QStringLiteral("3000000000"));
    CloseNextMessage(&shown);
    dialog.OKBtn->click();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("金額は")));
    EXPECT_TRUE(dialog.isVisible());

    dialog.Edit1->setText(QStringLiteral("5000"));
    // Once both the date and the amount are accepted, OK closes the dialog as Accepted.
    dialog.OKBtn->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace ravelto::ui
