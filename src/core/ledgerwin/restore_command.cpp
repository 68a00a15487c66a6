// ﾘｽﾄｱ (ReSt1Click): the open dialog, the file-name rules, the column
// assignment and the progress; the reading itself is the restore reader's,
// shared with ravelto-cli.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/exchange/invoicing_import.h"
#include "core/exchange/ledger_backup.h"
#include "core/exchange/ledger_restore.h"
#include "core/exchange/restore_comparison.h"
#include "core/exchange/snapshots.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

// Runs a restore from a chosen backup file. The order is: the file dialog and the file checks,
// then saving the pending record, then the user's confirmation of a comparison of ledger and file,
// then a snapshot, and last the restore reader itself, run with BulkUpdate and HoldTotals set.
// When no result comes back, the view and the last title, registration number and name return to
// what they were.
void ReceiveDataForm::ReSt1Click() {
    FileDialogRequest dialog;
    dialog.caption = sj("ﾘｽﾄｱﾌｧｲﾙの指定");
    // The folder's name is CP932 text from INIDIR.INI.
    const std::string directory = Cp932ToUtf8Lenient(state_.BackupDirectory);
    // The UTF-8 bytes go in as a u8string, so the path is built from UTF-8 and not from the narrow
    // locale encoding.
    dialog.directory = std::filesystem::path(std::u8string(directory.begin(), directory.end()));
    dialog.filters = {{sj("ｲﾝﾎﾟｰﾄﾌｧｲﾙ"), "*.CSV;*.TXT"}, {sj("全て"), "*.*"}};
    const std::optional<std::filesystem::path> chosen = questions_.OpenFile(dialog);
    if (!chosen) return;
    if (exchange::IsAddressBookFile(*chosen)) {
        questions_.Error(sj("住所録はリストアできません！"));
        return;
    }
    // The dialog's choice is mapped to the file actually read; when that is not a regular file, or
    // the check itself fails and sets ec, the command ends without a message.
    const std::filesystem::path file = exchange::BackupFileFor(*chosen);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    if (db_ == nullptr) return;
    // A record still in edit or insert state must be saved before records are replaced; when it
    // cannot be, Notify refreshes the window and nothing is restored.
    if (!SavePendingRecord()) {
        Notify();
        return;
    }
    // The ledger and the file side by side before anything is replaced.
    const bool append = exchange::IsSplitFile(*chosen);
    std::string bytes;
    try {
        bytes = exchange::ReadRestoreFile(file);
        // Declining the comparison returns before any snapshot is taken, so nothing is written.
        if (!questions_.AskWithTable(exchange::RestoreQuestion(
                exchange::CompareForRestore(db_->Directory(), file, bytes, append))))
            return;
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return;
    }
    // A restore by mistake can be taken back (元に戻す).
    std::optional<exchange::SnapshotInfo> snapshot;
    if (!SnapshotBefore(exchange::SnapshotCommand::Restore, snapshot)) return;

    // Kept so that a restore without a result can put the view back on this row and restore these
    // three state values.
    const int64_t current = ledger_.RowId();
    const std::string last_title = state_.LastTitle, last_reg_no = state_.LastRegNo,
                      last_name = state_.LastName;
    std::optional<exchange::RestoreResult> result;
    {
        // The FlagRestore guards are made before the two flags are set to 1, and the block ends
        // before SnapshotAfter and the tab refresh run.
        FlagRestore bulk(state_.BulkUpdate);
        FlagRestore hold(state_.HoldTotals);
        state_.BulkUpdate = 1;
        state_.HoldTotals = 1;
        // BeginProgress may return null; the progress callback checks for that and then simply
        // lets the run continue.
        std::unique_ptr<ProgressReport> progress =
            questions_.BeginProgress({sj("ﾘｽﾄｱ"), sj("リストアしています…"), true});
        bool progress_cancelled = false;

        exchange::RestoreOptions options;
        options.append = append;
        try {
            // The import memo table is opened once and kept, and only when its file exists in the
            // database folder; if opening it throws, the snapshot is closed as not done and the
            // command ends.
            if (import_memo_ == nullptr &&
                std::filesystem::exists(db_->Directory() / exchange::ImportMemoTable().name, ec))
                import_memo_ = &db_->Open(exchange::ImportMemoTable());
        } catch (const std::exception& error) {
            SnapshotAfter(snapshot, false);
            ShowError(questions_, error);
            return;
        }
        options.import_memo = import_memo_;
        options.settle_day = state_.SettleDay;
        options.clock = &clock_;
        // The column dialog starts from the last assignment and keeps the answer even when
        // cancelled, so the next ask shows what was left; a cancel yields nullopt, otherwise the
        // right-hand column list is returned.
        options.ask_columns = [this](bool) -> std::optional<std::vector<std::string>> {
            const RestoreColumnsResult answer =
                questions_.AssignRestoreColumns({restore_columns_.left, restore_columns_.right});
            restore_columns_ = {answer.left, answer.right};
            if (!answer.ok) return std::nullopt;
            return answer.right;
        };
        // Returning false asks the reader to stop; progress_cancelled records that the user
        // stopped the run, so the cancel message below is shown only in that case.
        options.progress = [&](size_t done, size_t total) {
            if (progress == nullptr || progress->Step(done, total)) return true;
            progress_cancelled = true;
            return false;
        };
        try {
            result = exchange::RestoreBackup(bytes, *db_, ledger_, totals_, options);
        } catch (const exchange::RestoreCancelled& cancelled) {
            // The progress window is closed before any message appears.
            progress.reset();
            // The dialog's own cancel needs no word; a stopped run does.
            if (progress_cancelled) questions_.Inform(Utf8ToCp932Lossy(cancelled.what()));
        } catch (const std::exception& error) {
            progress.reset();
            ShowError(questions_, error);
        }
    }

    SnapshotAfter(snapshot, result.has_value());
    if (!result) {
        // Nothing changed: the view returns to the record it showed.
        GoToRecord(ledger_, current);
        state_.LastTitle = last_title;
        state_.LastRegNo = last_reg_no;
        state_.LastName = last_name;
        Notify();
        return;
    }
    // The next view of an open month imports the invoices again.
    if (state_.InvoicingLink != 0) state_.InvoicingLink = 2;
    // The tabs are rebuilt and the tab change handler is run, so the window shows the restored
    // ledger.
    TabSet();
    TabControl1Change();
    const std::string summary = exchange::RestoreSummaryMessage(*result);
    // Inform when every row was taken; Warn when the result lists dropped rows.
    if (result->dropped.empty())
        questions_.Inform(summary);
    else
        questions_.Warn(summary);
}

}  // namespace ravelto::ledgerwin
