#pragma once

// TSettleDlg "確定時の設定": the carry-over method of the closing, one of three
// items of the radio group 繰越方法. There is no cancel: however the dialog
// is closed, the item selected is the result.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ravelto::ui {

class TSettleDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TSettleDlg(QWidget* parent = nullptr);

    // RadioGroup1's ItemIndex: 0 登録番号でまとめる, 1 名前でまとめる,
    // 2 すべて別々にする.
    void SetItemIndex(int index);
    int ItemIndex() const;

    QGroupBox* RadioGroup1;
    QPushButton* OKBtn;
    QRadioButton* Item(int index) const { return items_[index]; }

  private:
    QButtonGroup* group_;
    QRadioButton* items_[3];
};

}  // namespace ravelto::ui
