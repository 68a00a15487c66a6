#pragma once

// TMSetDlg "期間設定": a range of months chosen from two lists of month
// labels (item 0 the newest month), "from" never newer than "to". The hidden
// MSetLabel says "OK" after OK and is empty after any other close.

#include <QDialog>

#include "core/ledger/questions.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ravelto::ui {

class TMSetDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TMSetDlg(QWidget* parent = nullptr);

    // Both lists get the items; the requested items are selected.
    void SetItems(const PeriodRequest& request);
    // The items the two lists show: -1 for a list whose text (typed) is
    // none of its items.
    PeriodResult Selection() const;

    void OKBtnClick();
    void FromComboBoxChange();
    void ToComboBoxChange();

    QLabel* Panel1;
    QComboBox* FromComboBox;
    QLabel* Label1;
    QComboBox* ToComboBox;
    QLabel* Label2;
    QPushButton* OKBtn;
    QLabel* MSetLabel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    static int ItemOf(const QComboBox* box);
    bool filling_ = false;
};

}  // namespace ravelto::ui
