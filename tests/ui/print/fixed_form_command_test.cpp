// 定型印刷 from the ledger window's core through the real Qt path into one PDF
// file: a continuous total-invoice form for two customers, read back page by
// page, placed as designed whatever the printers' calibration says.

#include "ui/print/fixed_form_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/print/form_name_list.h"
#include "platform/print_jobs.h"
#include "support/ledger_form_test.h"
#include "support/workspace.h"
#include "ui/print/pdf_reading.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

// Fixture with a form 1 that prints 合計請求書 continuously on 210 × 148 mm paper. It has two 12-point
// items, the customer's name and the total balance, both at 100 mm from the left. The ledger holds
// three jobs for two customers, all dated 2002-12-05.
class FixedFormPdfTest : public testing::LedgerFormTest {
  protected:
    // The date passed to LedgerFormTest is the fixture's clock. forms_ is built on the base
    // fixture's db_.
    FixedFormPdfTest() : LedgerFormTest({2002, 12, 5}), forms_(db_) {
        // FormCreate comes before OpenForm(1). The Set calls below edit the tables of the opened
        // form.
        forms_.FormCreate(Workspace::StartDir());
        forms_.OpenForm(1);
        Set(forms_.Data(), {{"印刷名", "合計請求書"},
                            {"印刷サイズＸ", "210"},
                            {"印刷サイズＹ", "148"},
                            {"連続印刷", "True"},
                            {"項目1", "合計請求書氏名"},
                            {"項目2", "合計残金"}});
        // At 379 units for 100 mm there are 3.79 units a millimetre, so Y 76 is about 20 mm down
        // and Y 152 about 40 mm.
        Set(forms_.PosX(), {{"Ｘ座標1", "379"}, {"Ｘ座標2", "379"}});  // 100 mm
        Set(forms_.PosY(), {{"Ｙ座標1", "76"}, {"Ｙ座標2", "152"}});
        Set(forms_.Size(), {{"サイズ1", "12"}, {"サイズ2", "12"}});
        // The names list maps 合計請求書 to form 1, followed by the new-form entry numbered 2.
        print::WriteFormNames(Workspace::StartDir(),
                              {{sj("合計請求書"), "1"}, {print::NewFormEntryName(), "2"}});
        // 山田 has two jobs (900 + 1900 = 2800) and 佐藤 has one (500). The tests look for these
        // per-customer totals.
        Job("山田", "900");
        Job("佐藤", "500");
        Job("山田", "1900");
    }
    // One Edit, all the SetText calls, then one Post, so each table gets a single posted change.
    static void Set(store::Table& table,
                    std::initializer_list<std::pair<const char*, const char*>> values) {
        table.Edit();
        for (const auto& [field, value] : values)
            table.SetText(sj(field), sj(value));
        table.Post();
    }
    // Each job is dated on the fixture's day in 平成 form. The balance goes into both 残金合計 and 請求合計.
    void Job(const char* name, const char* balance) {
        Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")},
                      {"氏名", sj(name)},
                      {"残金合計", balance},
                      {"請求合計", balance}});
    }

    print::PrintForms forms_;
    // Every job is accepted. services_ below is built from this and from the base fixture's
    // questions_, so both must be declared first.
    platform::FixedPrintJobs jobs_{platform::JobOutcome::Accepted};
    PrintServices services_{questions_, jobs_};
};

TEST_F(FixedFormPdfTest, OneInvoicePerCustomerInOnePdfAtTheDesignedPlace) {
    // Tab 1 is selected before each print.
    Started().SelectTab(1);
    const fs::path pdf = Workspace::StartDir() / "invoices.pdf";
    PrintDestination destination;
    destination.kind = PrintDestination::Kind::Pdf;
    destination.pdf_file = QString::fromStdString(pdf.string());
    // A4 landscape with no margins on purpose. The check on the page size below shows that the
    // form's own paper wins over this layout.
    destination.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    // A calibration far from the default: a PDF is the form as designed.
    print::CalibrationProfiles calibration;
    calibration.profiles[0] = {500, 100, 10, 10, 50};
    // Counts calls to the destination chooser. Both invoices must come from one choice.
    int chosen = 0;
    // Not one file per customer; then the numbers the invoices were issued with.
    questions_.Then(Answer::No).Then(Answer::Ok);
    // Prints form 1 of the started window. The two lambdas supply the destination and the
    // calibration when asked.
    const PrintResult result = CallPrint(
        Started(), forms_, 1,
        [&] {
            ++chosen;
            return std::optional<PrintDestination>(destination);
        },
        [&] { return calibration; }, services_);
    ASSERT_EQ(result, PrintResult::Printed);
    EXPECT_EQ(chosen, 1);
    // One page per customer, 山田 first.
    ASSERT_EQ(testing::PdfPages(pdf), 2);
    const std::string first = testing::PdfText(pdf, 1);
    const std::string second = testing::PdfText(pdf, 2);
    EXPECT_NE(first.find("山田"), std::string::npos) << first;
    // 2800 is the sum of 山田's two balances, so both jobs were merged into one invoice.
    EXPECT_NE(first.find("2800"), std::string::npos) << first;
    EXPECT_NE(second.find("佐藤"), std::string::npos) << second;
    EXPECT_NE(second.find("500"), std::string::npos) << second;
    // The second page holds 佐藤 alone; the customers are not mixed.
    EXPECT_EQ(second.find("山田"), std::string::npos) << second;
    // The form's own paper (210 × 148 mm), not the dialog's.
    const std::string info = testing::Output("pdfinfo " + testing::Quoted(pdf));
    // 210 × 148 mm at 72 / 25.4 points a millimetre is 595.3 × 419.5 points, which pdfinfo prints
    // as 595 x 420.
    EXPECT_NE(info.find("595 x 420 pts"), std::string::npos) << info;
    // 379 layout units are 100 mm from the paper's edge: 283.46 points.
    EXPECT_NEAR(testing::WordLeft(pdf, 1, "2800"), 100 / 25.4 * 72, 1.5);
    EXPECT_NEAR(testing::WordLeft(pdf, 2, "500"), 100 / 25.4 * 72, 1.5);
}

