// The ledger window's commands of the personal view: the batch payment and
// the period limit.

#include <exception>
#include <string>

#include "core/accounting/balance.h"
#include "core/accounting/batch_payment.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/period_limit.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/filter_expression.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

void ReceiveDataForm::Button2Click() {
    if (!view_.kojin_panel || events_ == nullptr) return;
    static const std::string balance_clause = sj("and (残金合計 <> 0)");
    static const std::string sales_date_is = sj("(売上日 = ");

    BatchPaymentRequest request;
    request.today = clock_.Today();
    request.date_text = accounting::BatchPaymentDateText(request.today);
    request.amount_text = "0";
    request.kinds = {sj("口座振込み"), sj("持参")};
    const std::optional<BatchPaymentResult> answer = questions_.AskBatchPayment(request);
    if (!answer) return;
    accounting::BatchPayment payment;
    try {
        payment.amount = accounting::ReadBatchAmount(answer->amount_text);
    } catch (const accounting::AmountError& error) {
        questions_.Warn(Utf8ToCp932Lossy(error.what()));
        return;
    }
    if (payment.amount == 0) return;
    // The date lands in many records at once: only a real date is taken.
    const std::optional<std::string> date = accounting::BatchPaymentDate(answer->date_text);
    if (!date) {
        questions_.Warn(accounting::BatchDateRefusal(clock_.Today()));
        return;
    }
    payment.date = *date;
    payment.kind = answer->kind_text;
    if (!SavePendingRecord()) return;

    // The newest month (tab 1) takes the payments, whichever month was
    // selected before the personal view.
    const std::string newest = view_.tab_captions.size() > 1 ? view_.tab_captions[1] : "";
    accounting::TotalsContext context;
    context.selected_month_label = newest;
    context.single_month = view_.tab_captions.size() == 2;

    const FilterWas ledger_was(ledger_), totals_was(totals_);
    const int64_t current = ledger_.RowId();
    bool nothing_open = false;
    std::exception_ptr failed;
    {
        FlagRestore bulk(state_.BulkUpdate), hold(state_.HoldTotals);
        state_.BulkUpdate = 1;
        // The totals record is written here, once, not after each record.
        state_.HoldTotals = 1;
        try {
            events_->WriteTogether([&] {
                ledger_.SetFilter(state_.PersonalMonthFilter + balance_clause);
                if (!ledger_.Filtered()) ledger_.SetFiltered(true);
                ledger_.SetOrder("");
                if (ledger_.RecordCount() == 0) {
                    nothing_open = true;
                    return;
                }
                totals_.SetFilter(sales_date_is + store::QuoteValue(newest + "*") + ")");
                if (!totals_.Filtered()) totals_.SetFiltered(true);
                accounting::PayOpenRecords(ledger_, totals_, payment, context,
                                           state_.AmountSnapshot);
                if (totals_.GetState() != store::State::Browse) totals_.Post();
            });
        } catch (...) {
            failed = std::current_exception();
        }
        // The view as it was: order, filters, the record that was current.
        try {
            ledger_.SetOrder(state_.SortIndexName);
            ledger_was.Restore(ledger_);
            totals_was.Restore(totals_);
            GoToRecord(ledger_, current);
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    }
    const accounting::PersonalTotals totals = accounting::PrTotalCalc(
        ledger_, {newest, state_.TabPeriodStart[1], state_.TabPeriodEnd[1]}, state_.SettleDay);
    for (size_t i = 0; i < view_.personal_totals.size(); ++i)
        view_.personal_totals[i] = totals.texts[i];
    view_.record_count = ledger_.RecordCount();
    Notify();
    if (failed) {
        try {
            std::rethrow_exception(failed);
        } catch (const accounting::AmountError& error) {
            questions_.Warn(Utf8ToCp932Lossy(error.what()));
            return;
        }
    }
    if (nothing_open) questions_.Inform(sj("今月分のデータは有りません！"));
}

void ReceiveDataForm::Button3Click() {
    if (!view_.kojin_panel || events_ == nullptr) return;
    PeriodRequest request;
    request.items = PeriodItems(view_.tab_captions);
    if (request.items.empty()) return;
    request.from = static_cast<int>(request.items.size()) - 1;
    request.to = 0;
    const std::optional<PeriodResult> chosen = questions_.ChoosePeriod(request);
    // A list left on text that is none of its months chose no period.
    const int items = static_cast<int>(request.items.size());
    if (!chosen || chosen->from < 0 || chosen->to < 0 || chosen->from >= items ||
        chosen->to >= items)
        return;
    if (!SavePendingRecord()) return;

    const std::string clause_was = state_.PeriodLimitClause;
    const FilterWas ledger_was(ledger_);
    state_.PeriodLimitClause =
        PeriodRangeClause(state_, view_.tab_captions, chosen->from, chosen->to);
    try {
        // The tab change finds the customer by the current record: a view
        // the earlier period left empty shows the customer's records again
        // first.
        if (ledger_.RecordCount() == 0 && !state_.PersonalNameClause.empty())
            ledger_.SetFilter("(" + state_.PersonalNameClause + ")");
        if (!TabControl1Change()) {
            state_.PeriodLimitClause = clause_was;
            ledger_was.Restore(ledger_);
        }
    } catch (...) {
        state_.PeriodLimitClause = clause_was;
        try {
            ledger_was.Restore(ledger_);
        } catch (...) {
        }
        Notify();
        throw;
    }
}

}  // namespace ravelto::ledgerwin
