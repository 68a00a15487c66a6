#pragma once

// 定型印刷 (Print1Click … Print10Click) of the ledger window: the pages of a
// print form to the destination chosen in the print dialog. On a printer
// the calibration of the printer places the items; a PDF file shows the
// form as designed (379 layout units are 100 mm), every page of one command
// in one file.

#include <functional>

#include "core/ledger/questions.h"
#include "ui/print/print_output.h"
// A form's slots are a member named like Qt's keyword `slots`.
#pragma push_macro("slots")
#undef slots
#include "core/print/fixed_form_print.h"
#pragma pop_macro("slots")

namespace ravelto::ledgerwin {
class ReceiveDataForm;
}

namespace ravelto::ui {

// The calibration in effect: the print function window's values, or the
// files when it was never shown.
using CalibrationSource = std::function<print::CalibrationProfiles()>;

// The pages of `printout` to `destination`. `several_printers`: more than
// one printer is installed (the profiles' printer names count only then).
PrintResult PrintFixedForm(const print::FixedFormPrintout& printout,
                           const PrintDestination& destination,
                           const print::CalibrationProfiles& calibration, bool several_printers,
                           PrintServices& services);

// Invoices for several customers to a PDF: one file for all (いいえ), one
// file per customer in the chosen file's folder (はい), or nothing (ｷｬﾝｾﾙ).
// No for a print of one customer, without asking.
Answer AskFilePerCustomer(const print::FixedFormPrintout& printout,
                          const PrintDestination& destination, Questions& questions);
// The pages of each customer in a PDF file of their own, named after the
// customer and the month, in the folder of destination.pdf_file; a file
// already there is never overwritten (the new one gets a number).
PrintResult PrintFixedFormPerCustomer(const print::FixedFormPrintout& printout,
                                      const PrintDestination& destination,
                                      const print::CalibrationProfiles& calibration,
                                      bool several_printers, PrintServices& services);

// Print<k>Click: the form of menu entry k for the window's record or view.
// A PDF of several customers' invoices may be written one file per customer.
// A total invoice (a form with 合計 items) printed or written to PDF is
// issued (PrintTotalInvoice); its preview issues nothing.
PrintResult CallPrint(ledgerwin::ReceiveDataForm& form, print::PrintForms& forms, int k,
                      const DestinationChooser& choose, const CalibrationSource& calibration,
                      PrintServices& services);

}  // namespace ravelto::ui
