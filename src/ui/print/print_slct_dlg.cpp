/*
 * Builds the 印刷順序変更 dialog over a print::PrintOrder that it borrows and does not own. The list
 * widget only mirrors order_.ListNames(): each move goes to order_ first, and then the list is
 * refilled from it. Showing the dialog makes order_ reread its state before the list is drawn. OK
 * asks order_ to write; only when that does not throw is the dialog accepted, otherwise the error
 * goes to Questions and the dialog stays up.
 */
#include "ui/print/print_slct_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/ledger/questions.h"
#include "core/print/print_order.h"
#include "ui/components/dialog_look.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TPrintSlctDlg::TPrintSlctDlg(print::PrintOrder& order, Questions& questions, QWidget* parent)
    : QDialog(parent), order_(order), questions_(questions) {
    setObjectName(QStringLiteral("PrintSlctDlg"));
    setWindowTitle(QStringLiteral("印刷順序変更"));
    FixedDialogLook(*this);

    GroupBox1 = new QGroupBox(QStringLiteral("出力順序"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setMinimumSize(220, 240);
    SpeedButton3 = new QToolButton(GroupBox1);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    SpeedButton3->setToolTip(QStringLiteral("上へ"));
    SpeedButton4 = new QToolButton(GroupBox1);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SpeedButton4->setToolTip(QStringLiteral("下へ"));
    connect(SpeedButton3, &QToolButton::clicked, this, &TPrintSlctDlg::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TPrintSlctDlg::SpeedButton4Click);

    OKBtn = new QPushButton(QStringLiteral("OK(&Y)"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TPrintSlctDlg::OKBtnClick);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(SpeedButton3);
    moves->addWidget(SpeedButton4);
    moves->addStretch();
    auto* group = new QHBoxLayout(GroupBox1);
    group->addWidget(ListBox1, 1);
    group->addLayout(moves);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
}

// Rebuilds the list from order_ instead of moving widget items, so the two cannot drift apart. A
// row out of range, such as -1 or one past the end after a shorter reread, leaves no row selected.
void TPrintSlctDlg::Fill(int selected) {
    ListBox1->clear();
    for (const std::string& name : order_.ListNames())
        ListBox1->addItem(ToQ(name));
    if (selected >= 0 && selected < ListBox1->count()) ListBox1->setCurrentRow(selected);
}

void TPrintSlctDlg::FormShow() {
    order_.FormShow();
    Fill(-1);
}

// Every show, not only the first, rereads the order before Qt paints, so a dialog reused after an
// earlier close shows what order_ holds now.
void TPrintSlctDlg::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// The current row, -1 when nothing is selected, goes to MoveUp. The list is redrawn only for a
// non-negative result, which becomes the selected row, so the moved entry stays selected for
// repeated clicks.
void TPrintSlctDlg::SpeedButton3Click() {
    const int row = order_.MoveUp(ListBox1->currentRow());
    if (row >= 0) Fill(row);
}

void TPrintSlctDlg::SpeedButton4Click() {
    const int row = order_.MoveDown(ListBox1->currentRow());
    if (row >= 0) Fill(row);
}

// accept() is reached only when writing does not throw; a std::exception is shown through
// Questions and the dialog stays open with the order as moved.
void TPrintSlctDlg::OKBtnClick() {
    try {
        order_.OKBtnClick();
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return;
    }
    accept();
}

}  // namespace ravelto::ui
