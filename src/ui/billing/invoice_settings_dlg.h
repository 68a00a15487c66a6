#pragma once

// インボイス設定: how the qualified invoices are made — the rounding of the
// tax, 御中 or 様 after the customer's name, the folder of the archive, the
// fees that are 立替金 — and the shop's registration number. Values in,
// result out: the caller checks the number and saves.

#include <QDialog>
#include <string>

#include "core/settings/invoice_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ravelto::ui {

class TInvoiceSetDlg : public QDialog {
    Q_OBJECT

  public:
    struct Values {
        InvoiceSettings settings;
        std::string registration_number;        // CP932, as typed
        std::filesystem::path default_archive;  // shown when no folder is chosen
    };

    explicit TInvoiceSetDlg(QWidget* parent = nullptr);
    void SetValues(const Values& values);
    Values GetValues() const;

    QComboBox* Rounding;
    QComboBox* Honorific;
    QLineEdit* ArchiveDir;
    QPushButton* BrowseBtn;
    QCheckBox* RestIsAdvance;
    QLineEdit* RegNumber;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  private:
    std::filesystem::path default_archive_;
};

}  // namespace ravelto::ui
