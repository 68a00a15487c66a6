// A total invoice printed through the shop's own form, through the real Qt
// path: the pages carry their numbers, the archive keeps each customer's page
// as a PDF drawn as the form is designed, a preview issues nothing, and a
// printer that is not there numbers nothing.

#include "ui/print/total_invoice_print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/billing/issued_documents.h"
#include "core/print/form_name_list.h"
#include "platform/print_jobs.h"
#include "support/ledger_form_test.h"
#include "support/workspace.h"
#include "ui/print/fixed_form_command.h"
#include "ui/print/pdf_reading.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

// The fixture is a ledger dated 2002-12-05 and form 1 laid out as 合計請求書 on 210×148 mm paper, with
// three fields: the customer's name, the remaining total and the invoice number. Its three ledger
// rows cover two customers.
class TotalInvoicePrintTest : public testing::LedgerFormTest {
  protected:
    // forms_ works over db_. FormCreate runs before OpenForm(1), so the record that Set edits
    // exists.
    TotalInvoicePrintTest() : LedgerFormTest({2002, 12, 5}), forms_(db_) {
        forms_.FormCreate(Workspace::StartDir());
        forms_.OpenForm(1);
        Set(forms_.Data(), {{"印刷名", "合計請求書"},
                            {"印刷サイズＸ", "210"},
                            {"印刷サイズＹ", "148"},
                            {"連続印刷", "True"},
                            {"項目1", "合計請求書氏名"},
                            {"項目2", "合計残金"},
                            {"項目3", "請求書番号"}});
        // Ｘ座標2 (379) puts the balance where the first test expects it, 100 mm from the left edge
        // of the page.
        Set(forms_.PosX(), {{"Ｘ座標1", "379"}, {"Ｘ座標2", "379"}, {"Ｘ座標3", "76"}});
        Set(forms_.PosY(), {{"Ｙ座標1", "76"}, {"Ｙ座標2", "152"}, {"Ｙ座標3", "76"}});
        Set(forms_.Size(), {{"サイズ1", "12"}, {"サイズ2", "12"}, {"サイズ3", "12"}});
        // The form-name list maps 合計請求書 to form 1 and the new-form entry to 2.
        print::WriteFormNames(Workspace::StartDir(),
                              {{sj("合計請求書"), "1"}, {print::NewFormEntryName(), "2"}});
        // 山田's two rows (900 + 2000) are printed as one total of 2900. 佐藤 stays at 500.
        Job("山田", "900");
        Job("佐藤", "500");
        Job("山田", "2000");
    }
    // All values are stored as text, each converted to CP932 through sj, inside one Edit/Post
    // pair.
    static void Set(store::Table& table,
                    std::initializer_list<std::pair<const char*, const char*>> values) {
        table.Edit();
        for (const auto& [field, value] : values)
            table.SetText(sj(field), sj(value));
        table.Post();
    }
    // The same amount goes into both 残金合計 and 請求合計.
    void Job(const char* name, const char* balance) {
        Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")},
                      {"氏名", sj(name)},
                      {"残金合計", balance},
                      {"請求合計", balance}});
    }

    // Prints form 1 with a chooser that always returns the given destination and with default
    // calibration profiles.
    PrintResult Print(const PrintDestination& destination) {
        return CallPrint(
            Started(), forms_, 1, [&] { return std::optional<PrintDestination>(destination); },
            [] { return print::CalibrationProfiles(); }, services_);
    }

    PrintDestination ToPdf() const {
        PrintDestination d;
        d.kind = PrintDestination::Kind::Pdf;
        d.pdf_file = QString::fromStdString(pdf_.string());
        return d;
    }

    // Archived pages are stored under ARCHIVE/year/month, with the file name converted by
    // Utf8Path.
    static fs::path Archived(const char* name) {
        return Workspace::Root() / "ARCHIVE" / "2002" / "12" / billing::Utf8Path(name);
    }

    // Counts the records in the issued-documents table kept beside ARCHIVE.
    int Issued() {
        billing::IssuedDocuments docs(db_, Workspace::Root() / "ARCHIVE");
        return docs.Table().RecordCount();
    }

    const fs::path pdf_ = Workspace::StartDir() / "invoices.pdf";
    print::PrintForms forms_;
    platform::FixedPrintJobs jobs_{platform::JobOutcome::Accepted};
    PrintServices services_{questions_, jobs_};
};

