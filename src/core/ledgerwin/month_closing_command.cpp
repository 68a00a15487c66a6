// The ledger window's 確定 (closing of the open month) and 確定設定.

#include <exception>
#include <optional>
#include <string>

#include "core/accounting/balance.h"
#include "core/accounting/month_closing.h"
#include "core/exchange/snapshots.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

void ReceiveDataForm::Button1Click() {
    // Offered for the open month, and for the only month of a fresh ledger.
    if (!view_.kakutei_panel || !view_.total_panel1) return;
    // 1.
    if (questions_.Message({MessageKind::Warning,
                            sj("確定しても宜しいですか？"),
                            MessageButtons::YesNo,
                            {},
                            {}}) != Answer::Yes)
        return;
    // A record being entered counts with what it holds once saved.
    if (!SavePendingRecord()) {
        Notify();
        return;
    }

    // 2. Every payment of the month has its date. All records that lack one
    // are named at once, and the first is made current to be mended.
    if (const auto missing = accounting::FindMissingPaymentDates(ledger_); !missing.empty()) {
        ledger_.SetRecNo(missing.front().rec_no);
        Notify();
        questions_.Warn(accounting::MissingPaymentDatesMessage(missing));
        return;
    }

    // A closing by mistake can be taken back (確定の取り消し).
    std::optional<exchange::SnapshotInfo> snapshot;
    if (!SnapshotBefore(exchange::SnapshotCommand::Closing, snapshot, state_.SelectedMonthLabel))
        return;

    // Everything as it was, for a closing that fails.
    const MainWindowState state_was = state_;
    const WindowView view_was = view_;
    const FilterWas ledger_was(ledger_), totals_was(totals_);
    const int64_t current = ledger_.RowId();
    accounting::ClosingOutcome outcome;
    bool closed = false;
    try {
        // The closing commits whole or not at all, also across a crash.
        std::optional<store::Transaction> tx;
        if (db_ != nullptr) tx.emplace(*db_);
        // 3. The month re-totalled (refused with its message under 残金のみ).
        N7Click();
        // 4. Only the open month, or the single month of the ledger.
        const int month_mode = totals_.RecordCount() > 0 ? totals_.Int(ledger::tot::kWriteMode) : 0;
        if (month_mode == 1 || view_.tab_captions.size() == 2) {
            FlagRestore hold(state_.HoldTotals), bulk(state_.BulkUpdate);
            // 5. to 11. The closing's own writes stay out of the record events.
            state_.HoldTotals = 1;
            state_.BulkUpdate = 1;
            outcome = accounting::CloseMonth(
                ledger_, totals_,
                {state_.SelectedMonthLabel, state_.SettleDay, state_.CarryOverMethod}, clock_);
            closed = true;
        }
        if (tx) tx->Commit();
        SnapshotAfter(snapshot, true);
    } catch (...) {
        SnapshotAfter(snapshot, false);
        // Nothing was written: the window shows what it showed.
        state_ = state_was;
        view_ = view_was;
        try {
            ledger_was.Restore(ledger_);
            totals_was.Restore(totals_);
            GoToRecord(ledger_, current);
        } catch (...) {
        }
        Notify();
        try {
            throw;
        } catch (const accounting::AmountError& error) {
            questions_.Warn(Utf8ToCp932Lossy(error.what()));
            return;
        }
    }
    if (!closed) {
        Notify();
        return;
    }

    // 12. to 14. The new month shown with all its records; a due import
    // runs there as a unit of its own, after the closing is committed.
    state_.BalanceOnly = 0;
    if (state_.InvoicingLink != 0) state_.InvoicingLink = 2;
    state_.LastTitle = state_was.LastTitle;
    state_.LastRegNo = state_was.LastRegNo;
    state_.LastName = state_was.LastName;
    TabSet();
    int next_tab = 1;
    for (size_t i = 1; i < view_.tab_captions.size(); ++i)
        if (view_.tab_captions[i] == outcome.next.label) next_tab = static_cast<int>(i);
    SelectTab(next_tab);
    Notify();
}

void ReceiveDataForm::N10Click() {
    const CarryOverResult chosen = questions_.ChooseCarryOver({state_.CarryOverMethod});
    if (chosen.method >= accounting::kMergeByRegNoAndName &&
        chosen.method <= accounting::kKeepSeparate)
        state_.CarryOverMethod = chosen.method;
    Notify();
}

}  // namespace ravelto::ledgerwin
