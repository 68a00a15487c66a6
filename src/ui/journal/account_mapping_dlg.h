#pragma once

// 勘定科目の設定: the accounts, tax categories and payment-kind accounts the
// journal entries use, as a table of two columns (項目, 設定) with 元に戻す
// for the defaults. Values in, result out: the caller saves.

#include <QDialog>
#include <string>
#include <vector>

#include "core/settings/account_mapping.h"

class QPushButton;
class QTableWidget;

namespace ravelto::ui {

class TAccountMappingDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TAccountMappingDlg(QWidget* parent = nullptr);
    // `kinds`: the payment-kind list (CP932); each gets a row, as does every
    // kind the mapping names.
    void SetValues(const AccountMapping& mapping, const std::vector<std::string>& kinds);
    // An empty cell takes its default (a payment kind: the other kinds' account).
    AccountMapping GetValues() const;

    QTableWidget* Grid;
    QPushButton* ResetBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  private:
    std::vector<std::string> kinds_;
};

}  // namespace ravelto::ui
