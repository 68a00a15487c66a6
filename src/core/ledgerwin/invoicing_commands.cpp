// The ledger window's link with the invoicing program: the undo and the
// import, the month view's synchronisation, 不取込名称 and the settlement day.

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/accounting/recalculation.h"
#include "core/exchange/invoicing_import.h"
#include "core/exchange/invoicing_tables.h"
#include "core/exchange/snapshots.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/settings/startup_settings.h"
#include "core/store/filter_expression.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

std::string ReceiveDataForm::MonthFilterOf(int tab) const {
    // The tab's month without the balance clause: the import works on the
    // whole month.
    if (state_.SettleDay != 0)
        return sj("(売上日 >= ") + store::QuoteValue(state_.TabPeriodStart[tab]) +
               sj(") and  (売上日 <= ") + store::QuoteValue(state_.TabPeriodEnd[tab]) + ")";
    return sj("(売上日 = ") + store::QuoteValue(view_.tab_captions[tab] + "*") + ")";
}

std::pair<std::string, std::string> ReceiveDataForm::PeriodOf(int tab) const {
    if (state_.SettleDay != 0) return {state_.TabPeriodStart[tab], state_.TabPeriodEnd[tab]};
    // Every date of the month sorts between its label and its last day.
    return {view_.tab_captions[tab], view_.tab_captions[tab] + sj("３１日")};
}

namespace {

exchange::ImportContext ContextOf(const MainWindowState& state, const WindowView& view) {
    exchange::ImportContext context;
    const int tab = view.tab_index;
    context.totals.selected_month_label = state.SelectedMonthLabel;
    context.totals.single_month = view.tab_captions.size() == 2;
    context.tab_label = view.tab_captions[tab];
    context.period_start = state.TabPeriodStart[tab];
    context.period_end = state.TabPeriodEnd[tab];
    context.settle_day = state.SettleDay;
    context.no_import_title = state.NoImportTitle;
    context.display_items_only = view.display_items_only;
    context.carry_over_method = state.CarryOverMethod;
    return context;
}

}  // namespace

void ReceiveDataForm::OpenInvoicing() {
    if (!invoicing_) {
        try {
            invoicing_ = std::make_shared<exchange::InvoicingTables>(
                exchange::OpenInvoicingTables(db_->Directory()));
        } catch (...) {
            // The ledger goes on without the invoicing program.
            state_.InvoicingLink = 0;
            throw;
        }
    }
    // Which record holds which invoice: on the ledger's connection, so it
    // commits with the records.
    if (import_memo_ == nullptr) import_memo_ = &db_->Open(exchange::ImportMemoTable());
}

void ReceiveDataForm::RecordDelete() {
    if (db_ == nullptr || view_.tab_index < 1) return;
    // The tables are opened (outside the command's transaction) before
    // anything of the ledger is touched.
    if (!invoicing_ || import_memo_ == nullptr)
        throw std::logic_error("RecordDelete: the invoicing tables are not open");
    state_.InvoicingLink = 3;
    exchange::UndoImport(*invoicing_, *import_memo_, ledger_, totals_, ContextOf(state_, view_),
                         state_.AmountSnapshot);
}

void ReceiveDataForm::RecordInsert() {
    if (!invoicing_ || import_memo_ == nullptr || view_.tab_index < 1) return;
    exchange::ImportInvoices(*invoicing_, *import_memo_, ledger_, totals_, ContextOf(state_, view_),
                             state_.AmountSnapshot);
    ledger_.SetOrder(state_.SortIndexName);
}

void ReceiveDataForm::RunImportCycle(bool recalculate) {
    if (events_ == nullptr || db_ == nullptr) return;
    const int tab = view_.tab_index;
    if (tab < 1 || tab >= static_cast<int>(view_.tab_captions.size())) return;
    const int link_was = state_.InvoicingLink;
    const std::string filter_was = ledger_.Filter();
    const bool filtered_was = ledger_.Filtered();
    const int64_t current = ledger_.RowId();
    const std::string last_title = state_.LastTitle, last_reg_no = state_.LastRegNo,
                      last_name = state_.LastName;
    std::exception_ptr failed;
    try {
        OpenInvoicing();
        events_->WriteTogether([&] {
            // The whole month, whatever 残金のみ shows: a record without a
            // balance still holds its invoice.
            ledger_.SetFilter(MonthFilterOf(tab));
            if (!ledger_.Filtered()) ledger_.SetFiltered(true);
            RecordDelete();
            // Totals already in step are not written again.
            if (recalculate && ledger_.RecordCount() > 0 &&
                (totals_.RecordCount() == 0 ||
                 accounting::ReadTotals(totals_) != accounting::SumOfView(ledger_)))
                accounting::RecalculateMonth(
                    ledger_, totals_, {state_.SelectedMonthLabel, view_.tab_captions.size() == 2});
            RecordInsert();
            if (totals_.GetState() != store::State::Browse) totals_.Post();
        });
    } catch (...) {
        failed = std::current_exception();
        if (state_.InvoicingLink != 0) state_.InvoicingLink = link_was;
    }
    // The view as it was shown: order, filter, the record that was current.
    try {
        ledger_.SetOrder(state_.SortIndexName);
        if (ledger_.Filter() != filter_was) ledger_.SetFilter(filter_was);
        if (ledger_.Filtered() != filtered_was) ledger_.SetFiltered(filtered_was);
        GoToRecord(ledger_, current);
    } catch (...) {
        if (!failed) failed = std::current_exception();
    }
    state_.LastTitle = last_title;
    state_.LastRegNo = last_reg_no;
    state_.LastName = last_name;
    view_.record_count = ledger_.RecordCount();
    if (failed) {
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception& error) {
            ShowError(questions_, error);
        }
    }
}

