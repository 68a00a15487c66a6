#pragma once

// 発行済み請求書: the documents issued, searched by issue date range, amount
// range and customer in any combination; a document's PDF opened from the
// archive; the list exported as CSV. Nothing here changes or removes a
// document.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/billing/issued_documents.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ravelto {
class Questions;
}
namespace ravelto::store {
class Table;
}

namespace ravelto::ui {

class TIssuedForm : public QDialog {
    Q_OBJECT

  public:
    TIssuedForm(store::Table& issued, std::filesystem::path archive_root, Questions& questions,
                const Date& today, QWidget* parent = nullptr);

    // Runs the search with the criteria shown; false after a message when
    // one cannot be read.
    bool Search();
    const std::vector<billing::IssuedDocument>& Found() const { return found_; }
    // Writes the list shown to `file` (CP932 CSV); false after a message.
    bool ExportCsv(const std::filesystem::path& file);
    // The archived PDF of the row selected.
    std::filesystem::path SelectedFile() const;

    // How a PDF is opened (the desktop's viewer unless replaced).
    std::function<bool(const std::filesystem::path&)> OpenFile;
    // Where the CSV goes (a save dialog unless replaced); empty: cancelled.
    std::function<std::filesystem::path()> ChooseCsvFile;

    QCheckBox* DateOn;
    QDateEdit* FromDate;
    QDateEdit* ToDate;
    QLineEdit* MinAmount;
    QLineEdit* MaxAmount;
    QLineEdit* Customer;
    QPushButton* SearchBtn;
    QTableWidget* Grid;
    QLabel* Summary;
    QPushButton* OpenBtn;
    QPushButton* CsvBtn;
    QPushButton* CloseBtn;

  private:
    void Show();

    store::Table& issued_;
    std::filesystem::path root_;
    Questions& questions_;
    std::vector<billing::IssuedDocument> found_;
};

}  // namespace ravelto::ui
