#pragma once

// TCFormDlg "車検管理表からの呼び出し": a customer's vehicle looked up in
// the inspection program's INDATA.db. フィルタ指定 (Edit1) narrows the
// records to those whose first key begins with the typed text; two lists
// (DBLookupComboBox1 under Label1, DBLookupComboBox2 under Label3) show the
// keys of the records in view, and a choice in either makes that record
// current and shows both its keys; leaving the first list narrows the view
// to its text. OK copies the current record (the caller does). Made on
// first use and kept.

#include <QDialog>
#include <QString>

#include "core/ledger/questions.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ravelto::ui {

class TCFormDlg : public QDialog {
    Q_OBJECT

  public:
    TCFormDlg(Questions& questions, QWidget* parent = nullptr);

    // FormShow: the labels and lists of the request, the filter box empty.
    void Show(const CarFormRequest& request);
    // After the dialog closed: what the caller copies.
    CarFormResult Result() const;

    void Edit1Change();
    void DBLookupComboBox1Exit();
    void DBLookupComboBox1Click(int index);
    void DBLookupComboBox2Click(int index);

    QLabel* Label2;  // フィルタ指定
    QLineEdit* Edit1;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* DBLookupComboBox1;
    QLabel* Label3;
    QComboBox* DBLookupComboBox2;
    QPushButton* OKBtn;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The lists anew from the records in view, showing the bound values.
    void Fill();
    void Choose(int index);
    void Refilter(const QString& text);
    Questions& questions_;
    CarFormRequest request_;
    bool chosen_ = false;
    bool filling_ = false;
    QString shown1_, shown2_;
};

}  // namespace ravelto::ui
