/*
 * Builds the restore-order dialog around one ListPair and exposes the pair's lists and buttons
 * under the dialog's own member names. SetLists copies the column lists into lists_ and gives the
 * ListPair pointers into that copy, so the pair works on the same lists that Lists() returns.
 */
#include "ui/exchange/restore_pat_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_look.h"
#include "ui/components/list_pair.h"

namespace ravelto::ui {

TRestorePatDlg::TRestorePatDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RestorePatDlg"));
    setWindowTitle(QStringLiteral("リストア選択"));
    FixedDialogLook(*this);

    GroupBox1 = new ListPair(
        QStringLiteral("リストア順序"),
        {"RightBtn", "LeftBtn", "UpBtn", "DownBtn", QStringLiteral("リストアしない項目"),
         QStringLiteral("リストアする項目"), 300},
        this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ListBox1 = GroupBox1->LeftList;
    ListBox2 = GroupBox1->RightList;
    RightBtn = GroupBox1->RightButton;
    LeftBtn = GroupBox1->LeftButton;
    UpBtn = GroupBox1->UpButton;
    DownBtn = GroupBox1->DownButton;

    QHBoxLayout* buttons = OkCancelRow(*this, OKBtn, CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The initial columns are loaded only here, at construction; each later SetLists call replaces
    // them.
    SetLists(exchange::InitialRestoreColumns());
}

void TRestorePatDlg::SetLists(const exchange::RestoreColumnLists& lists) {
    lists_ = lists;
    // The pair receives addresses of members of lists_, not of the argument, so the argument does
    // not have to outlive this call.
    GroupBox1->SetNames(&lists_.left, &lists_.right);
}

}  // namespace ravelto::ui
