// ﾊﾞｯｸｱｯﾌﾟ (Back1Click): the period, the proposed name and the save dialog;
// the writing itself is the backup writer's, shared with ravelto-cli.

#include <memory>
#include <optional>
#include <string>

#include "core/exchange/ledger_backup.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/period_limit.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::ledgerwin {

// Asks what to back up and where, then writes the ledger and totals with the window's flags and
// filters set aside, and puts them back on every way out. Without a period limit, the name carries
// today's date; with one, the period dialog decides both the name and the ledger filter.
void ReceiveDataForm::Back1Click() {
    std::string name_part;
    std::optional<std::string> period_clause;
    if (!view_.backup_period_limited) {
        // Half-width digits here, unlike the stored dates.
        name_part = FormatEraDate(clock_.Today());
    } else {
        PeriodRequest request;
        request.items = PeriodItems(view_.tab_captions);
        // With no month tabs there is no period to offer, so the command ends without a message.
        if (request.items.empty()) return;
        // Item 0 is the newest month, so with five items the dialog opens on 4 to 0, the whole
        // span.
        request.from = static_cast<int>(request.items.size()) - 1;
        request.to = 0;
        const std::optional<PeriodResult> chosen = questions_.ChoosePeriod(request);
        const int items = static_cast<int>(request.items.size());
        // A list whose typed text matches no item reports -1. That case, a cancel, or an index
        // outside the list ends the command.
        if (!chosen || chosen->from < 0 || chosen->to < 0 || chosen->from >= items ||
            chosen->to >= items)
            return;
        name_part = request.items[chosen->from] + sj("～") + request.items[chosen->to];
        period_clause = PeriodRangeClause(state_, view_.tab_captions, chosen->from, chosen->to);
    }

    FileDialogRequest dialog;
    dialog.caption = sj("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙの指定");
    // The name reads its dates as the window shows them.
    name_part = ShowEra(name_part);
    // The parts are joined as plain text, with no separator put between the directory and the
    // prefix.
    dialog.file_name = state_.BackupDirectory + state_.BackupNamePrefix + name_part +
                       state_.BackupNameSuffix + ".CSV";
    dialog.filters = {{sj("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ"), "*.CSV"}, {sj("全て"), "*.*"}};
    // The earlier file is replaced whole, and only once the new one is
    // written.
    dialog.confirm_overwrite = false;
    const std::optional<std::filesystem::path> chosen_file = questions_.SaveFile(dialog);
    if (!chosen_file) return;
    // A file of that name could never be restored.
    if (exchange::IsAddressBookFile(*chosen_file)) {
        questions_.Error(sj("住所録はリストアできません！"));
        return;
    }
    // A pending edit that cannot be saved stops the backup before anything is written.
    if (!SavePendingRecord()) {
        Notify();
        return;
    }

    exchange::BackupResult result;
    {
        FlagRestore bulk(state_.BulkUpdate);
        FlagRestore hold(state_.HoldTotals);
        state_.BulkUpdate = 1;
        state_.HoldTotals = 1;
        // The filters are taken before the period filter is set, so restoring them gives the view
        // back as it was.
        const FilterWas ledger_was(ledger_);
        const FilterWas totals_was(totals_);
        std::unique_ptr<ProgressReport> progress =
            questions_.BeginProgress({sj("ﾊﾞｯｸｱｯﾌﾟ"), sj("バックアップしています…"), true});
        try {
            if (period_clause) ledger_.SetFilter(*period_clause);
            result = exchange::WriteBackup(
                ledger_, totals_, exchange::BackupFileFor(*chosen_file), period_clause.has_value(),
                db_, [&progress](size_t done, size_t total) {
                    // Without a progress window, the callback never asks to cancel.
                    return progress == nullptr || progress->Step(done, total);
                });
        } catch (const exchange::BackupCancelled& cancelled) {
            // The progress window is dropped first, so it is gone before the message is shown.
            progress.reset();
            totals_was.Restore(totals_);
            ledger_was.Restore(ledger_);
            Notify();
            questions_.Inform(Utf8ToCp932Lossy(cancelled.what()));
            return;
        } catch (...) {
            // A failure while restoring the filters is swallowed so that the original error is the
            // one rethrown.
            try {
                totals_was.Restore(totals_);
                ledger_was.Restore(ledger_);
            } catch (...) {
            }
            Notify();
            throw;
        }
        // On success the filters are restored here; the flags return to their old values only when
        // the block ends, after this.
        totals_was.Restore(totals_);
        ledger_was.Restore(ledger_);
    }
    Notify();
    if (!result.problems.empty()) questions_.Warn(exchange::BackupProblemsMessage(result.problems));
}

}  // namespace ravelto::ledgerwin
