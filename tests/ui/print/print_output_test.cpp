// The list print and a print form drawn through the real Qt path into PDF
// files, read back with poppler's tools: pages, text, fixed-pitch columns,
// an item's place on the paper and its background; what does not print is
// said and never taken for printed.

#include "ui/print/print_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "core/print/layout_units.h"
#include "core/print/list_print.h"
#include "core/print/list_print_items.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"
#include "ui/print/form_painter.h"
#include "ui/print/pdf_reading.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::PdfPages;
using testing::PdfText;
using testing::Workspace;

// Lines splits text at each '\n' with getline. A trailing newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// ledger_ and totals_ are references to tables opened in db_. db_ is declared first, so it is
// built before either of them.
class PrintOutputTest : public ::testing::Test {
  protected:
    PrintOutputTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())) {}

    // sales is stored exactly as given, while name and address go through sj. The address defaults
    // to empty.
    void AddRecord(const char* name, const char* sales, const char* address = "") {
        ledger_.Append();
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetText(sj("売上"), sales);
        ledger_.SetText(sj("住所"), sj(address));
        ledger_.Post();
    }

    // Only the given items are printed, in the given order. Each width is written at that item's
    // index in WidthItems(), and every other width keeps its default. The heading fields are set
    // so that pages read "売掛台帳(平成１４年１２月度)".
    print::ListPrintInput Input(std::vector<std::pair<const char*, int>> columns) {
        print::ListPrintInput in;
        in.settings.printed.clear();
        print::PrintWidths widths = print::PrintWidths::Defaults();
        for (const auto& [item, width] : columns) {
            in.settings.printed.push_back(sj(item));
            const auto& items = print::WidthItems();
            const auto at = std::find(items.begin(), items.end(), sj(item)) - items.begin();
            widths.widths[static_cast<size_t>(at)] = width;
        }
        widths.purpose = sj("売掛台帳");
        widths.title_end = 40;
        in.widths = widths;
        in.numbers = {3, 1, 0, 0, 0};
        in.settings.separators = true;
        in.tab_label = sj("平成１４年１２月");
        in.today = {2002, 12, 10};
        return in;
    }

    // The destination is a PDF file in StartDir. preview keeps its default value.
    PrintDestination Pdf(const char* name) {
        PrintDestination d;
        d.kind = PrintDestination::Kind::Pdf;
        d.pdf_file = QString::fromStdString((Workspace::StartDir() / name).string());
        return d;
    }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    testing::ScriptedQuestions questions_;
    platform::FixedPrintJobs jobs_{platform::JobOutcome::Accepted};
    PrintServices services_{questions_, jobs_};
};

// Five records at two a page make three pages. 佐藤 ends page 1 and 鈴木 opens page 2, so 鈴木 must not
// appear on page 1. The last page carries 高橋 and the totals row.
TEST_F(PrintOutputTest, AListGoesIntoOnePdfPageByPageWithItsColumnsInTheirCells) {
    AddRecord("山田一郎", "1234567");
    AddRecord("佐藤", "500");
    AddRecord("ＡＢＣ商会", "-1000");
    AddRecord("鈴木", "25");
    AddRecord("高橋", "7");
    totals_.Append();
    totals_.SetText(sj("売上"), "1234999");
    totals_.Post();
    print::ListPrintInput in = Input({{"氏名", 12}, {"売上", 11}});
    in.settings.frame = print::FrameStyle::All;
    const print::ListPrintout printout = print::LayoutListPrint(in, ledger_, totals_);
    ASSERT_EQ(printout.pages.size(), 3u);  // two records a page

    // A PDF destination must produce exactly as many PDF pages as the layout has, with no message
    // and no job mark.
    ASSERT_EQ(PrintListPrintout(printout, Pdf("list.pdf"), services_), PrintResult::Printed);
    const fs::path pdf = Workspace::StartDir() / "list.pdf";
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(questions_.Messages().empty());
    EXPECT_EQ(jobs_.Marks(), 0);  // a file is no print job

    const std::string first = PdfText(pdf, 1);
    const std::string last = PdfText(pdf, 3);
    for (const std::string& page : {first, last}) {
        EXPECT_NE(page.find("売掛台帳(平成１４年１２月度)"), std::string::npos) << page;
        EXPECT_NE(page.find("氏名"), std::string::npos) << page;
    }
    EXPECT_NE(first.find("山田一郎"), std::string::npos) << first;
    EXPECT_NE(first.find("佐藤"), std::string::npos) << first;
    EXPECT_EQ(first.find("鈴木"), std::string::npos) << first;
    EXPECT_NE(last.find("高橋"), std::string::npos) << last;
    // The totals value 1234999 must print with thousands separators, as 1,234,999.
    EXPECT_NE(last.find("1,234,999"), std::string::npos) << last;
    // Right-aligned amounts end in the same column, whatever the name before
    // them holds (full-width or not): every character keeps its cells.
    const double right = testing::WordRight(pdf, 1, "1,234,567");
    EXPECT_GT(right, 0);
    EXPECT_NEAR(testing::WordRight(pdf, 1, "500"), right, 0.1);
    EXPECT_NEAR(testing::WordRight(pdf, 2, "-1,000"), right, 0.1);
    EXPECT_NEAR(testing::WordRight(pdf, 2, "25"), right, 0.1);
    // "│山田一郎    │  1,234,567 │": the amount ends 17 cells of 4.5 points
    // (half of 9) after the name.
    EXPECT_NEAR(right - testing::WordRight(pdf, 1, "山田一郎"), 17 * 4.5, 0.1);
    // The frame is drawn as rules, not as characters of the text.
    EXPECT_EQ(first.find("│"), std::string::npos);
}

