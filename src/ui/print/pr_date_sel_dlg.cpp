/*
 * Builds and runs the month-range dialog of the list print: a label and a combo box above OK and
 * cancel buttons. SetItems fills the combo from CP932 labels and selects an entry, and Selected
 * reads the index back after exec. showEvent makes sure an entry is chosen whenever the list is
 * not empty.
 */
#include "ui/print/pr_date_sel_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_look.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TPrDateSelDlg::TPrDateSelDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrDateSelDlg"));
    setWindowTitle(QStringLiteral("印刷範囲指定"));
    FixedDialogLook(*this);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(150);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    OKBtn = new QPushButton(QStringLiteral("OK(&Y)"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* range = new QHBoxLayout;
    range->addWidget(Label1);
    range->addWidget(ComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(range);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at the size its layout asks for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepCaptionWhole(*this);
}

void TPrDateSelDlg::SetItems(const std::vector<std::string>& items, const std::string& label,
                             int selected) {
    ComboBox1->clear();
    for (const std::string& item : items)
        ComboBox1->addItem(ToQ(item));
    // An index outside the list, such as 5 with three items, or -1, leaves no entry selected
    // rather than being clamped; showEvent later picks the first.
    ComboBox1->setCurrentIndex(selected >= 0 && selected < ComboBox1->count() ? selected : -1);
    Label1->setText(ToQ(label));
}

int TPrDateSelDlg::Selected() const {
    // -1 when the list is empty or nothing is selected.
    return ComboBox1->currentIndex();
}

void TPrDateSelDlg::showEvent(QShowEvent* event) {
    if (ComboBox1->currentIndex() < 0 && ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
    QDialog::showEvent(event);
}

}  // namespace ravelto::ui
