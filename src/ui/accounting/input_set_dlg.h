#pragma once

// TInputSetDlg "一括入金": the date, the amount and the payment kind of one
// payment received, which the ledger window spreads over the customer's open
// records. Only OK closes it with a result; closing the window otherwise
// cancels.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "core/ledger/questions.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ravelto::ui {

class TInputSetDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TInputSetDlg(QWidget* parent = nullptr);

    // FormShow: the date box and the amount box from the request, the kinds
    // into the list (the kind box keeps its text from the last payment).
    void SetValues(const BatchPaymentRequest& request);
    // The three boxes as CP932 (checked by OK).
    BatchPaymentResult Values() const;

    // DateEditDblClick: the date dialog on the box's date; a date picked
    // replaces the box's text. PickDate answers the date dialog.
    void DateEditDblClick();
    std::function<std::optional<std::string>(const DatePickRequest&)> PickDate;
    // Edit1Click: an amount that reads as 0 is emptied to be typed over.
    void Edit1Click();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* DateEdit;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QPushButton* OKBtn;

  public slots:
    // Refuses, with a message and the dialog kept open, a date that is not
    // one, an amount beyond 32 bits and characters Shift-JIS lacks.
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Date today_;
};

}  // namespace ravelto::ui
