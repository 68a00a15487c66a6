// 一覧印刷 (PrintBClick) from the ledger window: the pending record saved,
// then the list print of what the window shows.

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/list_print.h"

namespace ravelto::ledgerwin {

std::optional<print::ListPrintout> ReceiveDataForm::PrintBClick(
    const store::Table& widths, const std::function<bool()>& printer_setup) {
    // The print reads the view as stored.
    if (!SavePendingRecord()) {
        Notify();
        return std::nullopt;
    }
    std::optional<print::ListPrintout> printout = print::RunListPrint(
        start_dir_, print::ListPrintViewOf(*this), widths, questions_, clock_, printer_setup);
    Notify();
    return printout;
}

}  // namespace ravelto::ledgerwin
