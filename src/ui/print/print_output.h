#pragma once

// Printing to a destination: a printer, a PDF file, or the preview first.
// One painting code for all three. On a printer each document is a job of
// its own, and the print system is asked whether it took the job; in a PDF
// file and in the preview the documents follow one another. Whatever did
// not print is said in Japanese; nothing claims success that did not print.

#include <QPageLayout>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "core/print/list_print.h"
#include "ui/print/form_painter.h"

class QPainter;
class QPrinter;
class QWidget;

namespace ravelto {
class Questions;
}
namespace ravelto::platform {
class PrintJobs;
}

namespace ravelto::ui {

struct PrintDestination {
    enum class Kind { Printer, Pdf };
    Kind kind = Kind::Pdf;
    QString printer;     // Printer: the queue's name
    QString pdf_file;    // Pdf: the file written
    QPageLayout layout;  // paper, orientation and margins; invalid: the printer's own
    int copies = 1;
    // Shown in the preview first, and printed only when asked there.
    bool preview = false;
};

// The print dialog, or a stand-in of a test. Nothing: cancelled.
using DestinationChooser = std::function<std::optional<PrintDestination>()>;

struct PrintServices {
    PrintServices(Questions& q, platform::PrintJobs& j, QWidget* p = nullptr)
        : questions(q), jobs(j), parent(p) {}

    Questions& questions;
    platform::PrintJobs& jobs;
    QWidget* parent = nullptr;  // of the preview
    // How long to wait for a printer's job to end before taking it as queued.
    std::chrono::milliseconds settle{3000};
    // The preview: shows what `paint` paints on `printer`; true when the user
    // asked to print it. Unset: the preview window (QPrintPreviewDialog).
    std::function<bool(QPrinter& printer, const std::function<void(QPrinter&)>& paint)> preview;
};

enum class PrintResult { Printed, Cancelled, Failed };

// Qt's preview window showing what `paint` paints; true when the user asked
// to print from it.
bool ShowPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint, QWidget* parent);

// What to print: `documents` documents, document i painted by paint(i, …);
// paint gives false when the printer could not go on.
struct PrintJob {
    QString name;  // the document's name in the print queue
    int documents = 1;
    bool full_page = false;  // positions from the paper's edge, not the printable area
    std::function<bool(int, QPrinter&, QPainter&)> paint;
};

PrintResult Print(const PrintJob& job, const PrintDestination& destination,
                  PrintServices& services);

// The list print: each page a document.
PrintResult PrintListPrintout(const print::ListPrintout& printout,
                              const PrintDestination& destination, PrintServices& services);

// One page of a form.
PrintResult PrintFormPage(const FormPage& page, const PrintDestination& destination,
                          PrintServices& services);

// A form for the ledger record `record` of `ledger` (a row of its view), as
// the form prints on paper: form `number` of `forms` expanded with the record
// and the other sources of `sources`.
PrintResult PrintFormForRecord(const print::PrintForms& forms, int number,
                               const store::Table& ledger, int record, print::ItemSources sources,
                               const PrintDestination& destination, PrintServices& services);

}  // namespace ravelto::ui
