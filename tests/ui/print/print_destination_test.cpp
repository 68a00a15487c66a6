// The print dialog as a user meets it: "PDFに保存" among the printers, the
// プレビュー button, and the choice remembered in a file of its own. And
// 一覧印刷 (Ctrl+P) from the ledger window to the destination chosen.

#include "ui/print/print_destination.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <fstream>

#include "core/print/list_print_settings.h"
#include "core/print/print_widths.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "support/ledger_window_test.h"
#include "ui/print/list_print_command.h"
#include "ui/print/pdf_reading.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

// Choose runs the Shown hook while the QPrintDialog is open. The hook finds its widgets by the
// object names "printers", "filename" and "PreviewButton", so renaming any of them breaks this
// test.
TEST(PrintDestinationDialogTest, PdfBesideThePrintersWithAPreviewAndTheChoiceRemembered) {
    testing::ScriptedQuestions questions;
    PrintDestinationDialog dialog(Workspace::StartDir(), questions);
    const QString file = QString::fromStdString((Workspace::StartDir() / "一覧.pdf").string());

    // The last entry of the printer list must be "PDFに保存". Clicking プレビュー must close the dialog
    // with a choice, because Choose has to return a destination with preview set.
    dialog.Shown = [&](QPrintDialog& shown) {
        auto* printers = shown.findChild<QComboBox*>(QStringLiteral("printers"));
        EXPECT_EQ(printers->itemText(printers->count() - 1), QStringLiteral("PDFに保存"));
        printers->setCurrentIndex(printers->count() - 1);
        shown.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(file);
        shown.findChild<QPushButton*>(QStringLiteral("PreviewButton"))->click();
    };
    const std::optional<PrintDestination> chosen = dialog.Choose();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->kind, PrintDestination::Kind::Pdf);
    EXPECT_EQ(chosen->pdf_file, file);
    EXPECT_TRUE(chosen->preview);

    // The choice in its own file; the list print's files are not touched.
    const print::PrinterChoice remembered = print::PrinterChoice::Read(Workspace::StartDir());
    // PrinterChoice::Read reads back from StartDir what the first Choose saved: the PDF flag and
    // the file name.
    EXPECT_TRUE(remembered.pdf);
    EXPECT_EQ(remembered.pdf_file, sj(file.toStdString()));
    // The absence of the list print's settings file shows the choice went into a file of its own.
    EXPECT_FALSE(fs::exists(Workspace::StartDir() / print::ListPrintSettings::kFileName));

    // The next print offers it again; cancelled, nothing is chosen.
    QString offered;
    QString offered_file;
    // The second round only reads what the dialog offers before rejecting it. The PDF entry and
    // the file name must already be selected, and a rejection must make Choose return no value.
    dialog.Shown = [&](QPrintDialog& shown) {
        offered = shown.findChild<QComboBox*>(QStringLiteral("printers"))->currentText();
        offered_file = shown.findChild<QLineEdit*>(QStringLiteral("filename"))->text();
        shown.reject();
    };
    EXPECT_FALSE(dialog.Choose().has_value());
    EXPECT_EQ(offered, QStringLiteral("PDFに保存"));
    EXPECT_EQ(offered_file, file);
    // Neither the accepted round nor the rejected one may show any message.
    EXPECT_TRUE(questions.Messages().empty());
}

