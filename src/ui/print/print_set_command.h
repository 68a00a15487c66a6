#pragma once

// 印刷設定 (PrintS1Click) from the ledger window: the form chooser, the form
// chosen opened (made when it is new), then the layout designer over it with
// the preview of the current record. The name list is written when the
// designer closes; the caller rebuilds the menu entries afterwards.

namespace ravelto {
class Questions;
}
namespace ravelto::ledgerwin {
class ReceiveDataForm;
}
namespace ravelto::print {
class PrintForms;
}

namespace ravelto::ui {

class TCarPrintForm;

void PrintS1Click(ledgerwin::ReceiveDataForm& core, print::PrintForms& forms,
                  TCarPrintForm& designer, Questions& questions);

}  // namespace ravelto::ui
