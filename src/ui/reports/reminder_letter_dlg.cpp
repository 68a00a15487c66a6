/*
 * Shows a ReminderLetter's text, bank account, deadline days, overdue months and minimum amount in
 * editable widgets, and keeps a copy of the letter in result_. The reset button swaps only the
 * text for ReminderLetter::StandardText(); the other fields stay as edited. On OK, accept() builds
 * a new letter from the widgets. If converting the text or the account throws, a warning is shown
 * and the dialog stays open with result_ unchanged; otherwise result_ is replaced and the dialog
 * closes as accepted, so Result() is read after exec().
 */
#include "ui/reports/reminder_letter_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/text/cp932.h"
#include "ui/qtext.h"

namespace ravelto::ui {

ReminderLetterDlg::ReminderLetterDlg(const ReminderLetter& letter, QWidget* parent)
    : QDialog(parent), result_(letter) {
    setObjectName(QStringLiteral("ReminderLetterDlg"));
    setWindowTitle(QStringLiteral("督促状の文面"));
    auto* form = new QFormLayout;
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("LetterText"));
    // The letter holds one string per line; they are joined with '\n' for editing and split on
    // '\n' again in accept().
    QStringList lines;
    for (const std::string& l : letter.text)
        lines << ToQ(l);
    text_->setPlainText(lines.join(QLatin1Char('\n')));
    account_ = new QLineEdit(ToQ(letter.bank_account), this);
    account_->setObjectName(QStringLiteral("AccountEdit"));
    account_->setPlaceholderText(
        QStringLiteral("例: ○○銀行 △△支店 普通 1234567 ラヴエルトジドウシヤ"));
    days_ = new QSpinBox(this);
    days_->setRange(1, 365);
    days_->setValue(letter.deadline_days);
    days_->setSuffix(QStringLiteral(" 日後"));
    months_ = new QSpinBox(this);
    months_->setRange(1, 3);
    months_->setValue(letter.overdue_months);
    months_->setSuffix(QStringLiteral(" か月以上前"));
    minimum_ = new QSpinBox(this);
    minimum_->setRange(0, 99999999);
    minimum_->setGroupSeparatorShown(true);
    // Capped at the box's maximum, so a stored minimum above 99,999,999 comes back as 99,999,999
    // once OK is pressed.
    minimum_->setValue(std::min(letter.minimum, 99999999));
    minimum_->setSuffix(QStringLiteral(" 円以上"));
    form->addRow(QStringLiteral("文面"), text_);
    form->addRow(QStringLiteral("お振込先"), account_);
    form->addRow(QStringLiteral("お支払期限"), days_);
    form->addRow(QStringLiteral("対象の残高"), months_);
    form->addRow(QStringLiteral("対象の金額"), minimum_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* standard =
        buttons->addButton(QStringLiteral("標準の文面に戻す"), QDialogButtonBox::ResetRole);
    connect(standard, &QPushButton::clicked, this, [this] {
        QStringList l;
        for (const std::string& s : ReminderLetter::StandardText())
            l << ToQ(s);
        text_->setPlainText(l.join(QLatin1Char('\n')));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ReminderLetterDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(640, 420);
}

void ReminderLetterDlg::accept() {
    // Works on a copy: if a conversion throws halfway, result_ still holds the settings from
    // before OK.
    ReminderLetter edited = result_;
    // FromQ can throw on a line or account it cannot convert; the message is shown and the dialog
    // stays open for the user to correct the text.
    try {
        edited.text.clear();
        for (const QString& line : text_->toPlainText().split(QLatin1Char('\n')))
            edited.text.push_back(FromQ(line));
        edited.bank_account = FromQ(account_->text());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // Spin box values cannot fail to convert, so they are copied only after both text conversions
    // have succeeded.
    edited.deadline_days = days_->value();
    edited.overdue_months = months_->value();
    edited.minimum = minimum_->value();
    result_ = edited;
    QDialog::accept();
}

}  // namespace ravelto::ui
