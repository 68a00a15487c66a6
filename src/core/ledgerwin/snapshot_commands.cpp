// The ledger window's safety net: the snapshot before a command that
// replaces or closes, 元に戻す, 確定の取り消し and the backup reminder.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/exchange/backup_reminder.h"
#include "core/exchange/restore_comparison.h"
#include "core/exchange/snapshots.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

namespace {

// The records typed since, as the question lists them: at most `max` lines.
std::string TypedList(const exchange::ChangesSince& changes, size_t max = 20) {
    std::string text;
    // Stops at max even when more were typed. Example: 25 typed records with max 20 list 20 lines
    // and then one "ほか5件" line.
    for (size_t i = 0; i < changes.typed.size() && i < max; ++i) {
        const exchange::TypedRecord& r = changes.typed[i];
        text += sj("　") + (r.sales_date.empty() ? sj("（売上日なし）") : r.sales_date) + sj("　") +
                (r.name.empty() ? sj("（氏名なし）") : r.name) +
                (r.title.empty() ? std::string() : sj("　") + r.title) + "\r";
    }
    if (changes.typed.size() > max)
        text += sj("　ほか") + std::to_string(changes.typed.size() - max) + sj("件\r");
    return text;
}

std::string FiguresText(const exchange::LedgerFigures& figures) {
    // The month range is added only when the snapshot holds at least one month, so an empty ledger
    // reads just "0件".
    std::string text = std::to_string(figures.records) + sj("件");
    if (figures.months > 0) text += sj("、") + exchange::MonthRangeText(figures);
    return text;
}

}  // namespace

// Made on the first call from the open store and the safety settings read then; later calls reuse
// that instance. Null means no store is open, and every caller here returns or carries on without
// a snapshot.
exchange::Snapshots* ReceiveDataForm::LedgerSnapshots() {
    if (db_ == nullptr) return nullptr;
    if (!snapshots_)
        snapshots_ =
            std::make_shared<exchange::Snapshots>(*db_, exchange::SafetySettings::Read(start_dir_));
    return snapshots_.get();
}

// True means the command may go on. With no store, or with db_ already inside a transaction, no
// snapshot is taken, taken stays empty and the result is still true. A Take that throws shows the
// error and returns false, so the caller must stop.
bool ReceiveDataForm::SnapshotBefore(exchange::SnapshotCommand command,
                                     std::optional<exchange::SnapshotInfo>& taken,
                                     const std::string& closed_month) {
    // Cleared first so that every early return leaves the caller with no snapshot to settle in
    // SnapshotAfter.
    taken.reset();
    exchange::Snapshots* snapshots = LedgerSnapshots();
    if (snapshots == nullptr || db_->InTransaction()) return true;
    std::unique_ptr<ProgressReport> progress = questions_.BeginProgress(
        {sj("台帳の控え"), sj("台帳の控え（スナップショット）を作っています…"), true});
    exchange::SnapshotOptions options;
    options.now = SnapshotClock;
    options.settle_day = state_.SettleDay;
    options.closed_month = closed_month;
    // Reports true when there is no progress window; otherwise it passes on what Step answers,
    // narrowing both counts to size_t.
    options.progress = [&progress](int64_t done, int64_t total) {
        return progress == nullptr ||
               progress->Step(static_cast<size_t>(done), static_cast<size_t>(total));
    };
    try {
        taken = snapshots->Take(command, options);
    } catch (const std::exception& error) {
        // The progress report is released before the error message is shown.
        progress.reset();
        ShowError(questions_, error);
        Notify();
        return false;
    }
    return true;
}

// The counterpart of SnapshotBefore: a command that changed the ledger keeps its snapshot
// (MarkDone), and one that did not discards it. With no snapshot taken, or no Snapshots made yet,
// it does nothing.
void ReceiveDataForm::SnapshotAfter(const std::optional<exchange::SnapshotInfo>& taken,
                                    bool changed) {
    if (!taken || !snapshots_) return;
    if (changed)
        snapshots_->MarkDone(*taken);
    else
        snapshots_->Discard(*taken);
}

// Builds the warning from Since, which lists the records typed since (lost), the removed ones
// (coming back) and the imported ones (taken in again). After a Yes it snapshots the present as an
// Undo and then puts info back. An error while reading Since shows the error and asks nothing.
void ReceiveDataForm::PutSnapshotBack(const exchange::SnapshotInfo& info,
                                      const std::string& question) {
    exchange::Snapshots* snapshots = LedgerSnapshots();
    if (snapshots == nullptr) return;
    std::string text = question;
    try {
        const exchange::ChangesSince changes = snapshots->Since(info);
        if (!changes.typed.empty())
            text +=
                sj("\r\r後から入力・修正された次の記録（") + std::to_string(changes.typed.size()) +
                sj("件）は失われます。必要なら控えてから戻してください。\r") + TypedList(changes);
        if (changes.removed > 0)
            text += sj("\r後から削除された") + std::to_string(changes.removed) +
                    sj("件の記録は戻ります。");
        if (changes.imported > 0)
            text += sj("\r請求書から取り込まれた記録は、次に月を表示するときに取り込み直します。");
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return;
    }
    text += sj("\r\r元に戻してよろしいですか？");
    if (questions_.Message(
            {MessageKind::Warning, text, MessageButtons::YesNo, sj("元に戻す"), {}}) != Answer::Yes)
        return;

    // The present first, so that this too can be undone.
    std::optional<exchange::SnapshotInfo> present;
    // Without a snapshot of the present nothing is put back, so every put-back can itself be
    // undone.
    if (!SnapshotBefore(exchange::SnapshotCommand::Undo, present)) return;
    try {
        snapshots->PutBack(info);
    } catch (const std::exception& error) {
        // A failed PutBack is treated as no change, so the present's snapshot is discarded.
        SnapshotAfter(present, false);
        ShowError(questions_, error);
        // The views were read again: the window shows what the tables hold.
        TabSet();
        TabControl1Change();
        Notify();
        return;
    }
    SnapshotAfter(present, true);
    // The periods and 項番 of the tables put back are those of their day.
    state_.SettleDay = info.settle_day;
    // The restored ledger is shown in full. An invoicing link that was on is set to 2, and one
    // that was off (0) stays off.
    state_.BalanceOnly = 0;
    if (state_.InvoicingLink != 0) state_.InvoicingLink = 2;
    TabSet();
    // Selects the second tab when there is more than one, else the first.
    SelectTab(view_.tab_captions.size() > 1 ? 1 : 0);
    Notify();
    questions_.Inform(sj("台帳を") + info.time + sj("の") + info.command +
                      sj("の前の状態に戻しました（") + FiguresText(info.figures) + sj("）。"));
}