// The print has one page per customer, 山田 first, numbered 000001 and 000002 in that order.
TEST_F(TotalInvoicePrintTest, EachPageIsNumberedAndTheArchiveHoldsItAsPrinted) {
    Started().SelectTab(1);
    questions_.Then(Answer::No).Then(Answer::Ok);  // one file for both, then the summary
    ASSERT_EQ(Print(ToPdf()), PrintResult::Printed);
    ASSERT_EQ(testing::PdfPages(pdf_), 2);
    EXPECT_NE(testing::PdfText(pdf_, 1).find("000001"), std::string::npos);
    EXPECT_NE(testing::PdfText(pdf_, 2).find("000002"), std::string::npos);

    // Archive file names follow date_name_total_number.pdf.
    const fs::path yamada = Archived("20021205_山田_2900_000001.pdf");
    const fs::path sato = Archived("20021205_佐藤_500_000002.pdf");
    ASSERT_EQ(testing::PdfPages(yamada), 1);
    ASSERT_EQ(testing::PdfPages(sato), 1);
    const std::string page = testing::PdfText(yamada, 1);
    EXPECT_NE(page.find("山田"), std::string::npos) << page;
    EXPECT_NE(page.find("2900"), std::string::npos) << page;
    EXPECT_NE(page.find("000001"), std::string::npos) << page;
    // 佐藤's archived page matches page 2 of the printed PDF.
    EXPECT_EQ(testing::PdfText(sato, 1), testing::PdfText(pdf_, 2));
    // The form's paper and places, as the PDF printed.
    const std::string info = testing::Output("pdfinfo " + testing::Quoted(yamada));
    // 210×148 mm at 72/25.4 points per mm is 595.3×419.5, which pdfinfo reports as 595 x 420 pts.
    EXPECT_NE(info.find("595 x 420 pts"), std::string::npos) << info;
    // 100 mm is 100/25.4×72 ≈ 283.5 pt. A tolerance of 1.5 pt is allowed.
    EXPECT_NEAR(testing::WordLeft(yamada, 1, "2900"), 100 / 25.4 * 72, 1.5);

    const std::vector<std::string> messages = questions_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("合計請求書を発行しました"), std::string::npos) << messages[1];
    // The summary lists both numbers in the order they were issued.
    EXPECT_NE(messages[1].find("000001 000002"), std::string::npos) << messages[1];
    EXPECT_EQ(Issued(), 2);
}

// The preview stub counts its calls, paints the pages, and returns print. False means the user
// closed the preview without printing: Cancelled, with no PDF, no archive folder and no issued
// record.
TEST_F(TotalInvoicePrintTest, APreviewIssuesNothingAndPrintingFromItIssues) {
    Started().SelectTab(1);
    PrintDestination destination = ToPdf();
    destination.preview = true;
    int previews = 0;
    bool print = false;
    services_.preview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        ++previews;
        paint(printer);
        return print;
    };
    EXPECT_EQ(Print(destination), PrintResult::Cancelled);
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(fs::exists(pdf_));
    EXPECT_FALSE(fs::exists(Workspace::Root() / "ARCHIVE" / "2002"));
    EXPECT_EQ(Issued(), 0);

    // Returning true from the preview prints and issues as usual. The preview still runs first.
    print = true;
    questions_.Then(Answer::No).Then(Answer::Ok);
    EXPECT_EQ(Print(destination), PrintResult::Printed);
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(testing::PdfPages(pdf_), 2);
    EXPECT_TRUE(fs::exists(Archived("20021205_山田_2900_000001.pdf")));
    EXPECT_EQ(Issued(), 2);
}

TEST_F(TotalInvoicePrintTest, APrinterThatIsNotThereNumbersNothing) {
    Started().SelectTab(1);
    PrintDestination destination;
    destination.kind = PrintDestination::Kind::Printer;
    destination.printer = QStringLiteral("ないプリンタ");
    // Two Ok answers, one for each message: the missing printer, then the notice that nothing was
    // issued.
    questions_.Then(Answer::Ok).Then(Answer::Ok);
    EXPECT_EQ(Print(destination), PrintResult::Failed);
    const std::vector<std::string> messages = questions_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("見つかりません"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("発行していません"), std::string::npos) << messages[1];
    EXPECT_EQ(Issued(), 0);
    std::error_code ec;
    // The error_code overload does not throw, so if ARCHIVE is absent the loop simply runs zero
    // times. Folders may remain, but no file may.
    for (const auto& e : fs::recursive_directory_iterator(Workspace::Root() / "ARCHIVE", ec))
        EXPECT_FALSE(e.is_regular_file()) << e.path();
}

}  // namespace
}  // namespace ravelto::ui
