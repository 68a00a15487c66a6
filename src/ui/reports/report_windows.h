#pragma once

// 集計(&R): the report windows over the ledger — 売掛金残高一覧表, 売掛金年齢表,
// 得意先元帳, 督促状 — each showing its table with its choices above it,
// printing it through the print dialog (printer, PDF, preview) and exporting
// it as CSV; and the window 売掛金の状況. A double-click on a customer opens
// the customer's ledger. Every figure is the core's; the windows only show.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/reports/dunning.h"
#include "core/reports/report_table.h"
#include "core/text/eradate.h"
#include "ui/print/print_output.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ravelto {
class Questions;
}
namespace ravelto::store {
class Database;
}

namespace ravelto::ui {

class ReceivablesChartWindow;

// What the report windows work with; it outlives them.
struct ReportContext {
    store::Database& db;
    std::filesystem::path start_dir;
    std::function<int()> settle_day;  // the ledger window's, as it is now
    const Clock& clock;
    Questions& questions;
    PrintServices& print;
    DestinationChooser choose;  // the print dialog
};

enum class ReportKind { BalanceList = 0, Aging = 1, CustomerLedger = 2, Reminders = 3, Chart = 4 };

class ReportWindow : public QWidget {
  public:
    ReportWindow(ReportKind kind, ReportContext& context, QWidget* parent = nullptr);
    ~ReportWindow() override;

    ReportKind Kind() const { return kind_; }
    // Reads the ledger again and shows the report for the choices made.
    void Refresh();
    // Choices, for the windows that open this one and for tests.
    void SetMonth(int32_t period);
    void SetPeriods(int32_t first, int32_t last);
    void SetDate(Date date);
    void SetCustomer(const std::string& cp932_name);
    void SetByGroup(bool on);
    void SetDayBuckets(bool on);
    // The table shown.
    const reports::ReportTable& Table() const { return table_; }
    QTableWidget* Grid() const { return grid_; }
    QLabel* Warnings() const { return warnings_; }
    // 印刷: the print dialog, then the table. 督促状: the letters.
    PrintResult PrintTable();
    void ExportCsv();
    PrintResult PrintLetters();
    // One PDF file a customer beside `first_file` (its name + 氏名).
    bool LettersToPdf(const std::filesystem::path& first_file);
    void EditLetter();
    const std::vector<reports::DunningCandidate>& Candidates() const { return candidates_; }

    // A double-click on a customer's row: its name (CP932), whether it is a
    // name group, and the months its ledger should cover.
    std::function<void(const std::string& name, bool by_group, int32_t first, int32_t last)>
        CustomerChosen;

  private:
    void Build();
    void Show(const reports::ReportTable& table);
    void Fail(const std::exception& error);
    Date AsOf() const;
    bool ByGroup() const;

    ReportKind kind_;
    ReportContext& context_;
    reports::ReportLedger ledger_;
    reports::ReportTable table_;
    std::vector<reports::DunningCandidate> candidates_;
    reports::DunningOptions dunning_;
    std::vector<int32_t> periods_;  // of the month boxes, oldest first
    int32_t month_ = 0, first_ = 0, last_ = 0;
    std::optional<Date> as_of_;
    std::string customer_;

    QComboBox* month_box_ = nullptr;
    QComboBox* from_box_ = nullptr;
    QComboBox* to_box_ = nullptr;
    QDateEdit* date_edit_ = nullptr;
    QComboBox* buckets_box_ = nullptr;
    QComboBox* customer_box_ = nullptr;
    QCheckBox* group_box_ = nullptr;
    QComboBox* sort_box_ = nullptr;
    QSpinBox* months_spin_ = nullptr;
    QSpinBox* minimum_spin_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* warnings_ = nullptr;
    bool filling_ = false;
};

// The menu's side: one window of each report, made on first use and kept;
// customer ledgers opened by double-clicks, one for each customer.
class ReportWindows {
  public:
    ReportWindows(ReportContext context, QWidget* parent);
    ~ReportWindows();
    ReportWindow* Open(ReportKind kind);
    ReceivablesChartWindow* OpenChart();
    ReportWindow* OpenLedger(const std::string& cp932_name, bool by_group, int32_t first,
                             int32_t last);
    // An aging list as of a date (the chart's bars).
    ReportWindow* OpenAging(Date as_of);
    ReportContext& Context() { return context_; }

  private:
    void Wire(ReportWindow* window);
    ReportContext context_;
    QWidget* parent_;
    std::vector<QPointer<ReportWindow>> windows_;
    QPointer<ReceivablesChartWindow> chart_;
};

}  // namespace ravelto::ui
