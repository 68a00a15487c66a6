#pragma once

// ﾌｧｲﾙ ▸ 請求明細書印刷: the 請求明細書 of the record's customer, or of every
// customer of the month shown, issued and sent to the printer or to PDF files
// (one per customer). A preview numbers nothing; printing from it issues
// then. ﾌｧｲﾙ ▸ 発行済み請求書 and 編集 ▸ インボイス設定 open their windows.

#include <filesystem>
#include <functional>

#include "ui/print/print_output.h"

namespace ravelto {
class Clock;
}
namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store
namespace ravelto::ledgerwin {
class ReceiveDataForm;
}

namespace ravelto::ui {

struct BillingServices {
    store::Database& db;   // the ledger's connection
    store::Table* groups;  // RcTotalName.DB
    const Clock& clock;
    DestinationChooser choose;
    PrintServices& print;
};

PrintResult StatementPrintClick(ledgerwin::ReceiveDataForm& form, BillingServices& services);

// 発行済み請求書: the window over the issued documents.
void IssuedClick(ledgerwin::ReceiveDataForm& form, BillingServices& services);

// インボイス設定: the dialog, the registration number checked as the
// company information's is, the settings file written.
void InvoiceSetClick(ledgerwin::ReceiveDataForm& form, Questions& questions, QWidget* parent);

}  // namespace ravelto::ui
