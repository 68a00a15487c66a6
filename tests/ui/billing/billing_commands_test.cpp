// 請求明細書印刷 from the ledger window's core through the real Qt path into
// PDF files, read back; the reprint and the preview; 発行済み請求書 searching
// and exporting what was issued.

#include "ui/billing/billing_commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/billing/issued_documents.h"
#include "core/store/issued_tables.h"
#include "platform/print_jobs.h"
#include "support/ledger_form_test.h"
#include "support/workspace.h"
#include "ui/billing/invoice_settings_dlg.h"
#include "ui/billing/issued_documents_window.h"
#include "ui/print/pdf_reading.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

class StatementPrintTest : public testing::LedgerFormTest {
  protected:
    // The fixture's form is constructed with 2026-03-31. Two jobs for one customer and one job for
    // another give a two-line statement and a second customer to leave out. The INI file holds the
    // registration number that the statement must show.
    StatementPrintTest() : LedgerFormTest({2026, 3, 31}) {
        Job("山田商事", "車検整備", 88000, 61000, 149000);
        Job("山田商事", "タイヤ交換", 33000, 0, 33000);
        Job("佐藤花子", "オイル交換", 5500, 0, 5500);
        std::ofstream(Workspace::StartDir() / "RcRegNumber.INI") << "T8000012050002\r\n";
    }
    // 請求合計 is sales plus fees. A row with fees carries the three costs 20010 + 24600 + 5390 =
    // 50000, so 11000 of the first job's 61000 in fees is left over. Every row has the same sale
    // date.
    void Job(const char* name, const char* title, int sales, int fees, int balance) {
        Add(ledger_, {{"売上日", sj("平成３８年０３月０５日")},
                      {"氏名", sj(name)},
                      {"タイトル", sj(title)},
                      {"売上", std::to_string(sales)},
                      {"諸費用", std::to_string(fees)},
                      {"自賠責", fees ? "20010" : "0"},
                      {"重量税", fees ? "24600" : "0"},
                      {"印紙代", fees ? "5390" : "0"},
                      {"請求合計", std::to_string(sales + fees)},
                      {"残金合計", std::to_string(balance)}});
    }
    // Each run builds its own BillingServices. Its destination callback always returns the
    // destination given, so the run never asks the user where to print.
    PrintResult Run(PrintDestination destination) {
        BillingServices services{db_, nullptr, clock_,
                                 [destination] { return std::optional(destination); }, print_};
        return StatementPrintClick(Started(), services);
    }
    PrintDestination Pdf(const char* name) {
        PrintDestination d;
        d.kind = PrintDestination::Kind::Pdf;
        d.pdf_file = QString::fromStdString((Workspace::StartDir() / name).string());
        return d;
    }
    fs::path Archive() { return Workspace::Root() / "ARCHIVE"; }
    // A file counts only if it sits below ARCHIVE and not directly inside a .issuing directory. A
    // missing archive counts as zero, and each bool adds 0 or 1.
    size_t Archived() {
        size_t n = 0;
        if (!fs::exists(Archive())) return 0;
        for (const auto& e : fs::recursive_directory_iterator(Archive()))
            n += e.is_regular_file() && e.path().parent_path().filename() != ".issuing";
        return n;
    }

    platform::FixedPrintJobs jobs_{platform::JobOutcome::Accepted};
    PrintServices print_{questions_, jobs_};
};

TEST_F(StatementPrintTest, TheCustomersStatementToPdfReadBackAndReprinted) {
    Started().SelectTab(1);
    Started().Ledger().First();
    // The queued answers are used in order by the questions the print path asks.
    questions_.Then(Answer::Yes);  // this customer only
    questions_.Then(Answer::Ok);   // issued
    ASSERT_EQ(Run(Pdf("yamada.pdf")), PrintResult::Printed);
    const fs::path pdf = Workspace::StartDir() / "yamada.pdf";
    const std::string text = testing::PdfText(pdf);
    // The total 182,000 is 88000 + 61000 + 33000. The 10% base of 132,000 is 88000 + 33000 plus
    // the 11000 of fees beyond the three costs. The tax of 12,000 is 132,000 × 10 / 110. The
    // advance of 50,000 is the three costs.
    for (const char* want :
         {"下記のとおりご請求申し上げます。", "請求書番号：000001", "登録番号：T8000012050002",
          "山田商事", "車検整備", "タイヤ交換", "今回請求額", "182,000", "10%対象（税込）",
          "132,000", "うち消費税（10%）", "12,000", "立替金（不課税）", "50,000", "切り捨て"})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    // Answering Yes limits the statement to the current record's customer, so the other customer
    // must not appear.
    EXPECT_EQ(text.find("佐藤花子"), std::string::npos);
    EXPECT_EQ(Archived(), 1u);

    // The same again: the same number, nothing new.
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    // A second run with the same contents keeps number 000001, reports one reprint in its last
    // message and archives nothing new.
    ASSERT_EQ(Run(Pdf("again.pdf")), PrintResult::Printed);
    EXPECT_NE(testing::PdfText(Workspace::StartDir() / "again.pdf").find("請求書番号：000001"),
              std::string::npos);
    EXPECT_NE(questions_.Messages().back().find("同じ内容の再印刷：1"), std::string::npos);
    EXPECT_EQ(Archived(), 1u);
}

