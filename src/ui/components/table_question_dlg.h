#pragma once

// TTableQuestionDlg: a small table in columns above a text, with はい／いいえ
// (the restore's comparison of the ledger with its file) or with a row to
// choose and 元に戻す／ｷｬﾝｾﾙ (the snapshots of 元に戻す).

#include <QDialog>

#include "core/ledger/questions.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace ravelto::ui {

class TTableQuestionDlg : public QDialog {
    Q_OBJECT

  public:
    // choose: a row is chosen (ChooseRow); otherwise a yes/no question.
    TTableQuestionDlg(const TableQuestionRequest& request, bool choose, QWidget* parent = nullptr);

    // The row selected; -1 when none.
    int Chosen() const;

    QTableWidget* Grid;
    QLabel* TextLabel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

}  // namespace ravelto::ui
