// The report windows offscreen: real widgets over a generated ledger, their
// prints read back from PDF files, the chart's clicks, and the menu 集計(&R).

#include "ui/reports/report_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <sstream>

#include "core/ledger/ledger_generator.h"
#include "core/reports/report_ledger.h"
#include "core/store/reminder_table.h"
#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/print/pdf_reading.h"
#include "ui/qtext.h"
#include "ui/reports/receivables_chart_window.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

class ReportWindowsTest : public testing::LedgerWindowTest {
  protected:
    ReportWindowsTest() : LedgerWindowTest({2002, 12, 31}) {
        ledger::GeneratorOptions g;
        g.records = 400;
        g.per_month = 50;
        g.customers = 30;
        ledger::GenerateLedger(db_, g);
    }

    PrintDestination Pdf(const char* name) {
        PrintDestination d;
        d.kind = PrintDestination::Kind::Pdf;
        d.pdf_file = QString::fromStdString((Workspace::StartDir() / name).string());
        return d;
    }

    platform::FixedPrintJobs jobs_{platform::JobOutcome::Accepted};
    PrintServices services_{questions_, jobs_};
    std::optional<PrintDestination> destination_;
    ReportWindows windows_{ReportContext{db_, Workspace::StartDir(), [] { return 0; }, clock_,
                                         questions_, services_, [this] { return destination_; }},
                           nullptr};

    static std::string Cell(QTableWidget* grid, int row, int column) {
        QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }
    static int64_t Amount(const std::string& text) {
        std::string digits;
        for (char c : text)
            if (c != ',') digits += c;
        return digits.empty() ? 0 : std::stoll(digits);
    }
};

// The aging window: rows and a totals row that add up; a double-click on a
// customer opens that customer's ledger, which closes on the same balance.
TEST_F(ReportWindowsTest, AgingRowsAddUpAndDoubleClickOpensTheCustomersLedger) {
    ReportWindow* aging = windows_.Open(ReportKind::Aging);
    ASSERT_NE(aging, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aging));
    QTableWidget* grid = aging->Grid();
    const int rows = grid->rowCount();
    ASSERT_GT(rows, 2);
    int64_t sum = 0;
    for (int r = 0; r + 1 < rows; ++r)
        sum += Amount(Cell(grid, r, 6));
    EXPECT_EQ(Cell(grid, rows - 1, 0), "合計");
    EXPECT_EQ(Amount(Cell(grid, rows - 1, 6)), sum);

    const std::string name = Cell(grid, 0, 0);
    const int64_t open = Amount(Cell(grid, 0, 6));
    const QRect cell = grid->visualItemRect(grid->item(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ReportWindow* ledger = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = dynamic_cast<ReportWindow*>(w);
            r && r->Kind() == ReportKind::CustomerLedger && r->isVisible())
            ledger = r;
    ASSERT_NE(ledger, nullptr);
    EXPECT_TRUE(ledger->windowTitle().contains(QString::fromStdString(name)));
    QTableWidget* account = ledger->Grid();
    const int last = account->rowCount() - 1;
    EXPECT_EQ(Cell(account, last, 1), "次月繰越");
    EXPECT_EQ(Amount(Cell(account, last, 7)), open);
    EXPECT_TRUE(ledger->Warnings()->text().isEmpty());
    ledger->close();
    aging->close();
}

// Printing goes through the print dialog to the painter: the PDF holds the
// title, the month and the totals the window shows; CSV export writes the
// same rows in the encoding chosen.
TEST_F(ReportWindowsTest, BalanceListPrintsToPdfAndExportsCsv) {
    ReportWindow* list = windows_.Open(ReportKind::BalanceList);
    ASSERT_NE(list, nullptr);
    QTableWidget* grid = list->Grid();
    const std::string total = Cell(grid, grid->rowCount() - 1, 6);
    destination_ = Pdf("balance.pdf");
    EXPECT_EQ(list->PrintTable(), PrintResult::Printed);
    const std::string text = testing::PdfText(Workspace::StartDir() / "balance.pdf");
    EXPECT_NE(text.find("売掛金残高一覧表"), std::string::npos) << text;
    EXPECT_NE(text.find("平成１４年１２月分"), std::string::npos);
    EXPECT_NE(text.find(total), std::string::npos);
    // Columns stand apart as the blanks between them say.
    const fs::path pdf = Workspace::StartDir() / "balance.pdf";
    EXPECT_GT(testing::WordEdge(pdf, 1, "前月残", "xMin"),
              testing::WordEdge(pdf, 1, "得意先", "xMax") + 20);

    const fs::path csv = Workspace::StartDir() / "list.csv";
    questions_.Then(std::optional<fs::path>(csv)).Then(Answer::Yes);
    list->ExportCsv();
    std::ifstream in(csv, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.str().find("得意先,前月残,諸費用,売上,今月入金,調整額,今月残\r\n"),
              std::string::npos);
    list->close();
}

