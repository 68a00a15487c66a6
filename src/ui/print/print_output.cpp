/*
 * Turns a PrintJob into output along one of three paths. Print shows the preview first when asked,
 * then passes the destination, with the paper the preview left, to ToPdf or ToPrinter. ToPdf
 * paints every document into one file with one painter. ToPrinter opens a fresh QPrinter and
 * painter per document, so each becomes its own queue job, and asks the platform's job list how
 * that job ended before going on. Every failure is told through Questions and returns Failed.
 */
#include "ui/print/print_output.h"

#include <filesystem>
#include <system_error>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/ledger/questions.h"
#include "core/store/file_modes.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "ui/print/list_painter.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// Messages are written in UTF-8 here and converted lossily to the CP932 that Questions takes.
void Tell(PrintServices& services, const std::string& utf8) {
    services.questions.Error(Utf8ToCp932Lossy(utf8));
}

void Configure(QPrinter& printer, const PrintJob& job, const PrintDestination& destination) {
    // An invalid layout keeps the printer's own paper and margins. A copy count of zero or less
    // prints once.
    if (destination.layout.isValid()) printer.setPageLayout(destination.layout);
    printer.setFullPage(job.full_page);
    printer.setDocName(job.name);
    printer.setCopyCount(std::max(1, destination.copies));
}

}  // namespace

// The default preview: Qt's window, whose print button prints through us.
bool ShowPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint, QWidget* parent) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* p) { paint(*p); });
    bool print = false;
    // Its own print action would send every page as one job and never ask
    // whether the job was taken: printing goes through Print instead.
    const QString print_text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text() != print_text) continue;
        action->disconnect();
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &print] {
            print = true;
            dialog.accept();
        });
    }
    // exec's result is ignored: closing the window any way other than the print action leaves
    // `print` false.
    dialog.exec();
    return print;
}

namespace {

// Paints every document into one open painter, a new page between them.
bool PaintAll(const PrintJob& job, QPrinter& printer, QPainter& painter) {
    for (int i = 0; i < job.documents; ++i) {
        // newPage comes only between documents, so no blank sheet precedes the first; either
        // failure stops the whole run.
        if (i > 0 && !printer.newPage()) return false;
        if (!job.paint(i, printer, painter)) return false;
    }
    return true;
}

PrintResult ToPdf(const PrintJob& job, const PrintDestination& destination,
                  PrintServices& services) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(destination.pdf_file);
    Configure(printer, job, destination);
    const std::string file = destination.pdf_file.toStdString();
    // The empty name is checked before anything touches the file system, so no file is created for
    // it.
    if (destination.pdf_file.isEmpty()) {
        Tell(services, "保存するPDFファイルの名前がありません。");
        return PrintResult::Failed;
    }
    // Made first with the folder's permissions: the printer would give a
    // new file the umask's, and a file that is there keeps its own.
    const std::filesystem::path path(QFile::encodeName(destination.pdf_file).toStdString());
    std::error_code ec;
    const bool made = store::MakeEmptyFile(path, ec);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The path is removed only when MakeEmptyFile reported true.
        if (made) std::filesystem::remove(path, ec);
        Tell(services, "PDFファイル「" + file +
                           "」を作成できませんでした。\r保存先のフォルダと書き込みの権限を確かめて"
                           "ください。");
        return PrintResult::Failed;
    }
    const bool painted = PaintAll(job, printer, painter);
    // end runs even after painting failed, so the file is closed before the error is reported.
    if (!painter.end() || !painted) {
        Tell(services, "PDFファイル「" + file + "」を書き終えられませんでした。");
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

PrintResult ToPrinter(const PrintJob& job, const PrintDestination& destination,
                      PrintServices& services) {
    const std::string name = destination.printer.toStdString();
    for (int i = 0; i < job.documents; ++i) {
        // With several documents, messages name the page: document index 1 of 3 gives （2頁目） plus
        // the note that later pages were not printed. A one-document job gets neither.
        const std::string page =
            job.documents > 1 ? "（" + std::to_string(i + 1) + "頁目）" : std::string();
        const std::string rest =
            i + 1 < job.documents ? "\rそれより後の頁は印刷していません。" : std::string();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(destination.printer);
        // Without the print system (or the printer) Qt quietly turns the
        // printer into a PDF file of no name.
        if (printer.outputFormat() != QPrinter::NativeFormat || !printer.isValid() ||
            printer.printerName() != destination.printer) {
            Tell(services, "プリンタ「" + name + "」が見つかりません。\r印刷していません。");
            return PrintResult::Failed;
        }
        Configure(printer, job, destination);
        if (job.documents > 1)
            printer.setDocName(job.name + QStringLiteral(" %1/%2").arg(i + 1).arg(job.documents));
        // The mark is taken before begin. Outcome is later asked about this printer against it,
        // waiting up to services.settle.
        const int mark = services.jobs.Mark(destination.printer);
        QPainter painter;
        if (!painter.begin(&printer)) {
            // On the first document the message says nothing was printed. On a later one it says
            // the later pages were not, since earlier jobs have already been sent.
            Tell(services, "プリンタ「" + name + "」で印刷を始められませんでした" + page + "。" +
                               (i > 0 ? rest : "\r印刷していません。"));
            return PrintResult::Failed;
        }
        const bool painted = job.paint(i, printer, painter);
        // abort before end cancels the print run, so a partly painted document is not submitted.
        if (!painted) printer.abort();
        const bool ended = painter.end();
        if (!painted || !ended) {
            Tell(services,
                 "プリンタ「" + name + "」での印刷が途中で止まりました" + page + "。" + rest);
            return PrintResult::Failed;
        }
        switch (services.jobs.Outcome(destination.printer, mark, services.settle)) {
            case platform::JobOutcome::Accepted:
            // An unknown outcome counts as taken, and the loop goes on to the next document.
            case platform::JobOutcome::Unknown:
                break;
            case platform::JobOutcome::Refused:
                Tell(services, "プリンタ「" + name + "」が印刷を受け付けませんでした" + page +
                                   "。\rプリンタの状態を確かめてください。" + rest);
                return PrintResult::Failed;
            case platform::JobOutcome::Failed:
                Tell(services,
                     "プリンタ「" + name + "」での印刷が失敗しました" + page + "。" + rest);
                return PrintResult::Failed;
            case platform::JobOutcome::Cancelled:
                Tell(services,
                     "プリンタ「" + name + "」での印刷が取り消されました" + page + "。" + rest);
                return PrintResult::Failed;
        }
    }
    return PrintResult::Printed;
}

}  // namespace

