#pragma once

// TRestorePatDlg "リストア選択": the columns of a file without a header line,
// assigned to ledger fields. ListBox1 holds the names not restored, ListBox2
// the names restored in column order; ＞ ＜ move the selected block across,
// the arrows move it within ListBox2. Created once and kept: its lists keep
// what was chosen from one use to the next.

#include <QDialog>
#include <vector>

#include "core/exchange/restore_columns.h"
#include "ui/components/list_pair.h"

class QListWidget;
class QPushButton;

namespace ravelto::ui {

class TRestorePatDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TRestorePatDlg(QWidget* parent = nullptr);

    void SetLists(const exchange::RestoreColumnLists& lists);
    exchange::RestoreColumnLists Lists() const { return lists_; }

    ListPair* GroupBox1;
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QPushButton* RightBtn;
    QPushButton* LeftBtn;
    QPushButton* UpBtn;
    QPushButton* DownBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  private:
    exchange::RestoreColumnLists lists_;
};

}  // namespace ravelto::ui
