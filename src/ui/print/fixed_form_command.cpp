/*
 * Turns a fixed-form printout into print jobs. CallPrint lets the ledger form begin the print,
 * which asks for a destination through the chooser. A run that uses total items goes to
 * PrintTotalInvoice; any other run is expanded into a printout. A printout of several customers
 * written to a PDF file without preview may be split by AskFilePerCustomer and
 * PrintFixedFormPerCustomer, which call PrintFixedForm once per customer file. PrintFixedForm
 * copies each page into a FormPage carrying the chosen calibration's character width, then paints
 * it through Print: calibrated on a printer, or as designed on the form's own paper for a PDF.
 */
#include "ui/print/fixed_form_command.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <set>

#include "core/ledger/questions.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/print/invoice_files.h"
#include "core/print/print_forms.h"
#include "ui/print/total_invoice_print.h"
#include "ui/qtext.h"

namespace ravelto::ui {

PrintResult PrintFixedForm(const print::FixedFormPrintout& printout,
                           const PrintDestination& destination,
                           const print::CalibrationProfiles& calibration, bool several_printers,
                           PrintServices& services) {
    // A printout with no pages opens no job and reports Cancelled.
    if (printout.pages.empty()) return PrintResult::Cancelled;
    const bool to_printer = destination.kind == PrintDestination::Kind::Printer;
    // A PDF passes an empty name to CalibrationProfileFor; a printer's name is first converted to
    // CP932.
    const std::string printer_name =
        to_printer ? Utf8ToCp932Lossy(destination.printer.toStdString()) : std::string();
    const int profile =
        print::CalibrationProfileFor(calibration.printers, printer_name, several_printers);
    // The chosen profile gives every page its char_width and, on a printer only, the placement
    // used by PaintCalibratedFormPage.
    const print::Calibration& used = calibration.profiles[static_cast<size_t>(profile)];

    std::vector<FormPage> pages;
    pages.reserve(printout.pages.size());
    for (const std::vector<print::PlacedItem>& items : printout.pages) {
        FormPage page;
        page.header = printout.header;
        page.items = items;
        page.font = printout.font;
        page.image_dir = printout.image_dir;
        page.char_width = used.char_width;
        pages.push_back(std::move(page));
    }

    // A PDF is the form's own paper, whatever paper the dialog last had.
    PrintDestination target = destination;
    // The layout is replaced only when both paper dimensions are positive; for example, a 210 ×
    // 297 header gives an exact-match custom size with zero margins, and otherwise the dialog's
    // layout stays.
    if (!to_printer && printout.header.width_mm > 0 && printout.header.height_mm > 0) {
        target.layout =
            QPageLayout(QPageSize(QSizeF(printout.header.width_mm, printout.header.height_mm),
                                  QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    }

    PrintJob job;
    job.name = printout.header.name.empty() ? QStringLiteral("定型印刷")
                                            : ToQ(printout.header.name) + QStringLiteral("印刷");
    job.documents = static_cast<int>(pages.size());
    // A printer's calibration counts from its printable area; a PDF is the
    // paper as designed.
    job.full_page = !to_printer;
    // The lambda holds references to the local pages and used, so Print must finish painting
    // before this function returns.
    job.paint = [&pages, &used, to_printer](int i, QPrinter& printer, QPainter& painter) {
        const FormPage& page = pages[static_cast<size_t>(i)];
        if (to_printer)
            PaintCalibratedFormPage(painter, printer, page, used);
        else
            PaintFormPage(painter, printer, page);
        return true;
    };
    return Print(job, target, services);
}

PrintResult CallPrint(ledgerwin::ReceiveDataForm& form, print::PrintForms& forms, int k,
                      const DestinationChooser& choose, const CalibrationSource& calibration,
                      PrintServices& services) {
    std::optional<PrintDestination> destination;
    // BeginPrint calls the lambda to choose a destination; the lambda stores the choice here and
    // reports whether there was one.
    std::optional<print::FixedFormRun> run = form.BeginPrint(k, forms, [&] {
        destination = choose();
        return destination.has_value();
    });
    // Either the form declined to print or no destination was chosen.
    if (!run || !destination) return PrintResult::Cancelled;
    const print::CalibrationProfiles profiles = calibration();
    const bool several_printers = form.State().SeveralPrinters != 0;
    // A total invoice is issued: numbered, recorded and archived.
    if (run->uses.total)
        return PrintTotalInvoice(form, *run, *destination, profiles, several_printers, services);
    const std::optional<print::FixedFormPrintout> printout = form.ExpandPrint(*run);
    // Only a PDF written to a file offers splitting; a preview or a printer gets a single job.
    if (destination->kind == PrintDestination::Kind::Pdf && !destination->preview) {
        // Yes splits the printout, No falls through to one file, and any other answer cancels the
        // whole print.
        switch (AskFilePerCustomer(*printout, *destination, services.questions)) {
            case Answer::Yes:
                return PrintFixedFormPerCustomer(*printout, *destination, profiles,
                                                 several_printers, services);
            case Answer::No:
                break;
            default:
                return PrintResult::Cancelled;
        }
    }
    return PrintFixedForm(*printout, *destination, profiles, several_printers, services);
}

Answer AskFilePerCustomer(const print::FixedFormPrintout& printout,
                          const PrintDestination& destination, Questions& questions) {
    // Customers are counted once each; for example, page customers A, A, B count as 2, and fewer
    // than 2 answers No without a question.
    std::set<std::string> customers(printout.page_customers.begin(), printout.page_customers.end());
    if (customers.size() < 2) return Answer::No;
    const QFileInfo file(destination.pdf_file);
    const QString text =
        QStringLiteral(
            "%1人のお客様の請求書です。お客様ごとに別々のPDFファイルに保存しますか？"
            "\r\rはい：フォルダ「%2」に、お客様ごとに「氏名_月.pdf」の名前で保存"
            "\r　　　（同じ名前のファイルがあるときは番号を付け、上書きしません）"
            "\rいいえ：まとめて 1 つのファイル「%3」に保存")
            .arg(customers.size())
            .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
    // The request carries both the CP932 text and the UTF-8 text of the same message.
    MessageRequest request{MessageKind::Confirmation,
                           Utf8ToCp932Lossy(text.toStdString()),
                           MessageButtons::YesNoCancel,
                           {},
                           text.toStdString()};
    return questions.Message(request);
}

PrintResult PrintFixedFormPerCustomer(const print::FixedFormPrintout& printout,
                                      const PrintDestination& destination,
                                      const print::CalibrationProfiles& calibration,
                                      bool several_printers, PrintServices& services) {
    // Only the folder of the chosen file is used; each customer file gets its own name inside it.
    const QDir folder = QFileInfo(destination.pdf_file).absoluteDir();
    if (!folder.exists()) {
        services.questions.Error(Utf8ToCp932Lossy(
            "保存先のフォルダ「" + QDir::toNativeSeparators(folder.path()).toStdString() +
            "」がありません。"));
        return PrintResult::Failed;
    }
    // The callback tells InvoiceFilesPerCustomer which names are already taken in the folder.
    const std::vector<print::InvoiceFile> files = print::InvoiceFilesPerCustomer(
        printout.page_customers, printout.month,
        [&folder](const std::string& name) { return folder.exists(ToQ(name)); });
    std::vector<QString> written;
    for (const print::InvoiceFile& file : files) {
        print::FixedFormPrintout part;
        part.header = printout.header;
        part.font = printout.font;
        part.image_dir = printout.image_dir;
        for (int page : file.pages)
            part.pages.push_back(printout.pages[static_cast<size_t>(page)]);
        PrintDestination one = destination;
        one.pdf_file = folder.filePath(ToQ(file.name));
        // Each customer file is a separate job, so it goes through PrintFixedForm's layout and
        // calibration lookup on its own.
        const PrintResult result =
            PrintFixedForm(part, one, calibration, several_printers, services);
        // The first file not printed stops the loop, so later customers are not written.
        if (result != PrintResult::Printed) {
            // The files already written stay; the message says which.
            if (!written.empty())
                services.questions.Inform(
                    Utf8ToCp932Lossy(QStringLiteral("それまでの %1 件は保存されています。")
                                         .arg(written.size())
                                         .toStdString()));
            return result;
        }
        written.push_back(ToQ(file.name));
    }
    QString list;
    // At most 10 names are listed; for example, 13 files show 10 names followed by "…ほか 3 件".
    for (size_t i = 0; i < written.size() && i < 10; ++i)
        list += QStringLiteral("\r") + written[i];
    if (written.size() > 10) list += QStringLiteral("\r…ほか %1 件").arg(written.size() - 10);
    const QString text = QStringLiteral("%1 件のPDFファイルをフォルダ「%2」に保存しました。%3")
                             .arg(written.size())
                             .arg(QDir::toNativeSeparators(folder.absolutePath()), list);
    services.questions.Message({MessageKind::Information,
                                Utf8ToCp932Lossy(text.toStdString()),
                                MessageButtons::Ok,
                                {},
                                text.toStdString()});
    return PrintResult::Printed;
}

}  // namespace ravelto::ui
