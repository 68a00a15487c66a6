/*
 * Builds the list printout from the ledger form and the widths table, asks the chooser for a
 * destination through the form's callback, and sends the printout there.
 */
#include "ui/print/list_print_command.h"

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/list_print.h"

namespace ravelto::ui {

PrintResult PrintBClick(ledgerwin::ReceiveDataForm& form, const store::Table& widths,
                        const DestinationChooser& choose, PrintServices& services) {
    std::optional<PrintDestination> destination;
    const std::optional<print::ListPrintout> printout = form.PrintBClick(widths, [&] {
        destination = choose();
        return destination.has_value();
    });
    // A missing printout or a declined chooser both end as Cancelled, and nothing is printed.
    if (!printout || !destination) return PrintResult::Cancelled;
    return PrintListPrintout(*printout, *destination, services);
}

}  // namespace ravelto::ui