// はい: one file per customer beside the chosen file, named after customer and
// month; a file already there is left as it is and the new one numbered.
TEST_F(FixedFormPdfTest, OneFilePerCustomerNeverOverwrites) {
    Started().SelectTab(1);
    const fs::path dir = Workspace::StartDir() / "請求書";
    fs::create_directories(dir);
    // This name is the one the per-customer output would choose first for 山田. It is written before
    // printing.
    const fs::path existing = dir / "山田_平成14年12月.pdf";
    { std::ofstream(existing) << "kept"; }
    PrintDestination destination;
    destination.kind = PrintDestination::Kind::Pdf;
    destination.pdf_file = QString::fromStdString((dir / "all.pdf").string());
    // はい to one file per customer, then OK to the summary message.
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    const PrintResult result = CallPrint(
        Started(), forms_, 1, [&] { return std::optional<PrintDestination>(destination); },
        [] { return print::CalibrationProfiles(); }, services_);
    ASSERT_EQ(result, PrintResult::Printed);
    // The chosen file only gives the directory; nothing is written under its own name.
    EXPECT_FALSE(fs::exists(dir / "all.pdf"));
    EXPECT_EQ(testing::Output("cat " + testing::Quoted(existing)), "kept");
    // 山田's plain name is taken, so his file gets (2). 佐藤's name is free and stays unnumbered.
    const fs::path yamada = dir / "山田_平成14年12月(2).pdf";
    const fs::path sato = dir / "佐藤_平成14年12月.pdf";
    ASSERT_EQ(testing::PdfPages(yamada), 1);
    ASSERT_EQ(testing::PdfPages(sato), 1);
    EXPECT_NE(testing::PdfText(yamada, 1).find("2800"), std::string::npos);
    EXPECT_NE(testing::PdfText(sato, 1).find("500"), std::string::npos);
    const std::vector<std::string> messages = questions_.Messages();
    // One question naming the two customers, then a summary counting two files and naming the
    // numbered one.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("2人のお客様"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("2 件のPDFファイル"), std::string::npos) << messages[1];
    EXPECT_NE(messages[1].find("山田_平成14年12月(2).pdf"), std::string::npos) << messages[1];

    // ｷｬﾝｾﾙ writes nothing.
    questions_.Then(Answer::Cancel);
    EXPECT_EQ(
        CallPrint(
            Started(), forms_, 1, [&] { return std::optional<PrintDestination>(destination); },
            [] { return print::CalibrationProfiles(); }, services_),
        PrintResult::Cancelled);
    // After the first run (2) exists, so (3) is the name a second 山田 file would have taken.
    EXPECT_FALSE(fs::exists(dir / "山田_平成14年12月(3).pdf"));
    EXPECT_FALSE(fs::exists(dir / "all.pdf"));
}

// An empty optional from the chooser stands for the print dialog being closed.
TEST_F(FixedFormPdfTest, ACancelledPrintDialogWritesNoFile) {
    Started().SelectTab(1);
    const PrintResult result = CallPrint(
        Started(), forms_, 1, [] { return std::optional<PrintDestination>(); },
        [] { return print::CalibrationProfiles(); }, services_);
    EXPECT_EQ(result, PrintResult::Cancelled);
    EXPECT_FALSE(fs::exists(Workspace::StartDir() / "invoices.pdf"));
}

}  // namespace
}  // namespace ravelto::ui
