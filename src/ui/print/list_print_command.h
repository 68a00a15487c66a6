#pragma once

// 一覧印刷 (PrintBClick, Ctrl+P) of the ledger window: the list print of the
// view, to the destination chosen in the print dialog.

#include "ui/print/print_output.h"

namespace ravelto::ledgerwin {
class ReceiveDataForm;
}
namespace ravelto::store {
class Table;
}

namespace ravelto::ui {

// `choose` is asked where the pages go (after the settings are read, before
// anything is laid out); `widths` is RcivLen.db.
PrintResult PrintBClick(ledgerwin::ReceiveDataForm& form, const store::Table& widths,
                        const DestinationChooser& choose, PrintServices& services);

}  // namespace ravelto::ui
