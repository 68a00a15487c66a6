/*
 * A group box of two multi-selection lists with move buttons, acting on two string vectors the
 * owning dialog passes to SetNames. Each button handler changes the vectors through the shared
 * move functions. Show then rebuilds both lists from the vectors, so the list widgets only mirror
 * them. The up and down handlers select a row again after the rebuild, because clearing the lists
 * drops the selection.
 */
#include "ui/components/list_pair.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ledger/list_moves.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

QListWidget* MakeList(QWidget* parent, const char* name, int height) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Extended selection allows shift and ctrl ranges, so a block of names can be moved in one
    // click.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(130, height);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(36);
    // With auto-default off, a focused button never becomes the default and so never takes Enter
    // from the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

QVBoxLayout* Column(std::initializer_list<QWidget*> widgets, bool centred) {
    auto* column = new QVBoxLayout;
    // Stretches above and below keep the button pairs vertically centred beside the lists; label
    // columns stay packed at the top.
    if (centred) column->addStretch();
    for (QWidget* w : widgets)
        column->addWidget(w);
    if (centred) column->addStretch();
    return column;
}

}  // namespace

ListPair::ListPair(const QString& title, const Names& names, QWidget* parent)
    : QGroupBox(title, parent) {
    LeftList = MakeList(this, "ListBox1", names.list_height);
    RightList = MakeList(this, "ListBox2", names.list_height);
    RightButton = MakeButton(this, names.right_button);
    RightButton->setText(QStringLiteral("＞"));
    LeftButton = MakeButton(this, names.left_button);
    LeftButton->setText(QStringLiteral("＜"));
    UpButton = MakeButton(this, names.up_button);
    UpButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    UpButton->setToolTip(QStringLiteral("上へ"));
    DownButton = MakeButton(this, names.down_button);
    DownButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    DownButton->setToolTip(QStringLiteral("下へ"));

    // Columns, left to right: left label and list, ＞ and ＜, right label and list, then up and
    // down.
    auto* lists = new QHBoxLayout(this);
    lists->addLayout(Column({new QLabel(names.left_caption, this), LeftList}, false));
    lists->addLayout(Column({RightButton, LeftButton}, true));
    lists->addLayout(Column({new QLabel(names.right_caption, this), RightList}, false));
    lists->addLayout(Column({UpButton, DownButton}, true));

    connect(RightButton, &QPushButton::clicked, this, &ListPair::RightClick);
    connect(LeftButton, &QPushButton::clicked, this, &ListPair::LeftClick);
    connect(UpButton, &QPushButton::clicked, this, &ListPair::UpClick);
    connect(DownButton, &QPushButton::clicked, this, &ListPair::DownClick);
}

void ListPair::SetNames(std::vector<std::string>* left, std::vector<std::string>* right) {
    left_ = left;
    right_ = right;
    Show();
}

void ListPair::Show() {
    // Both lists are paired with their vectors so that one loop rebuilds both.
    const std::pair<QListWidget*, const std::vector<std::string>*> shown[] = {{LeftList, left_},
                                                                              {RightList, right_}};
    for (const auto& [widget, names] : shown) {
        widget->clear();
        // A vector not yet set leaves its list empty.
        if (names == nullptr) continue;
        for (const std::string& name : *names)
            widget->addItem(ToQ(name));
    }
}

std::vector<int> ListPair::Selected(const QListWidget* list) {
    std::vector<int> rows;
    // Rows are collected in ascending order; this is the form the move functions receive.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

void ListPair::SelectRow(int row) {
    // The row comes from a move on right_ just before Show rebuilt RightList from it. The Current
    // flag makes it the current item without clearing the selection set on the line before.
    RightList->item(row)->setSelected(true);
    RightList->setCurrentRow(row, QItemSelectionModel::Current);
}

void ListPair::RightClick() {
    // Show runs only when MoveSelectedItems returns true, so a click that moves nothing leaves
    // both lists as they are.
    if (left_ != nullptr && MoveSelectedItems(*left_, Selected(LeftList), *right_)) Show();
}

void ListPair::LeftClick() {
    if (right_ != nullptr && MoveSelectedItems(*right_, Selected(RightList), *left_)) Show();
}

void ListPair::UpClick() {
    if (right_ == nullptr) return;
    const int row = MoveItemsUp(*right_, Selected(RightList));
    // A negative row means nothing to show again. Otherwise the rebuilt list has no selection, so
    // the returned row is selected and made current.
    if (row < 0) return;
    Show();
    SelectRow(row);
}

void ListPair::DownClick() {
    if (right_ == nullptr) return;
    const int row = MoveItemsDown(*right_, Selected(RightList));
    if (row < 0) return;
    Show();
    SelectRow(row);
}

}  // namespace ravelto::ui