// 督促状: one PDF a customer with the letter, each letter recorded, and the
// next list shows the reminder sent and the next level.
TEST_F(ReportWindowsTest, LettersGoOnePdfPerCustomerAndAreRecorded) {
    ReportWindow* reminders = windows_.Open(ReportKind::Reminders);
    ASSERT_NE(reminders, nullptr);
    reminders->findChild<QSpinBox*>(QStringLiteral("MinimumSpin"))->setValue(1);
    reminders->findChild<QSpinBox*>(QStringLiteral("MonthsSpin"))->setValue(1);
    const auto candidates = reminders->Candidates();
    ASSERT_FALSE(candidates.empty());
    EXPECT_TRUE(reminders->LettersToPdf(Workspace::StartDir() / "letter.pdf"));
    const fs::path first =
        Workspace::StartDir() / ("letter_" + Cp932ToUtf8(candidates[0].name) + ".pdf");
    ASSERT_TRUE(fs::exists(first));
    const std::string text = testing::PdfText(first);
    EXPECT_NE(text.find(Cp932ToUtf8(candidates[0].name)), std::string::npos) << text;
    EXPECT_NE(text.find("様"), std::string::npos);
    EXPECT_NE(text.find("お支払期限"), std::string::npos);
    EXPECT_EQ(testing::PdfPages(first), 1);
    reports::ReminderBook book(Workspace::DataDir());
    EXPECT_EQ(book.All().size(), candidates.size());
    ASSERT_FALSE(reminders->Candidates().empty());
    EXPECT_EQ(reminders->Candidates()[0].level, 2);
    EXPECT_NE(Cell(reminders->Grid(), 0, 5).find("第1回"), std::string::npos);
    reminders->close();
}

// The chart: twelve month ends; a click on a bar opens the aging list as of
// that month end, a click on a customer of the ten opens its ledger; it
// prints through the painter.
TEST_F(ReportWindowsTest, ChartClicksOpenListsAndItPrints) {
    ReceivablesChartWindow* chart = windows_.OpenChart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    ReceivablesChartView* view = chart->View();
    ASSERT_EQ(view->Data().months.size(), 12u);
    view->repaint();
    ASSERT_EQ(view->Hits().bars.size(), 12u);
    EXPECT_EQ(view->Data().months.back().as_of, (Date{2002, 12, 31}));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->Hits().bars[10].center().toPoint());
    ReportWindow* aging = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = dynamic_cast<ReportWindow*>(w);
            r && r->Kind() == ReportKind::Aging && r->isVisible())
            aging = r;
    ASSERT_NE(aging, nullptr);
    EXPECT_EQ(Cp932ToUtf8(aging->Table().heading[0]), "平成１４年１１月３０日現在");
    // The line's point of November is the aging list's total.
    const QTableWidget* grid = aging->Grid();
    EXPECT_EQ(Amount(Cell(const_cast<QTableWidget*>(grid), grid->rowCount() - 1, 6)),
              view->Data().months[10].Open());
    aging->close();
    if (!view->Hits().customers.empty()) {
        QTest::mouseClick(view, Qt::LeftButton, {}, view->Hits().customers[0].center().toPoint());
        bool opened = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = dynamic_cast<ReportWindow*>(w);
                r && r->Kind() == ReportKind::CustomerLedger && r->isVisible()) {
                opened = r->windowTitle().contains(ToQ(view->Data().top[0].name));
                r->close();
            }
        EXPECT_TRUE(opened);
    }
    destination_ = Pdf("chart.pdf");
    EXPECT_EQ(chart->Print(), PrintResult::Printed);
    const std::string text = testing::PdfText(Workspace::StartDir() / "chart.pdf");
    EXPECT_NE(text.find("売掛金の状況"), std::string::npos) << text;
    EXPECT_NE(text.find("上位10件"), std::string::npos);
    chart->close();
}

// 集計(&R) in the ledger window: its five entries each open their report.
TEST_F(ReportWindowsTest, MenuEntriesOpenTheirReports) {
    TReceiveDataForm& window = StartedWindow();
    std::vector<int> opened;
    window.UseReports([&](int k) { opened.push_back(k); });
    QMenu* menu = window.findChild<QMenu*>(QStringLiteral("Report1"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("集計(&R)"));
    for (const char* name :
         {"BalanceList1", "Aging1", "CustomerLedger1", "Reminder1", "ReceivablesChart1"})
        window.Action(name)->trigger();
    EXPECT_EQ(opened, (std::vector<int>{0, 1, 2, 3, 4}));
    // It stands before ﾍﾙﾌﾟ, which stays last.
    const QList<QAction*> bar = window.menuBar()->actions();
    EXPECT_EQ(bar.back()->menu()->objectName(), QStringLiteral("Help1"));
    EXPECT_EQ(bar[bar.size() - 2]->menu(), menu);
}

}  // namespace
}  // namespace ravelto::ui
