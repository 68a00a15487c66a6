/*
 * Edits company information in a dialog: seven labelled lines and a registration number. SetValues
 * fills the fields and keeps the values it was given. Values reads the fields back, handing each
 * one, together with its kept value, to FromQKeeping. accept keeps the dialog open while any field
 * holds a line break or text that FromQ rejects. The layout is fixed at the size of its contents.
 */
#include "ui/components/user_set_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ledger/questions.h"
#include "core/ledgerwin/settings_dialogs.h"
#include "core/text/cp932.h"
#include "ui/qtext.h"

namespace ravelto::ui {

// Edits are checked in order and the check stops at the first bad one, so one warning shows and
// focus lands on that field. An empty list returns true.
bool CheckShiftJis(QWidget* parent, const QList<QLineEdit*>& edits) {
    for (QLineEdit* edit : edits) {
        // Pasted text keeps its line breaks; a settings line cannot hold them.
        if (edit->text().contains(QLatin1Char('\n')) || edit->text().contains(QLatin1Char('\r'))) {
            QMessageBox::warning(parent, parent->windowTitle(),
                                 QStringLiteral("改行は入力できません。1 行で入力してください。"));
            edit->setFocus();
            return false;
        }
        try {
            // The converted text is thrown away; all that matters here is whether FromQ throws
            // TextError.
            FromQ(edit->text());
        } catch (const TextError& error) {
            QMessageBox::warning(parent, parent->windowTitle(), QString::fromUtf8(error.what()));
            edit->setFocus();
            return false;
        }
    }
    return true;
}

TUserSetForm::TUserSetForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UserSetForm"));
    setWindowTitle(QString::fromUtf8(dialog_text::kUserSetCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBox1 = new QGroupBox(this);
    ScrollBox1 = new QScrollArea(GroupBox1);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    // Pointers to the seven members let one loop create the edits and store each in its named
    // field, Edit1 to Edit7, in grid rows 0 to 6.
    std::array<QLineEdit**, 7> slots_ = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
    for (int i = 0; i < 7; ++i) {
        Labels[static_cast<size_t>(i)] =
            new QLabel(ToQ(CompanyInfo::Labels()[static_cast<size_t>(i)]), inner);
        auto* edit = new QLineEdit(inner);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // The first line gets a wider field (320 pixels) than the other six (260).
        edit->setMinimumWidth(i == 0 ? 320 : 260);
        *slots_[static_cast<size_t>(i)] = edit;
        grid->addWidget(Labels[static_cast<size_t>(i)], i, 0);
        grid->addWidget(edit, i, 1);
    }
    RegistrationLabel = new QLabel(QStringLiteral("登録番号　："), inner);
    RegistrationLabel->setToolTip(QStringLiteral("適格請求書発行事業者登録番号"));
    RegistrationEdit = new QLineEdit(inner);
    RegistrationEdit->setObjectName(QStringLiteral("RegistrationEdit"));
    RegistrationEdit->setPlaceholderText(
        QStringLiteral("T＋13桁の数字（適格請求書発行事業者登録番号）"));
    RegistrationEdit->setMinimumWidth(260);
    // The registration row goes in grid row 7, just after the seven rows filled by the loop.
    grid->addWidget(RegistrationLabel, 7, 0);
    grid->addWidget(RegistrationEdit, 7, 1);
    ScrollBox1->setWidget(inner);
    auto* group_layout = new QVBoxLayout(GroupBox1);
    group_layout->setContentsMargins(8, 8, 8, 8);
    group_layout->addWidget(ScrollBox1);

    OKBtn = new QPushButton(QString::fromUtf8(dialog_text::kOk), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QString::fromUtf8(dialog_text::kCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TUserSetForm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TUserSetForm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // The inner widget's size hint is taken after adjustSize, plus 4 pixels each way, so the
    // scroll area starts large enough to show every row without scrolling.
    inner->adjustSize();
    ScrollBox1->setMinimumSize(inner->sizeHint() + QSize(4, 4));
    // A fixed dialog border: the size it is laid out at.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TUserSetForm::SetValues(const CompanyInfo& values) {
    shown_ = values;
    auto edits = Edits();
    // Lines is indexed by the same positions as the seven edits, so it must hold at least seven
    // entries.
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(ToQ(values.Lines[i]));
    RegistrationEdit->setText(ToQ(values.RegistrationNumber));
}

CompanyInfo TUserSetForm::Values() const {
    CompanyInfo values;
    auto edits = Edits();
    for (size_t i = 0; i < edits.size(); ++i)
        values.Lines[i] = FromQKeeping(edits[i]->text(), shown_.Lines[i]);
    values.RegistrationNumber = FromQKeeping(RegistrationEdit->text(), shown_.RegistrationNumber);
    return values;
}

void TUserSetForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // What the user types at once goes to the first field, 自住所.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TUserSetForm::accept() {
    auto edits = Edits();
    QList<QLineEdit*> all(edits.begin(), edits.end());
    all.append(RegistrationEdit);
    // On refusal the dialog stays open with the faulty field focused; only input that passed every
    // check reaches QDialog::accept.
    if (!CheckShiftJis(this, all)) return;
    QDialog::accept();
}

}  // namespace ravelto::ui
