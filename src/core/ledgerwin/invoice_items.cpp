// The items of a qualified invoice on the user's own forms (合計10％対象 …
// 発行日): what the total invoice carries besides its seven totals.

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/item_expansion.h"
#include "core/settings/invoice_settings.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"
#include "core/text/reiwa.h"

namespace ravelto::ledgerwin {

void ReceiveDataForm::PrepareInvoice(print::TotalInvoice& invoice, bool sample) const {
    InvoiceSettings settings;
    try {
        settings.Read(start_dir_);
    } catch (const SettingsFileError&) {
        // Unreadable: the defaults, as with no file.
    }
    invoice.rounding = settings.rounding;
    invoice.rest_of_fees_is_advance = settings.rest_of_fees_is_advance;
    invoice.period.clear();
    try {
        if (!state_.SelectedMonthLabel.empty()) {
            const MonthPeriod p = PeriodOfLabel(state_.SelectedMonthLabel, state_.SettleDay);
            invoice.period = ShowEra(p.first) + sj("～") + ShowEra(p.last);
        }
        invoice.issue_date = DateToEraString(clock_.Today());
    } catch (const DateError&) {
        invoice.issue_date.clear();
    }
    invoice.number = sample ? "000000" : std::string();
}

bool ReceiveDataForm::SaveForStatement() {
    if (SavePendingRecord()) return true;
    Notify();
    return false;
}

}  // namespace ravelto::ledgerwin
