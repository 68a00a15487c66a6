#pragma once

// TPutSetDlg "修理明細書書込設定": the item of the invoicing program's repair
// statements that takes the carried-over balance, typed or picked in an
// editable drop-down (ComboBox1, offering コメント). However the dialog is
// closed, the drop-down's text is the setting.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace ravelto::ui {

class TPutSetDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TPutSetDlg(QWidget* parent = nullptr);

    void showEvent(QShowEvent* event) override;

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QPushButton* OKBtn;
};

}  // namespace ravelto::ui
