#include "ui/exchange/restore_pat_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ledger/list_moves.h"
#include "ui/components/dialog_look.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(130, 300);
    return list;
}

}  // namespace

TRestorePatDlg::TRestorePatDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RestorePatDlg"));
    setWindowTitle(QStringLiteral("リストア選択"));
    FixedDialogLook(*this);

    GroupBox1 = new QGroupBox(QStringLiteral("リストア順序"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ListBox1 = MakeList(GroupBox1, "ListBox1");
    ListBox2 = MakeList(GroupBox1, "ListBox2");
    RightBtn = new QPushButton(QStringLiteral("＞"), GroupBox1);
    RightBtn->setObjectName(QStringLiteral("RightBtn"));
    LeftBtn = new QPushButton(QStringLiteral("＜"), GroupBox1);
    LeftBtn->setObjectName(QStringLiteral("LeftBtn"));
    UpBtn = new QPushButton(GroupBox1);
    UpBtn->setObjectName(QStringLiteral("UpBtn"));
    UpBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    UpBtn->setToolTip(QStringLiteral("上へ"));
    DownBtn = new QPushButton(GroupBox1);
    DownBtn->setObjectName(QStringLiteral("DownBtn"));
    DownBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    DownBtn->setToolTip(QStringLiteral("下へ"));
    for (QPushButton* b : {RightBtn, LeftBtn, UpBtn, DownBtn}) {
        b->setFixedWidth(36);
        b->setAutoDefault(false);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("リストアしない項目"), GroupBox1));
    left->addWidget(ListBox1);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(RightBtn);
    moves->addWidget(LeftBtn);
    moves->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("リストアする項目"), GroupBox1));
    right->addWidget(ListBox2);
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(UpBtn);
    order->addWidget(DownBtn);
    order->addStretch();
    auto* lists = new QHBoxLayout(GroupBox1);
    lists->addLayout(left);
    lists->addLayout(moves);
    lists->addLayout(right);
    lists->addLayout(order);

    QHBoxLayout* buttons = OkCancelRow(*this, OKBtn, CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(RightBtn, &QPushButton::clicked, this, &TRestorePatDlg::RightBtnClick);
    connect(LeftBtn, &QPushButton::clicked, this, &TRestorePatDlg::LeftBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, &TRestorePatDlg::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TRestorePatDlg::DownBtnClick);

    SetLists(exchange::InitialRestoreColumns());
}

void TRestorePatDlg::SetLists(const exchange::RestoreColumnLists& lists) {
    lists_ = lists;
    Show();
}

void TRestorePatDlg::Show() {
    const std::pair<QListWidget*, const std::vector<std::string>*> shown[] = {
        {ListBox1, &lists_.left}, {ListBox2, &lists_.right}};
    for (const auto& [widget, names] : shown) {
        widget->clear();
        for (const std::string& name : *names)
            widget->addItem(ToQ(name));
    }
}

std::vector<int> TRestorePatDlg::Selected(const QListWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

void TRestorePatDlg::RightBtnClick() {
    MoveSelectedItems(lists_.left, Selected(ListBox1), lists_.right);
    Show();
}

void TRestorePatDlg::LeftBtnClick() {
    MoveSelectedItems(lists_.right, Selected(ListBox2), lists_.left);
    Show();
}

void TRestorePatDlg::UpBtnClick() {
    const std::vector<int> selected = Selected(ListBox2);
    const int row = MoveItemsUp(lists_.right, selected);
    if (row < 0) return;
    Show();
    ListBox2->item(row)->setSelected(true);
    ListBox2->setCurrentRow(row, QItemSelectionModel::Current);
}

void TRestorePatDlg::DownBtnClick() {
    const std::vector<int> selected = Selected(ListBox2);
    const int row = MoveItemsDown(lists_.right, selected);
    if (row < 0) return;
    Show();
    ListBox2->item(row)->setSelected(true);
    ListBox2->setCurrentRow(row, QItemSelectionModel::Current);
}

}  // namespace ravelto::ui
