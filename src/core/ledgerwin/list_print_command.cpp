// 一覧印刷 (PrintBClick) from the ledger window: the pending record saved,
// then the list print of what the window shows.

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/list_print.h"

namespace ravelto::ledgerwin {

namespace {

print::ListPrintView ListPrintViewOf(ReceiveDataForm& form) {
    print::ListPrintView view;
    view.ledger = &form.Ledger();
    view.totals = &form.Totals();
    view.tab_captions = form.View().tab_captions;
    view.tab_index = form.View().tab_index;
    view.tab_period_start = form.State().TabPeriodStart;
    view.settle_day = form.State().SettleDay;
    view.totals_shown = form.View().total_panel1;
    view.balance_only = form.State().BalanceOnly != 0;
    return view;
}

}  // namespace

std::optional<print::ListPrintout> ReceiveDataForm::PrintBClick(
    const store::Table& widths, const std::function<bool()>& printer_setup) {
    // The print reads the view as stored.
    if (!SavePendingRecord()) {
        Notify();
        return std::nullopt;
    }
    std::optional<print::ListPrintout> printout = print::RunListPrint(
        start_dir_, ListPrintViewOf(*this), widths, questions_, clock_, printer_setup);
    Notify();
    return printout;
}

}  // namespace ravelto::ledgerwin