void ReceiveDataForm::Undo1Click() {
    exchange::Snapshots* snapshots = LedgerSnapshots();
    if (snapshots == nullptr) return;
    // A record still being typed is saved first; if it cannot be saved, nothing is undone.
    if (!SavePendingRecord()) {
        Notify();
        return;
    }
    const std::vector<exchange::SnapshotInfo> list = snapshots->List();
    if (list.empty()) {
        questions_.Inform(
            sj("元に戻せる控え（スナップショット）はまだありません。\r"
               "確定・ﾘｽﾄｱ・データ整理・決済日・再計算の前に作られます。"));
        return;
    }
    TableQuestionRequest request;
    request.caption = sj("元に戻す");
    request.columns = {sj("日時"), sj("コマンド"), sj("件数"), sj("月")};
    for (const exchange::SnapshotInfo& s : list)
        request.rows.push_back(
            {s.time, s.command + sj("の前"), std::to_string(s.figures.records) + sj("件"),
             s.figures.months > 0 ? exchange::MonthRangeText(s.figures) : sj("なし")});
    request.text = sj("選んだ控えの時点に台帳を戻します。戻す前の台帳も控えとして残ります。");
    const std::optional<int> chosen = questions_.ChooseRow(request);
    // Cancelling the table, or a row outside the list, ends here without asking.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(list.size())) return;
    const exchange::SnapshotInfo& info = list[static_cast<size_t>(*chosen)];
    PutSnapshotBack(info, sj("台帳を") + info.time + sj("の") + info.command + sj("の前の状態（") +
                              FiguresText(info.figures) + sj("）に戻します。"));
}

void ReceiveDataForm::KakuteiUndo1Click() {
    exchange::Snapshots* snapshots = LedgerSnapshots();
    if (snapshots == nullptr) return;
    if (!SavePendingRecord()) {
        Notify();
        return;
    }
    // Only the newest closed month can be cancelled; it is read from the totals table's file.
    const std::string month =
        exchange::NewestClosedMonth(db_->Directory() / ledger::TotalsTable().name);
    if (month.empty()) {
        questions_.Inform(sj("確定した月はありません。"));
        return;
    }
    const std::string shown = exchange::MonthText(month);
    std::optional<exchange::SnapshotInfo> closing;
    // Takes the first Closing snapshot in List's order whose closed month matches.
    for (const exchange::SnapshotInfo& s : snapshots->List())
        if (s.command_id == exchange::CommandId(exchange::SnapshotCommand::Closing) &&
            s.closed_month == month) {
            closing = s;
            break;
        }
    if (!closing) {
        questions_.Warn(shown + sj("の確定の前の控え（スナップショット）がないため、"
                                   "確定を取り消せません。"));
        return;
    }
    std::string question = shown + sj("の確定を取り消し、") + closing->time +
                           sj("の確定の前の台帳（") + FiguresText(closing->figures) +
                           sj("）に戻します。");
    try {
        const exchange::ChangesSince changes = snapshots->Since(*closing);
        // Adds one note when imports are the only change since closing, or a different note when
        // there is no change at all. Typed or removed records get no note here, because
        // PutSnapshotBack lists them itself.
        if (changes.typed.empty() && changes.removed == 0 && changes.imported > 0)
            question += sj("\r確定の後は請求書の取り込みだけが台帳に書き込んでいます。");
        else if (changes.Nothing())
            question += sj("\r確定の後、台帳は変わっていません。");
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return;
    }
    PutSnapshotBack(*closing, question);
}

void ReceiveDataForm::RemindBackup() {
    // No reminder without an open store. Any error while reading the settings or the backup folder
    // is swallowed so that the start goes on.
    if (db_ == nullptr) return;
    try {
        const exchange::SafetySettings settings = exchange::SafetySettings::Read(start_dir_);
        const std::optional<std::string> reminder =
            exchange::BackupReminder(exchange::BackupFolderOf(state_.BackupDirectory, start_dir_),
                                     clock_.Today(), settings.remind_days);
        if (reminder) questions_.Inform(*reminder);
    } catch (const std::exception&) {
        // A reminder that cannot look is no reason to stop the start.
    }
}

}  // namespace ravelto::ledgerwin
