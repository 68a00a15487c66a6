#include "ui/print/fixed_form_command.h"

#include <QPainter>
#include <QPrinter>

#include "core/ledger/questions.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/print/print_forms.h"
#include "ui/qtext.h"

namespace ravelto::ui {

PrintResult PrintFixedForm(const print::FixedFormPrintout& printout,
                           const PrintDestination& destination,
                           const print::CalibrationProfiles& calibration, bool several_printers,
                           PrintServices& services) {
    if (printout.pages.empty()) return PrintResult::Cancelled;
    const bool to_printer = destination.kind == PrintDestination::Kind::Printer;
    const std::string printer_name =
        to_printer ? Utf8ToCp932Lossy(destination.printer.toStdString()) : std::string();
    const int profile =
        print::CalibrationProfileFor(calibration.printers, printer_name, several_printers);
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

    PrintJob job;
    job.name = printout.header.name.empty() ? QStringLiteral("定型印刷")
                                            : ToQ(printout.header.name) + QStringLiteral("印刷");
    job.documents = static_cast<int>(pages.size());
    // A printer's calibration counts from its printable area; a PDF is the
    // paper as designed.
    job.full_page = !to_printer;
    job.paint = [&pages, &used, to_printer](int i, QPrinter& printer, QPainter& painter) {
        const FormPage& page = pages[static_cast<size_t>(i)];
        if (to_printer)
            PaintCalibratedFormPage(painter, printer, page, used);
        else
            PaintFormPage(painter, printer, page);
        return true;
    };
    return Print(job, destination, services);
}

PrintResult CallPrint(ledgerwin::ReceiveDataForm& form, print::PrintForms& forms, int k,
                      const DestinationChooser& choose, const CalibrationSource& calibration,
                      PrintServices& services) {
    std::optional<PrintDestination> destination;
    const std::optional<print::FixedFormPrintout> printout = form.CallPrint(k, forms, [&] {
        destination = choose();
        return destination.has_value();
    });
    if (!printout || !destination) return PrintResult::Cancelled;
    return PrintFixedForm(*printout, *destination, calibration(), form.State().SeveralPrinters != 0,
                          services);
}

}  // namespace ravelto::ui