// Seventy records are laid out with no page break, so the layout is one logical page. Each address
// is 120 dashes followed by ここまで in a 140-wide column. The PDF must spill onto more sheets both
// downwards and sideways.
TEST_F(PrintOutputTest, AListPageLongerOrWiderThanTheSheetGoesOnOnTheNext) {
    for (int i = 0; i < 70; ++i)
        AddRecord(("顧客" + std::to_string(i)).c_str(), "1",
                  (std::string(120, '-') + "ここまで").c_str());
    print::ListPrintInput in = Input({{"氏名", 10}, {"住所", 140}});
    in.numbers = {0, 0, 0, 0, 0};  // no page break: one document
    const print::ListPrintout printout = print::LayoutListPrint(in, ledger_, totals_);
    ASSERT_EQ(printout.pages.size(), 1u);

    ASSERT_EQ(PrintListPrintout(printout, Pdf("long.pdf"), services_), PrintResult::Printed);
    const fs::path pdf = Workspace::StartDir() / "long.pdf";
    EXPECT_GE(PdfPages(pdf), 2);
    const std::string text = PdfText(pdf);
    // Each name stands in its cell, the address after it in its own.
    for (int i : {0, 35, 69})
        EXPECT_TRUE(std::regex_search(text, std::regex("顧客" + std::to_string(i) + " *-")))
            << i << "\n"
            << text.substr(0, 400);
    // The end of each wide line is on a line of its own, not cut off.
    int ends = 0;
    // Every line that holds the end of an address must hold no customer name. The end is therefore
    // printed on a sheet of its own to the right.
    for (const std::string& line : Lines(text))
        if (line.find("ここまで") != std::string::npos) {
            ++ends;
            EXPECT_EQ(line.find("顧客"), std::string::npos) << line;
        }
    // Exactly 70 endings means each record's tail printed once, with none cut off and none
    // repeated.
    EXPECT_EQ(ends, 70);
}