void ReceiveDataForm::N12Click() {
    InputRequest request;
    request.caption = sj("名称の変更（不取込）");
    request.prompt = sj("取り込まない名称を入力してください。");
    request.initial = state_.NoImportTitle;
    const std::optional<std::string> word = questions_.InputBox(request);
    if (!word) return;
    state_.NoImportTitle = *word;
    if (state_.InvoicingLink == 0) return;
    // Only an open month is imported into; elsewhere the next view of an
    // open month runs the cycle with the new word.
    const int tab = view_.tab_index;
    const bool open_month = tab >= 1 && tab < static_cast<int>(view_.tab_captions.size()) &&
                            view_.total_panel1 && !MonthClosed();
    if (!open_month) {
        state_.InvoicingLink = 2;
        Notify();
        return;
    }
    if (!SavePendingRecord()) {
        Notify();
        return;
    }
    RunImportCycle(false);
    ApplyRecordMode();
    Notify();
}

void ReceiveDataForm::SettleDayClick(int settle_day) {
    if (!ReceiveIni::IsSettleDay(settle_day) || view_.tab_captions.size() < 2) return;
    if (!SavePendingRecord()) {
        Notify();
        return;
    }
    // The newest month as the month view shows it.
    if (view_.tab_index != 1) {
        SelectTab(1);
        if (view_.tab_index != 1) return;
    }
    const int day_was = state_.SettleDay;
    const int link_was = state_.InvoicingLink;
    // The walk over the month is no move of the user: the view comes back
    // to the record that was current.
    const std::string last_title = state_.LastTitle, last_reg_no = state_.LastRegNo,
                      last_name = state_.LastName;
    const bool cycle = state_.InvoicingLink != 0 && events_ != nullptr && db_ != nullptr &&
                       view_.total_panel1 && !MonthClosed();
    // The day and what the import wrote under it can be taken back (元に戻す).
    std::optional<exchange::SnapshotInfo> snapshot;
    if (!SnapshotBefore(exchange::SnapshotCommand::SettleDay, snapshot)) return;
    std::exception_ptr failed;
    if (cycle) {
        try {
            OpenInvoicing();
            events_->WriteTogether([&] {
                // The month's records under its new period, whatever 残金のみ
                // shows: what left the period gives its invoice back, what
                // came into it is imported. What a closed month holds stays.
                const auto [start_was, end_was] = PeriodOf(1);
                state_.SettleDay = settle_day;
                TabSet();
                const auto [start, end] = PeriodOf(view_.tab_index);
                // The old period and the new one: a record that leaves the
                // month gives its invoice back where the undo can reach it.
                ledger_.SetFilter(
                    sj("(売上日 >= ") + store::QuoteValue(std::min(start, start_was)) +
                    sj(") and  (売上日 <= ") + store::QuoteValue(std::max(end, end_was)) + ")");
                if (!ledger_.Filtered()) ledger_.SetFiltered(true);
                {
                    // What is given back is keyed as the records of the day
                    // in force until the change is done, like the rest of
                    // the month; only the invoices are those of the new period.
                    const exchange::ImportContext context = ContextOf(state_, view_);
                    FlagRestore day(state_.SettleDay);
                    state_.SettleDay = day_was;
                    state_.InvoicingLink = 3;
                    exchange::UndoImport(*invoicing_, *import_memo_, ledger_, totals_, context,
                                         state_.AmountSnapshot);
                }
                ledger_.SetFilter(MonthFilterOf(view_.tab_index));
                RecordInsert();
                if (totals_.GetState() != store::State::Browse) totals_.Post();
            });
        } catch (...) {
            failed = std::current_exception();
            if (state_.InvoicingLink != 0) state_.InvoicingLink = link_was;
        }
    } else {
        state_.SettleDay = settle_day;
    }
    // The periods of the day in force and the view of the selected month.
    // The cycle ran (or failed once): the view does not run it again.
    if (failed) state_.SettleDay = day_was;
    SnapshotAfter(snapshot, !failed);
    state_.LastTitle = last_title;
    state_.LastRegNo = last_reg_no;
    state_.LastName = last_name;
    try {
        TabSet();
        FlagRestore link(state_.InvoicingLink);
        if (state_.InvoicingLink != 0) state_.InvoicingLink = 3;
        TabControl1Change();
    } catch (...) {
        if (!failed) failed = std::current_exception();
    }
    Notify();
    if (failed) {
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception& error) {
            ShowError(questions_, error);
        }
    }
}

}  // namespace ravelto::ledgerwin