PrintResult Print(const PrintJob& job, const PrintDestination& given, PrintServices& services) {
    PrintDestination destination = given;
    if (destination.preview) {
        QPrinter printer(QPrinter::HighResolution);
        // A PDF destination previews on the default printer; only a printer destination names a
        // queue.
        if (destination.kind == PrintDestination::Kind::Printer)
            printer.setPrinterName(destination.printer);
        Configure(printer, job, destination);
        auto paint = [&job](QPrinter& p) {
            QPainter painter(&p);
            // If a painter cannot start on the preview's printer, nothing is painted; PaintAll's
            // result is not used here.
            if (!painter.isActive()) return;
            PaintAll(job, p, painter);
        };
        const bool print = services.preview ? services.preview(printer, paint)
                                            : ShowPreview(printer, paint, services.parent);
        if (!print) return PrintResult::Cancelled;
        // The paper as the preview left it.
        destination.layout = printer.pageLayout();
        // Cleared so the destination passed on prints directly. Kind, printer and copies are kept
        // as given.
        destination.preview = false;
    }
    return destination.kind == PrintDestination::Kind::Pdf ? ToPdf(job, destination, services)
                                                           : ToPrinter(job, destination, services);
}

PrintResult PrintListPrintout(const print::ListPrintout& printout,
                              const PrintDestination& destination, PrintServices& services) {
    PrintJob job;
    job.name = QStringLiteral("一覧印刷");
    job.documents = static_cast<int>(printout.pages.size());
    // The lambda refers to `printout`, which outlives it because Print returns first. A fresh
    // ListPainter per document starts each page with new state.
    job.paint = [&printout](int i, QPrinter& printer, QPainter& painter) {
        ListPainter list(painter, printer, printout.font);
        return list.Paint(printout.pages[static_cast<size_t>(i)]);
    };
    return Print(job, destination, services);
}

PrintResult PrintFormPage(const FormPage& page, const PrintDestination& destination,
                          PrintServices& services) {
    PrintJob job;
    job.name = page.header.name.empty() ? QStringLiteral("定型印刷")
                                        : ToQ(page.header.name) + QStringLiteral("印刷");
    // Form positions are measured from the paper's edge. The job has its default single document,
    // and painting always reports success.
    job.full_page = true;
    job.paint = [&page](int, QPrinter& printer, QPainter& painter) {
        PaintFormPage(painter, printer, page);
        return true;
    };
    return Print(job, destination, services);
}

PrintResult PrintFormForRecord(const print::PrintForms& forms, int number,
                               const store::Table& ledger, int record, print::ItemSources sources,
                               const PrintDestination& destination, PrintServices& services) {
    // The record is read once and wrapped as the record source. A missing questions source falls
    // back to the services' own, and the form page is then built and printed.
    const store::Record read = ledger.ReadAt(record);
    print::RecordFields fields(ledger.Def(), &read);
    sources.record = &fields;
    if (!sources.questions) sources.questions = &services.questions;
    print::ItemExpansion expansion(sources);
    const FormPage page = MakeFormPage(forms, number, expansion);
    return PrintFormPage(page, destination, services);
}

}  // namespace ravelto::ui