// An empty two-page printout is sent to three destinations that cannot be printed to. Each must
// return Failed after exactly one message, and the messages mark line breaks with \r.
TEST_F(PrintOutputTest, WhatDoesNotPrintIsSaidAndNotTakenForPrinted) {
    print::ListPrintout printout;
    printout.pages.resize(2);
    struct Case {
        PrintDestination destination;
        std::string message;
    };
    PrintDestination nowhere;
    nowhere.kind = PrintDestination::Kind::Printer;
    nowhere.printer = QStringLiteral("存在しないプリンタ");
    PrintDestination unwritable = Pdf("no-such-folder/list.pdf");
    // Pdf("") gives the StartDir path itself. Clearing the file name afterwards leaves a
    // destination with no name at all.
    PrintDestination unnamed = Pdf("");
    unnamed.pdf_file.clear();
    const std::string folder = (Workspace::StartDir() / "no-such-folder/list.pdf").string();
    const Case cases[] = {
        {nowhere, "プリンタ「存在しないプリンタ」が見つかりません。\r印刷していません。"},
        {unwritable, "PDFファイル「" + folder +
                         "」を作成できませんでした。\r保存先のフォルダと書き込みの権限を確かめて"
                         "ください。"},
        {unnamed, "保存するPDFファイルの名前がありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing::ScriptedQuestions questions;
        // Each case gets fresh questions, so Messages holds only that case's message. The one
        // scripted Ok answers it.
        PrintServices services(questions, jobs_);
        questions.Then(Answer::Ok);
        EXPECT_EQ(PrintListPrintout(printout, c.destination, services), PrintResult::Failed);
        EXPECT_EQ(questions.Messages(), std::vector<std::string>{c.message});
    }
    // A failed write must not create the missing folder.
    EXPECT_FALSE(fs::exists(Workspace::StartDir() / "no-such-folder"));
}

// A PDF holds customers' names: a new one is its owner's alone whatever the
// umask, and one printed over keeps the permissions its owner gave it.
TEST_F(PrintOutputTest, APdfIsItsOwnersAloneAndOnePrintedOverKeepsItsPermissions) {
    // With umask 022, a file created with the usual 0666 mode would be 0644. The test expects 0600
    // for the new PDF. It then sets 0640 and expects a second print to keep it. umask is restored
    // before any check, so it is reset whether or not a check fails.
    AddRecord("山田一郎", "1000", "東京都品川区西大井１");
    const print::ListPrintout printout =
        print::LayoutListPrint(Input({{"氏名", 12}, {"住所", 40}}), ledger_, totals_);
    const fs::path pdf = Workspace::StartDir() / "list.pdf";
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    const mode_t was = ::umask(022);
    const PrintResult first = PrintListPrintout(printout, Pdf("list.pdf"), services_);
    const fs::perms made = fs::status(pdf).permissions();
    fs::permissions(pdf, shared);
    const PrintResult again = PrintListPrintout(printout, Pdf("list.pdf"), services_);
    const fs::perms kept = fs::status(pdf).permissions();
    ::umask(was);
    EXPECT_EQ(first, PrintResult::Printed);
    EXPECT_EQ(again, PrintResult::Printed);
    EXPECT_EQ(made, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(kept, shared);
    EXPECT_NE(PdfText(pdf).find("山田一郎"), std::string::npos);
}

// The preview hook redirects the printer to shown.pdf so its pages can be read, then returns
// whether to print. false must give Cancelled and no printed.pdf. true must give Printed. Running
// false first is what makes the file-exists check meaningful.
TEST_F(PrintOutputTest, ThePreviewShowsThePagesAndPrintsOnlyWhenAsked) {
    AddRecord("山田", "100");
    print::ListPrintInput in = Input({{"氏名", 10}, {"売上", 10}});
    const print::ListPrintout printout = print::LayoutListPrint(in, ledger_, totals_);
    const fs::path shown = Workspace::StartDir() / "shown.pdf";
    for (bool print : {false, true}) {
        SCOPED_TRACE(print);
        int previews = 0;
        services_.preview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            ++previews;
            // What the preview would show, kept as a file to read.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(shown.string()));
            paint(printer);
            return print;
        };
        PrintDestination destination = Pdf("printed.pdf");
        destination.preview = true;
        EXPECT_EQ(PrintListPrintout(printout, destination, services_),
                  print ? PrintResult::Printed : PrintResult::Cancelled);
        EXPECT_EQ(previews, 1);
        EXPECT_NE(PdfText(shown).find("山田"), std::string::npos);
        EXPECT_EQ(fs::exists(Workspace::StartDir() / "printed.pdf"), print);
    }
    // After the true round, the previewed pages and the printed file must hold the same text.
    EXPECT_EQ(PdfText(shown), PdfText(Workspace::StartDir() / "printed.pdf"));
    EXPECT_TRUE(questions_.Messages().empty());
}

// The zero-delay timer fires only once the event loop turns inside the modal preview. It then
// triggers the preview's own Print action, found by its translated text. If no preview is modal,
// shown stays false.
TEST_F(PrintOutputTest, ThePreviewWindowsPrintButtonPrintsThroughTheSamePath) {
    AddRecord("山田", "100");
    const print::ListPrintout printout =
        print::LayoutListPrint(Input({{"氏名", 10}, {"売上", 10}}), ledger_, totals_);
    PrintDestination destination = Pdf("from-preview.pdf");
    destination.preview = true;
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) return;
        shown = true;
        for (QAction* action : preview->findChildren<QAction*>())
            if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                action->trigger();
    });
    EXPECT_EQ(PrintListPrintout(printout, destination, services_), PrintResult::Printed);
    EXPECT_TRUE(shown);
    EXPECT_NE(PdfText(Workspace::StartDir() / "from-preview.pdf").find("山田"), std::string::npos);
}

