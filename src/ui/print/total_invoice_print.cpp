/*
 * Prints a total-invoice run to a printer or to PDF by splitting its pages into batches. It hands
 * the batches to ReceiveDataForm::IssueTotalInvoices together with two callbacks: output sends a
 * batch to the destination through PrintFixedForm, and archive writes a copy through
 * WriteFixedFormPdf. When a preview is asked for, it runs first on an expanded copy of the run. If
 * the user chooses to print from it, the run becomes a direct print with the page layout picked
 * there. After issuing, a message lists up to ten saved files followed by the issue summary.
 */
#include "ui/print/total_invoice_print.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <stdexcept>

#include "core/ledger/questions.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/print/invoice_files.h"
#include "core/text/cp932.h"
#include "ui/print/fixed_form_command.h"
#include "ui/qtext.h"

namespace ravelto::ui {

void WriteFixedFormPdf(const print::FixedFormPrintout& printout, const std::filesystem::path& file,
                       int char_width) {
    // The path's bytes are decoded with QFile::decodeName, the local file-name encoding, so a
    // non-ASCII name reaches QPrinter intact.
    const QString name = QFile::decodeName(QByteArray::fromStdString(file.string()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    printer.setFullPage(true);
    const print::FormHeader& header = printout.header;
    // The form's own size in mm with zero margins is used when both dimensions are positive,
    // otherwise A4 portrait. ExactMatch keeps the custom size from being snapped to a nearby
    // standard size.
    printer.setPageLayout(
        header.width_mm > 0 && header.height_mm > 0
            ? QPageLayout(QPageSize(QSizeF(header.width_mm, header.height_mm),
                                    QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                          QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))
            : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer.setDocName(header.name.empty() ? QStringLiteral("合計請求書") : ToQ(header.name));
    printer.setCreator(QStringLiteral("ラヴェルト For Win32"));
    const std::string shown = QDir::toNativeSeparators(name).toStdString();
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("控えのPDFファイル「" + shown + "」を作成できませんでした。");
    // A failing newPage stops the loop, but the failure is thrown only after painter.end(), so the
    // painter is always ended first.
    bool painted = true;
    for (size_t i = 0; i < printout.pages.size() && painted; ++i) {
        if (i > 0 && !printer.newPage()) {
            painted = false;
            break;
        }
        FormPage page;
        page.header = header;
        page.items = printout.pages[i];
        page.font = printout.font;
        page.image_dir = printout.image_dir;
        page.char_width = char_width;
        PaintFormPage(painter, printer, page);
    }
    if (!painter.end() || !painted)
        throw std::runtime_error("控えのPDFファイル「" + shown + "」を書き終えられませんでした。");
    // A zero-byte file means nothing reached the disk even though the painter reported success.
    if (QFileInfo(name).size() == 0)
        throw std::runtime_error("控えのPDFファイル「" + shown + "」を書き込めませんでした。");
}

PrintResult PrintTotalInvoice(ledgerwin::ReceiveDataForm& form, print::FixedFormRun& run,
                              PrintDestination destination,
                              const print::CalibrationProfiles& calibration, bool several_printers,
                              PrintServices& services) {
    // An empty run prints nothing and is reported as cancelled.
    if (run.pages.empty()) return PrintResult::Cancelled;
    if (destination.preview) {
        // The preview numbers nothing: a page shows the number it already
        // has, or none. Printing from it issues them.
        const print::FixedFormPrintout shown = form.ExpandPrint(run);
        bool print = false;
        PrintServices look = services;
        // The wrapped preview returns false, so PrintFixedForm itself prints nothing. Whether the
        // user asked to print is kept in print, and the layout chosen in the preview is carried
        // into destination for the real run below.
        look.preview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            print = services.preview ? services.preview(printer, paint)
                                     : ShowPreview(printer, paint, services.parent);
            if (print) destination.layout = printer.pageLayout();
            return false;
        };
        PrintFixedForm(shown, destination, calibration, several_printers, look);
        if (!print) return PrintResult::Cancelled;
        // From here the same destination prints directly, and its pages are issued in the batches
        // below.
        destination.preview = false;
    }

    // What goes out together: a printer's job is one page; a PDF file holds
    // every page, or one customer's.
    std::vector<std::vector<size_t>> batches;
    std::vector<QString> files;
    const QDir folder = QFileInfo(destination.pdf_file).absoluteDir();
    // For a printer there is one batch per page; for example, 5 pages give the batches {0}, {1},
    // {2}, {3} and {4}.
    if (destination.kind == PrintDestination::Kind::Printer) {
        for (size_t i = 0; i < run.pages.size(); ++i)
            batches.push_back({i});
    } else {
        // Yes gives one batch and file name per customer, No gives one batch of all pages to
        // destination.pdf_file, and any other answer cancels.
        switch (AskFilePerCustomer(run.printout, destination, services.questions)) {
            case Answer::Yes: {
                if (!folder.exists()) {
                    services.questions.Error(
                        Utf8ToCp932Lossy("保存先のフォルダ「" +
                                         QDir::toNativeSeparators(folder.path()).toStdString() +
                                         "」がありません。"));
                    return PrintResult::Failed;
                }
                // The callback tells InvoiceFilesPerCustomer whether a name already exists in the
                // target folder.
                for (const print::InvoiceFile& file : print::InvoiceFilesPerCustomer(
                         run.printout.page_customers, run.printout.month,
                         [&folder](const std::string& n) { return folder.exists(ToQ(n)); })) {
                    batches.emplace_back();
                    for (int page : file.pages)
                        batches.back().push_back(static_cast<size_t>(page));
                    files.push_back(ToQ(file.name));
                }
                break;
            }
            case Answer::No:
                batches.emplace_back();
                for (size_t i = 0; i < run.pages.size(); ++i)
                    batches.back().push_back(i);
                break;
            default:
                return PrintResult::Cancelled;
        }
    }

    // The archive's copy is the form as designed, as a PDF of it prints.
    const print::Calibration& as_designed = calibration.profiles[static_cast<size_t>(
        print::CalibrationProfileFor(calibration.printers, std::string(), several_printers))];
    ledgerwin::FixedFormSend send;
    send.archive = [&](const print::FixedFormPrintout& page, const std::filesystem::path& file) {
        WriteFixedFormPdf(page, file, as_designed.char_width);
    };
    send.output = [&](const print::FixedFormPrintout& pages, size_t batch) {
        PrintDestination one = destination;
        // files and batches grow together in the Yes branch, so batch indexes files directly; with
        // no files, every batch keeps destination.pdf_file.
        if (!files.empty()) one.pdf_file = folder.filePath(files.at(batch));
        // A batch counts as sent only when PrintFixedForm reports Printed; a cancel or a failure
        // both return false to the issuing code.
        return PrintFixedForm(pages, one, calibration, several_printers, services) ==
               PrintResult::Printed;
    };
    const ledgerwin::TotalInvoiceIssue issue = form.IssueTotalInvoices(run, batches, send);
    if (issue.failed) return PrintResult::Failed;

    QString saved;
    if (!files.empty()) {
        saved = QStringLiteral("%1 件のPDFファイルをフォルダ「%2」に保存しました。")
                    .arg(files.size())
                    .arg(QDir::toNativeSeparators(folder.absolutePath()));
        // At most ten names are listed; with 13 files, the message adds …ほか 3 件.
        for (size_t i = 0; i < files.size() && i < 10; ++i)
            saved += QStringLiteral("\r") + files[i];
        if (files.size() > 10) saved += QStringLiteral("\r…ほか %1 件").arg(files.size() - 10);
        saved += QStringLiteral("\r\r");
    }
    const QString text = saved + ToQ(ledgerwin::TotalInvoiceSummary(issue));
    // The same text is passed twice, once converted by Utf8ToCp932Lossy and once as the UTF-8
    // string.
    services.questions.Message({MessageKind::Information,
                                Utf8ToCp932Lossy(text.toStdString()),
                                MessageButtons::Ok,
                                {},
                                text.toStdString()});
    return PrintResult::Printed;
}

}  // namespace ravelto::ui
