// The ledger window's 再計算 and データ整理.

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/data_cleanup.h"
#include "core/accounting/recalculation.h"
#include "core/exchange/snapshots.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/period_limit.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

void ReceiveDataForm::N7Click() {
    static const std::string personal = sj("個人モード");
    const int index = view_.tab_index;
    if (index < 0 || index >= static_cast<int>(view_.tab_captions.size())) return;
    if (view_.tab_captions[index] == personal) {
        questions_.Error(sj("個人モードは再計算出来ません！"));
        return;
    }
    if (state_.BalanceOnly == 1) {
        questions_.Error(
            sj("フィルタ設定が残金のみでは再計算できません！\r全てに変更してください。"));
        return;
    }
    // A record being entered counts with what it holds once saved.
    if (!SavePendingRecord()) {
        Notify();
        return;
    }
    // Inside the closing the closing's own snapshot holds the month.
    std::optional<exchange::SnapshotInfo> snapshot;
    if (!SnapshotBefore(exchange::SnapshotCommand::Recalculation, snapshot)) return;
    try {
        // One transaction, once the window knows its database (always, with
        // the record events installed).
        std::optional<store::Transaction> tx;
        if (db_ != nullptr) tx.emplace(*db_);
        accounting::RecalculateMonth(ledger_, totals_,
                                     {state_.SelectedMonthLabel, view_.tab_captions.size() == 2});
        if (tx) tx->Commit();
    } catch (...) {
        SnapshotAfter(snapshot, false);
        throw;
    }
    SnapshotAfter(snapshot, true);
    Notify();
}

void ReceiveDataForm::N8Click() {
    // 1. BulkUpdate as it was on every way out.
    FlagRestore bulk(state_.BulkUpdate);
    if (view_.tab_captions.size() < 2) return;
    // A record being entered is saved on its own before anything goes.
    if (!SavePendingRecord()) {
        Notify();
        return;
    }

    // 2. The period: item 0 is the newest month (tab 1).
    PeriodRequest request;
    request.items.assign(view_.tab_captions.begin() + 1, view_.tab_captions.end());
    request.from = static_cast<int>(request.items.size()) - 1;
    request.to = 0;
    const std::optional<PeriodResult> choice = questions_.ChoosePeriod(request);
    const int months = static_cast<int>(request.items.size());
    // A text typed into a list that is none of its months is no choice.
    if (!choice || choice->from < 0 || choice->from >= months || choice->to < 0 ||
        choice->to >= months)
        return;

    // 3. The range.
    state_.BulkUpdate = 1;
    const int from_tab = choice->from + 1;
    const int to_tab = choice->to + 1;
    const std::string range = view_.tab_captions[from_tab] + sj("～") + view_.tab_captions[to_tab];

    // 4. The ledger shows the range.
    const std::string filter =
        PeriodRangeClause(state_, view_.tab_captions, choice->from, choice->to);
    const std::string ledger_filter = ledger_.Filter(), totals_filter = totals_.Filter();
    const bool ledger_filtered = ledger_.Filtered(), totals_filtered = totals_.Filtered();
    // The view returns to the record current before: the range shown for the
    // question and the deletions are no moves of the user.
    const std::string last_title = state_.LastTitle, last_reg_no = state_.LastRegNo,
                      last_name = state_.LastName;
    std::exception_ptr failed;
    try {
        ledger_.SetFilter(filter);
        if (!ledger_.Filtered()) ledger_.SetFiltered(true);

        // 5. and 6. Asked, then the range's records and totals go together.
        if (questions_.ConfirmYesNo(range +
                                    sj("以前のデータが削除されます！\r削除してよろしいですか？"))) {
            // A cleanup by mistake can be taken back (元に戻す).
            std::optional<exchange::SnapshotInfo> snapshot;
            if (SnapshotBefore(exchange::SnapshotCommand::Cleanup, snapshot)) {
                try {
                    // One transaction, once the window knows its database
                    // (always, with the record events installed).
                    std::optional<store::Transaction> tx;
                    if (db_ != nullptr) tx.emplace(*db_);
                    totals_.SetFilter(filter);
                    if (!totals_.Filtered()) totals_.SetFiltered(true);
                    accounting::DeleteViewed(ledger_, totals_);
                    if (tx) tx->Commit();
                } catch (...) {
                    SnapshotAfter(snapshot, false);
                    throw;
                }
                SnapshotAfter(snapshot, true);
            }
        }
    } catch (...) {
        failed = std::current_exception();
    }

    // 7. Yes, No or an error: the tabs and the view of the selected tab are
    // rebuilt from what the tables now hold.
    state_.LastTitle = last_title;
    state_.LastRegNo = last_reg_no;
    state_.LastName = last_name;
    try {
        TabSet();
        TabControl1Change();
    } catch (...) {
        // The view could not be rebuilt: at least the filters are the tab's.
        try {
            ledger_.SetFilter(ledger_filter);
            ledger_.SetFiltered(ledger_filtered);
            totals_.SetFilter(totals_filter);
            totals_.SetFiltered(totals_filtered);
        } catch (...) {
        }
        if (!failed) failed = std::current_exception();
    }
    Notify();
    // 8. BulkUpdate goes back as `bulk` ends.
    if (failed) std::rethrow_exception(failed);
}

}  // namespace ravelto::ledgerwin