// A form of one record: an item where its layout units say, over the form's
// background image.
class FormPrintTest : public PrintOutputTest {
  protected:
    // The form saves a 200 × 100 pixel red image as 請求書.jpg and sizes the form at 100 × 50 mm.
    // Item 1 is a square at 500, 300 layout units. Item 2 refers to 氏名 and sits near the left
    // edge.
    FormPrintTest() : forms_(db_) {
        forms_.FormCreate(Workspace::StartDir());
        forms_.OpenForm(1);
        // A red background of 100 × 50 mm.
        QImage red(200, 100, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(QString::fromStdString((Workspace::StartDir() / "請求書.jpg").string()));
        Set(forms_.Data(), {{"印刷名", "請求書"},
                            {"印刷フォーム", "請求書"},
                            {"印刷フォームの印刷", "True"},
                            {"印刷サイズＸ", "100"},
                            {"印刷サイズＹ", "50"},
                            {"項目1", "■"},
                            {"項目2", "氏名　様"}});
        Set(forms_.PosX(), {{"Ｘ座標1", "500"}, {"Ｘ座標2", "40"}});  // 131.9 mm, 10.5 mm
        Set(forms_.PosY(), {{"Ｙ座標1", "300"}, {"Ｙ座標2", "40"}});  // 79.1 mm
        Set(forms_.Size(), {{"サイズ1", "20"}, {"サイズ2", "12"}});
        AddRecord("山田", "100");
    }
    // Set edits the table's current record, writes each field through sj, and posts once.
    static void Set(store::Table& table,
                    std::initializer_list<std::pair<const char*, const char*>> values) {
        table.Edit();
        for (const auto& [field, value] : values)
            table.SetText(sj(field), sj(value));
        table.Post();
    }
    print::PrintForms forms_;
};

TEST_F(FormPrintTest, AnItemLandsWhereItsLayoutUnitsSayOverTheBackground) {
    // Item 2's 氏名 must print the record's 山田 in the text.
    ASSERT_EQ(PrintFormForRecord(forms_, 1, ledger_, 1, {}, Pdf("form.pdf"), services_),
              PrintResult::Printed);
    const fs::path pdf = Workspace::StartDir() / "form.pdf";
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_NE(PdfText(pdf).find("山田"), std::string::npos) << PdfText(pdf);

    constexpr int kDpi = 254;  // ten pixels a millimetre
    const QImage page = testing::PdfPageImage(pdf, 1, kDpi);
    ASSERT_FALSE(page.isNull());
    // The square of item 1: the top-left corner of its ink.
    int left = page.width(), top = page.height();
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Dark pixels are the square's ink, since the background is red. At 10 px/mm, x > 1000
            // skips everything left of 100 mm, which includes item 2's text at 10.5 mm.
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60 && x > 1000) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    // unit_px is 10 px/mm times 100 mm divided by the units in 100 mm. The expected left is 500 ×
    // unit_px, about 1319 px for 131.9 mm, and 10 px of tolerance is one millimetre.
    const double unit_px = kDpi / 25.4 * 100.0 / print::kUnitsPer100Mm;
    EXPECT_NEAR(left, 500 * unit_px, 10);  // within a millimetre
    EXPECT_NEAR(top, 300 * unit_px, 10);
    // The background covers the form's 100 × 50 mm and no more.
    auto red = [&page](double x_mm, double y_mm) {
        const QColor c = page.pixelColor(static_cast<int>(x_mm * 10), static_cast<int>(y_mm * 10));
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    EXPECT_TRUE(red(50, 25));
    EXPECT_TRUE(red(98, 48));
    EXPECT_FALSE(red(102, 25));
    EXPECT_FALSE(red(50, 52));
}

TEST_F(FormPrintTest, AFormWithoutItsImageOrNotPrintingItHasAWhitePage) {
    // ない画像 names an image that does not exist. Whether the image is printed or not, the form still
    // prints, with a white background.
    for (const char* print_image : {"True", "False"}) {
        SCOPED_TRACE(print_image);
        Set(forms_.Data(), {{"印刷フォーム", "ない画像"}, {"印刷フォームの印刷", print_image}});
        const std::string name = std::string("blank-") + print_image + ".pdf";
        ASSERT_EQ(PrintFormForRecord(forms_, 1, ledger_, 1, {}, Pdf(name.c_str()), services_),
                  PrintResult::Printed);
        const QImage page = testing::PdfPageImage(Workspace::StartDir() / name, 1, 50);
        // At 50 dpi, pixel 100, 50 sits at about 50.8 by 25.4 mm, the middle of where a background
        // would lie.
        const QColor c = page.pixelColor(50 * 50 / 25, 25 * 50 / 25);
        EXPECT_EQ(c, QColor(Qt::white));
    }
}

}  // namespace
}  // namespace ravelto::ui
