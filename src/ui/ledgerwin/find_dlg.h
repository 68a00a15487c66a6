#pragma once

// TFindDlg "検索": the field to search, the text and the method. Values in
// (FindRequest), values out (FindResult); the window searches with them.
// A double-click in the search text of a date item opens the date dialog;
// "$DATE" becomes today's date when the search text is left.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "core/ledger/questions.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ravelto::ui {

class TFindDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TFindDlg(QWidget* parent = nullptr);

    void SetValues(const FindRequest& request);
    // What the controls hold (ok is the caller's: how the dialog was closed).
    FindResult Values() const;

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* FindComboBox;
    QComboBox* FindEdit;
    QGroupBox* RadioGroup1;
    std::array<QRadioButton*, 3> Methods;
    QPushButton* OKBtn;

  public slots:
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FindEditDblClick();
    void FindEditExit();
    std::string FieldText() const;

    std::vector<std::string> fields_;  // the items as CP932, kept byte for byte
    Date today_;
};

}  // namespace ravelto::ui
