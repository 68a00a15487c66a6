/*
 * A fixed-size password prompt with one masked field and a default OK button. Prepare sets the
 * caption, chooses the prompt by whether that caption is the confirmation caption, then empties
 * and focuses the field. accept closes the dialog only when CheckShiftJis accepts the field's
 * text.
 */
#include "ui/components/pass_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ledgerwin/settings_dialogs.h"
#include "ui/components/user_set_form.h"

namespace ravelto::ui {

TPassDlg::TPassDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PassDlg"));
    setWindowTitle(QString::fromUtf8(dialog_text::kPassCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(QString::fromUtf8(dialog_text::kPassPrompt), this);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setEchoMode(QLineEdit::Password);
    MaskEdit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    // With the input method off and these hints, keys go straight into the field, with no
    // composition or prediction showing what is typed.
    MaskEdit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    MaskEdit1->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhPreferLatin |
                                   Qt::ImhNoPredictiveText);
    MaskEdit1->setMinimumWidth(200);
    // The buddy ties the label to the field, so a mnemonic in the label's text moves focus to the
    // field.
    Label1->setBuddy(MaskEdit1);

    OKBtn = new QPushButton(QString::fromUtf8(dialog_text::kOk), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TPassDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addWidget(MaskEdit1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPassDlg::Prepare(const QString& caption) {
    setWindowTitle(caption);
    // An exact match; any other caption gets the ordinary prompt.
    const bool confirming = caption == QString::fromUtf8(dialog_text::kPassConfirmCaption);
    Label1->setText(
        QString::fromUtf8(confirming ? dialog_text::kPassConfirmPrompt : dialog_text::kPassPrompt));
    // Emptied on each Prepare so an earlier entry is never carried into the next prompt.
    MaskEdit1->clear();
    MaskEdit1->setFocus();
}

QString TPassDlg::Text() const {
    // The text as typed, with no conversion here; accept has already checked it.
    return MaskEdit1->text();
}

void TPassDlg::accept() {
    // When the check fails, the dialog stays open so the entry can be changed.
    if (!CheckShiftJis(this, {MaskEdit1})) return;
    QDialog::accept();
}

}  // namespace ravelto::ui