// The choice is applied to a QPrinter, read back as a destination and turned into a choice again.
// All of it must survive the round trip: A5 paper, landscape orientation and every field compared
// by ChoiceOf.
TEST(PrintDestinationDialogTest, TheRememberedPaperAndOrientationComeBack) {
    print::PrinterChoice choice;
    choice.pdf = true;
    choice.pdf_file = "/tmp/x.pdf";
    choice.paper = "A5";
    choice.landscape = true;
    QPrinter printer(QPrinter::HighResolution);
    ApplyChoice(choice, printer);
    const PrintDestination destination = DestinationOf(printer, false);
    EXPECT_EQ(destination.layout.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(destination.layout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(ChoiceOf(destination), choice);
}

// The fixture's settings print 氏名 and 売上. It holds two ledger records dated 平成１４年１２月０１日 and one
// totals row for that month, with the window's date set to 2002-12-10.
class ListPrintWindowTest : public testing::LedgerWindowTest {
  protected:
    ListPrintWindowTest() : LedgerWindowTest({2002, 12, 10}) {
        print::ListPrintSettings settings;
        settings.printed = {sj("氏名"), sj("売上")};
        // The two printed items are removed from not_printed, so that no item sits in both lists.
        std::erase_if(settings.not_printed, [&settings](const std::string& item) {
            return item == settings.printed[0] || item == settings.printed[1];
        });
        // The settings are written before any window is started, so the list print reads these
        // settings and not defaults.
        settings.Write(Workspace::StartDir());
        for (const char* name : {"山田", "佐藤"}) {
            ledger_.Append();
            ledger_.SetText(sj("売上日"), sj("平成１４年１２月０１日"));
            ledger_.SetText(sj("氏名"), sj(name));
            ledger_.Post();
        }
        totals_.Append();
        totals_.SetText(sj("売上日"), sj("平成１４年１２月"));
        totals_.Post();
    }
    // These members are initialised after the base class, so db_ and questions_ already exist.
    // services_ takes questions_ and jobs_ by reference, so it must be declared after jobs_.
    store::Table& widths_ = db_.Open(print::PrintWidthTable());
    platform::FixedPrintJobs jobs_{platform::JobOutcome::Accepted};
    PrintServices services_{questions_, jobs_};
};

TEST_F(ListPrintWindowTest, CtrlPPrintsTheViewToTheChosenDestination) {
    TReceiveDataForm& window = StartedWindow();
    const fs::path pdf = Workspace::StartDir() / "list.pdf";
    int asked = 0;
    std::optional<PrintDestination> answer;
    // The list-print action runs PrintBClick with a chooser that counts its calls and returns
    // answer. Because answer starts out empty, the first trigger acts as a cancelled dialog.
    window.UseListPrint([&] {
        PrintBClick(
            window.Core(), widths_,
            [&] {
                ++asked;
                return answer;
            },
            services_);
    });

    // Cancelled: nothing is written, nothing said.
    window.Action("ListPrint1")->trigger();
    // The chooser was asked once, and because it gave no destination, no PDF was written.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fs::exists(pdf));

    // Only pdf_file is set on an otherwise default destination. The test expects the PDF to appear
    // at that path.
    PrintDestination destination;
    destination.pdf_file = QString::fromStdString(pdf.string());
    answer = destination;
    // Ctrl+P must reach the same command as the ListPrint1 action, which is why asked rises to 2.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    const std::string text = testing::PdfText(pdf);
    EXPECT_NE(text.find("山田"), std::string::npos) << text;
    EXPECT_NE(text.find("佐藤"), std::string::npos) << text;
    EXPECT_NE(text.find("合"), std::string::npos) << text;  // the totals row
    EXPECT_TRUE(questions_.Messages().empty());
}

TEST_F(ListPrintWindowTest, ARecordBeingEditedIsSavedAndPrintedAsSaved) {
    TReceiveDataForm& window = StartedWindow();
    const fs::path pdf = Workspace::StartDir() / "edited.pdf";
    PrintDestination destination;
    destination.pdf_file = QString::fromStdString(pdf.string());
    window.UseListPrint([&] {
        PrintBClick(
            window.Core(), widths_, [&] { return destination; }, services_);
    });
    // The ledger is left in edit with a new name. Printing must post that record first, which puts
    // the table back in Browse, and the PDF must show the posted 田中.
    ledger_.Edit();
    ledger_.SetText(sj("氏名"), sj("田中"));
    window.Action("ListPrint1")->trigger();
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    EXPECT_NE(testing::PdfText(pdf).find("田中"), std::string::npos) << testing::PdfText(pdf);
}

}  // namespace
}  // namespace ravelto::ui
