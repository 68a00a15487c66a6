/*
 * Builds the carry-over dialog: three radio buttons in one QButtonGroup, whose ids 0–2 match their
 * order, and an OK button that accepts. SetItemIndex checks a button by index and ItemIndex reads
 * the checked id back, so the checked button is the dialog's only result.
 */
#include "ui/accounting/settle_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/components/dialog_look.h"

namespace ravelto::ui {

TSettleDlg::TSettleDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SettleDlg"));
    setWindowTitle(QStringLiteral("確定時の設定"));
    FixedDialogLook(*this);

    RadioGroup1 = new QGroupBox(QStringLiteral("繰越方法"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // A QButtonGroup is exclusive by default, so checking one item unchecks the others.
    group_ = new QButtonGroup(this);
    auto* items = new QVBoxLayout(RadioGroup1);
    const char* captions[] = {"登録番号でまとめる", "名前でまとめる", "すべて別々にする"};
    for (int i = 0; i < 3; ++i) {
        items_[i] = new QRadioButton(QString::fromUtf8(captions[i]), RadioGroup1);
        items_[i]->setObjectName(QStringLiteral("Item%1").arg(i));
        // The id i ties checkedId to the order of the captions.
        group_->addButton(items_[i], i);
        items->addWidget(items_[i]);
    }

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepCaptionWhole(*this);
}

void TSettleDlg::SetItemIndex(int index) {
    // An index out of range is ignored. If no item has ever been checked, ItemIndex returns -1, as
    // checkedId does.
    if (index >= 0 && index < 3) items_[index]->setChecked(true);
}

int TSettleDlg::ItemIndex() const {
    return group_->checkedId();
}

}  // namespace ravelto::ui
