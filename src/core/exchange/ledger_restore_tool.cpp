/*
 * Runs the command-line restore step by step: it checks the file name, reads the settings and the
 * whole file, takes the ledger directory through take_ledger, prints the comparison of ledger and
 * file, takes a snapshot and only then calls RestoreBackup. The snapshot is marked done only when
 * the restore returns and is discarded when it throws. Every std::exception, whether from reading,
 * taking the snapshot or restoring, ends in the outer catch as kRestoreNotDone. Each early return
 * happens before the ledger is changed.
 */
#include "core/exchange/ledger_restore_tool.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "core/exchange/invoicing_import.h"
#include "core/exchange/ledger_backup.h"
#include "core/exchange/restore_comparison.h"
#include "core/exchange/snapshot_tool.h"
#include "core/exchange/snapshots.h"
#include "core/settings/startup_settings.h"
#include "core/store/file_modes.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

int RunRestoreTool(const RestoreToolOptions& options, const Clock& clock, std::ostream& out,
                   std::ostream& err, const TakeLedger& take_ledger) {
    // A refused name ends the run before any path is built or file touched.
    if (IsAddressBookFile(options.file)) {
        err << "住所録はリストアできません！\n";
        return kRestoreNotDone;
    }
    // The error_code overload makes a path that cannot be examined count as missing instead of
    // throwing.
    const std::filesystem::path file = BackupFileFor(options.file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        err << "リストアファイル「" << PathUtf8(file) << "」がありません。\n";
        return kRestoreNotDone;
    }
    try {
        ReceiveIni receive;
        receive.Read(options.start_dir);
        // The file is read before the ledger directory is created or taken, so an unreadable or
        // overlong file leaves no directory behind.
        const std::string bytes = ReadRestoreFile(file);

        const std::filesystem::path dir = store::Database::DirectoryFor(options.start_dir);
        store::Database::MakeDirectory(dir);
        // Refusal here returns 4 before a Database is opened on the directory.
        if (!take_ledger(dir)) {
            err << "台帳「" << PathUtf8(dir)
                << "」はラヴェルトが使用中です。ラヴェルトを終了してからリストアしてください。\n";
            return kRestoreInUse;
        }
        store::Database db(dir);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        store::Table& totals = db.Open(ledger::TotalsTable());
        // Either the flag or the file name turns the restore into an append, and the comparison
        // below is told the same choice.
        const bool append = options.append || IsSplitFile(options.file);
        // Asked of nobody (scripts run it), but said as the window says it.
        err << TerminalText(TableQuestionText(
                   RestoreQuestion(CompareForRestore(dir, file, bytes, append), false)))
            << "\n";
        // A restore by mistake can be taken back (snapshots restore).
        Snapshots snapshots(db, SafetySettings::Read(options.start_dir));
        SnapshotOptions taking;
        taking.settle_day = receive.SettleDay;
        // Taken before RestoreBackup so the ledger as it was can be brought back, using the same
        // settlement day as the restore.
        const SnapshotInfo snapshot = snapshots.Take(SnapshotCommand::Restore, taking);

        RestoreOptions restore;
        restore.append = append;
        restore.settle_day = receive.SettleDay;
        restore.clock = &clock;
        // The lambda holds options by reference, which outlives the RestoreBackup call; it ignores
        // the totals flag, so one list serves both sections, and without --columns ask_columns
        // stays empty.
        if (options.columns) restore.ask_columns = [&options](bool) { return options.columns; };
        // The import memo is opened only when its table already exists in the directory, never
        // created here.
        if (std::filesystem::exists(dir / ImportMemoTable().name))
            restore.import_memo = &db.Open(ImportMemoTable());
        RestoreResult result;
        try {
            result = RestoreBackup(bytes, db, ledger, totals, restore);
        } catch (...) {
            snapshots.Discard(snapshot);
            throw;
        }
        snapshots.MarkDone(snapshot);

        out << (restore.append ? "追加" : "リストア") << "しました（台帳 " << result.ledger_rows
            << " 件、月の集計 " << result.totals_rows << " 件）。\n";
        // Exit 0 when nothing was dropped, otherwise 3 after listing each dropped row by its file
        // line.
        if (result.dropped.empty()) return kRestoreDone;
        err << "登録できなかった行（" << result.dropped.size() << " 行）:\n";
        for (const DroppedRow& row : result.dropped)
            err << row.line << "行目\t" << row.reason << "\n";
        return kRestoreDropped;
    } catch (const std::exception& error) {
        err << error.what() << "\n";
        return kRestoreNotDone;
    }
}

const char* RestoreUsage() {
    return "使い方: ravelto-cli restore ファイル [--append] [--columns 売上日,氏名,…]\n"
           "  バックアップファイルを現在のフォルダの台帳（CARDATA）に読み込みます。\n"
           "  台帳と月の集計は置き換わります（--append か名前に「分割」があれば追加）。\n"
           "  全体で一つの処理です: ファイルの誤りや中断では台帳は変わりません。\n"
           "  ファイル名の拡張子は .CSV に置き換えます。住所録を含む名前は使えません。\n"
           "  --columns: 見出しの行のないファイルの列の項目（左の列から順に）。\n"
           "  ラヴェルトが台帳を使用中のときはリストアしません。\n"
           "  台帳とファイルの比較を標準エラーに出し、リストアの前の台帳を控え\n"
           "  （CARDATA/SNAPSHOTS）に残します（ravelto-cli snapshots で戻せます）。\n"
           "  終了コード: 0 リストア済み, 3 リストア済み（登録できない行あり、標準エラーに一覧）,\n"
           "  1 リストアしなかった（台帳は変わらず）, 2 引数の誤り, 4 ラヴェルトが使用中\n"
           "Usage: ravelto-cli restore FILE [--append] [--columns 売上日,氏名,...]\n"
           "  Reads a backup file into the ledger (CARDATA) of the current directory,\n"
           "  replacing the ledger and the monthly totals (adding to them with --append or\n"
           "  when the name holds 分割), all in one transaction: a bad file changes nothing.\n"
           "  The extension becomes .CSV; a name holding 住所録 is refused.\n"
           "  --columns: the fields of the columns of a file without a header line.\n"
           "  Refused while the program holds the ledger.\n"
           "  The ledger and the file are compared on standard error, and the ledger\n"
           "  before the restore is kept as a snapshot (see ravelto-cli snapshots).\n"
           "  Exit status: 0 restored, 3 restored but some rows not stored (listed on\n"
           "  standard error), 1 not restored (nothing changed), 2 wrong arguments,\n"
           "  4 the program holds the ledger.\n";
}

}  // namespace ravelto::exchange
