// 印刷設定 (PrintS1Click): what the designer's preview expands for the form
// chosen, from the ledger window's current record.

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/fixed_form_print.h"
#include "core/print/form_designer.h"
#include "core/print/print_forms.h"
#include "core/store/record_store.h"

namespace ravelto::ledgerwin {

std::unique_ptr<print::PreviewSources> ReceiveDataForm::DesignerSources(
    const print::PrintForm& form) {
    // The preview shows the record as it was typed.
    if (!SavePendingRecord()) Notify();
    const print::FormUses uses = print::PrintCheck(form);
    if (uses.date) AskDateWord();
    auto preview = std::make_unique<print::PreviewSources>(ledger_.Def());
    const int position = ledger_.RecNo();
    if (position >= 1) {
        preview->record = ledger_.ReadAt(position);
        preview->fields.SetRecord(&preview->record);
        // Read without moving: the ledger's record stays where it was.
        PrepareInvoice(invoice_, true);
        if (uses.total) print::FixedFormPages(ledger_, groups_, false, true, position, invoice_);
    }
    print::ItemSources& sources = preview->expansion.Sources();
    sources.record = &preview->fields;
    sources.total_invoice = &invoice_;
    sources.date_word = date_word_;
    sources.company = &state_.Company;
    sources.clock = &clock_;
    return preview;
}

}  // namespace ravelto::ledgerwin