TEST_F(StatementPrintTest, EveryCustomerOneFileAndAPreviewIssuesNothing) {
    Started().SelectTab(1);
    PrintDestination preview = Pdf("month.pdf");
    preview.preview = true;
    int shown = 0;
    // The preview hook returns false, which here means the preview was closed without printing. So
    // the run is Cancelled, nothing is archived and the issued table stays empty.
    print_.preview = [&](QPrinter&, const std::function<void(QPrinter&)>&) {
        ++shown;
        return false;  // closed without printing
    };
    questions_.Then(Answer::No);  // everyone
    EXPECT_EQ(Run(preview), PrintResult::Cancelled);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Archived(), 0u);
    {
        // The scope ends this IssuedDocuments before the next run uses the same database.
        billing::IssuedDocuments issued(db_, Archive());
        EXPECT_EQ(issued.Table().RecordCount(), 0);
    }

    questions_.Then(Answer::No).Then(Answer::Ok);
    // Answering No prints for every customer: two archived copies and two PDF files named after
    // the customers, not after month.pdf.
    ASSERT_EQ(Run(Pdf("month.pdf")), PrintResult::Printed);
    EXPECT_EQ(Archived(), 2u);
    std::vector<std::string> files;
    // Only the top level of the start directory is scanned, and the count of two shows that no
    // month.pdf was written.
    for (const auto& e : fs::directory_iterator(Workspace::StartDir()))
        if (e.path().extension() == ".pdf") files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 2u);  // one per customer, named after them
    std::sort(files.begin(), files.end());
    EXPECT_TRUE(files[0].starts_with("佐藤花子_")) << files[0];
    EXPECT_TRUE(files[1].starts_with("山田商事_")) << files[1];
}

TEST_F(StatementPrintTest, TheIssuedWindowSearchesOpensAndExports) {
    Started().SelectTab(1);
    questions_.Then(Answer::No).Then(Answer::Ok);
    ASSERT_EQ(Run(Pdf("month.pdf")), PrintResult::Printed);
    billing::IssuedDocuments issued(db_, Archive());
    TIssuedForm window(issued.Table(), Archive(), questions_, clock_.Today());
    EXPECT_EQ(window.Grid->rowCount(), 2);
    // A minimum of 100,000 keeps only 山田商事's 182,000 and drops the 5500 row.
    window.MinAmount->setText(QStringLiteral("100,000"));
    ASSERT_TRUE(window.Search());
    ASSERT_EQ(window.Grid->rowCount(), 1);
    EXPECT_EQ(window.Grid->item(0, 3)->text(), QStringLiteral("山田商事"));
    window.MinAmount->clear();
    window.Customer->setText(QStringLiteral("佐藤"));
    window.DateOn->setChecked(true);
    window.FromDate->setDate(QDate(2026, 3, 1));
    window.ToDate->setDate(QDate(2026, 3, 31));
    ASSERT_TRUE(window.Search());
    ASSERT_EQ(window.Grid->rowCount(), 1);
    fs::path opened;
    // OpenFile stands in for the system viewer, so the test only records which file would open.
    window.OpenFile = [&](const fs::path& f) {
        opened = f;
        return true;
    };
    window.Grid->selectRow(0);
    window.OpenBtn->click();
    EXPECT_TRUE(fs::exists(opened));
    EXPECT_NE(testing::PdfText(opened).find("佐藤花子"), std::string::npos);

    // A kanji numeral makes Search fail after a message, answered here with Ok. The customer and
    // date filters are still set, so the export that follows holds the 佐藤花子 row.
    window.MaxAmount->setText(QStringLiteral("十万"));
    questions_.Then(Answer::Ok);
    EXPECT_FALSE(window.Search());
    window.MaxAmount->clear();
    window.Search();
    window.ChooseCsvFile = [] { return Workspace::StartDir() / "list.csv"; };
    questions_.Then(Answer::Ok);
    window.CsvBtn->click();
    // The CSV is written in CP932, so it is converted before the UTF-8 search.
    const std::string csv = Cp932ToUtf8(testing::ReadFileBytes(Workspace::StartDir() / "list.csv"));
    EXPECT_NE(csv.find(",佐藤花子,5500,"), std::string::npos);
}

// Values set must come back equal from GetValues. HalfUp must also show as 四捨五入 in the Rounding
// combo.
TEST(InvoiceSetDlg, ValuesGoInAndComeOut) {
    TInvoiceSetDlg dialog;
    TInvoiceSetDlg::Values v;
    v.settings.rounding = TaxRounding::HalfUp;
    v.settings.honorific = HonorificCompany();
    v.settings.archive_dir = "/srv/控え";
    v.settings.rest_of_fees_is_advance = true;
    v.registration_number = "T8000012050002";
    dialog.SetValues(v);
    const TInvoiceSetDlg::Values out = dialog.GetValues();
    EXPECT_EQ(out.settings, v.settings);
    EXPECT_EQ(out.registration_number, v.registration_number);
    EXPECT_EQ(dialog.Rounding->currentText(), QStringLiteral("四捨五入"));
}

}  // namespace
}  // namespace ravelto::ui
