#pragma once

// 定型印刷 of a total invoice (a form with 合計 items): each customer's page
// is issued as it goes to the printer or the PDF file, numbered first so
// that 請求書番号 and 発行日 print, and its page is kept in the archive as a
// PDF drawn as the form is designed. A preview issues nothing; printing from
// it issues then.

#include <filesystem>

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

// The pages of `printout` as a PDF file on the form's own paper, placed as
// designed with the character width `char_width`. Throws std::runtime_error,
// what() Japanese UTF-8, when the file could not be written.
void WriteFixedFormPdf(const print::FixedFormPrintout& printout, const std::filesystem::path& file,
                       int char_width);

// The total invoice of `run` (begun with its destination chosen) to
// `destination`: on a printer each page is a job and a document of its own;
// to PDF all pages in one file issued together, or one file per customer.
PrintResult PrintTotalInvoice(ledgerwin::ReceiveDataForm& form, print::FixedFormRun& run,
                              PrintDestination destination,
                              const print::CalibrationProfiles& calibration, bool several_printers,
                              PrintServices& services);

}  // namespace ravelto::ui
