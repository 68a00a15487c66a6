/*
 * Connects the printer choice remembered in the settings file with Qt's print dialog. Choose reads
 * the stored choice and applies it to a QPrinter, then shows a QPrintDialog with a preview button
 * added. Afterwards it turns the printer's state into a PrintDestination and stores it again
 * through ChoiceOf. Names are CP932 in the stored choice and QString on the Qt side. A failure to
 * read or write the settings is reported, but the dialog still goes on.
 */
#include "ui/print/print_destination.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include "core/ledger/questions.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

QString FromCp932(const std::string& text) {
    return ToQ(text);
}

std::string ToCp932(const QString& text) {
    return Utf8ToCp932Lossy(text.toStdString());
}

}  // namespace

QString PdfEntryText() {
    return QStringLiteral("PDFに保存");
}

void ApplyChoice(const print::PrinterChoice& choice, QPrinter& printer) {
    // A PDF choice takes precedence over the printer name. A printer name is applied only while
    // that queue is still installed.
    if (choice.pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(FromCp932(choice.pdf_file));
    } else if (!choice.printer.empty() &&
               QPrinterInfo::availablePrinterNames().contains(FromCp932(choice.printer))) {
        printer.setPrinterName(FromCp932(choice.printer));
    }
    if (!choice.paper.empty()) {
        // The paper is stored as Qt's page size key. Every standard id except Custom is tried
        // until one has that key; an unknown key leaves the paper as it was.
        const QString key = QString::fromStdString(choice.paper);
        for (int i = 0; i <= QPageSize::LastPageSize; ++i) {
            const auto id = static_cast<QPageSize::PageSizeId>(i);
            if (id == QPageSize::Custom || QPageSize::key(id) != key) continue;
            printer.setPageSize(QPageSize(id));
            break;
        }
    }
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrintDestination DestinationOf(const QPrinter& printer, bool preview) {
    PrintDestination d;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        d.kind = PrintDestination::Kind::Pdf;
        d.pdf_file = printer.outputFileName();
    } else {
        d.kind = PrintDestination::Kind::Printer;
        d.printer = printer.printerName();
    }
    d.layout = printer.pageLayout();
    d.copies = printer.copyCount();
    d.preview = preview;
    return d;
}

print::PrinterChoice ChoiceOf(const PrintDestination& destination) {
    print::PrinterChoice choice;
    choice.pdf = destination.kind == PrintDestination::Kind::Pdf;
    choice.printer = ToCp932(destination.printer);
    choice.pdf_file = ToCp932(destination.pdf_file);
    // With an invalid layout, paper and landscape keep the values of a default-built choice, so
    // ApplyChoice will not set the paper next time.
    if (destination.layout.isValid()) {
        choice.paper = QPageSize::key(destination.layout.pageSize().id()).toStdString();
        choice.landscape = destination.layout.orientation() == QPageLayout::Landscape;
    }
    return choice;
}

PrintDestinationDialog::PrintDestinationDialog(std::filesystem::path start_dir,
                                               Questions& questions, QWidget* parent)
    : start_dir_(std::move(start_dir)), questions_(questions), parent_(parent) {}

std::optional<PrintDestination> PrintDestinationDialog::Choose() {
    print::PrinterChoice remembered;
    try {
        // After a failed read, `remembered` stays default-built, and that default is what gets
        // applied.
        remembered = print::PrinterChoice::Read(start_dir_);
    } catch (const SettingsFileError& e) {
        // The dialog still opens, on the system's default printer.
        ShowError(questions_, e);
    }
    QPrinter printer(QPrinter::HighResolution);
    ApplyChoice(remembered, printer);

    QPrintDialog dialog(&printer, parent_);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    // Printing to file stays on to keep the file entry. With ranges, selection, current page and
    // collation off, the dialog cannot pick only part of the job.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    bool preview = false;
    // The button is added only if a button box is found. It accepts the dialog like OK, but with
    // `preview` set, which DestinationOf copies into the destination.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* button =
            buttons->addButton(QStringLiteral("プレビュー(&V)"), QDialogButtonBox::ActionRole);
        button->setObjectName(QStringLiteral("PreviewButton"));
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &preview] {
            preview = true;
            dialog.accept();
        });
    }
    // The file entry of the printer list, after the printers, in our words
    // (the dialog fills the list as it shows itself).
    QTimer::singleShot(0, &dialog, [this, &dialog] {
        if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
            const int last = printers->count() - 1;
            if (last >= 0 && last >= QPrinterInfo::availablePrinterNames().size())
                printers->setItemText(last, PdfEntryText());
        }
        if (Shown) Shown(dialog);
    });
    // Cancel returns nothing and leaves the stored choice untouched.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    PrintDestination destination = DestinationOf(printer, preview);
    try {
        ChoiceOf(destination).Write(start_dir_);
    } catch (const SettingsFileError& e) {
        // The print goes on; only the choice is not remembered.
        ShowError(questions_, e);
    }
    return destination;
}

}  // namespace ravelto::ui
