/*
 * Runs the snapshots command of the command-line tool. Without restore it prints a tab-separated
 * list of the snapshots, newest first. With restore it takes the ledger, prints the typed records
 * the put-back loses, and takes an Undo snapshot of the present. It then puts the chosen snapshot
 * back, marks the new snapshot done and writes the snapshot's 決済日 back if it changed. Any
 * exception ends as its message on err with status 1.
 */
#include "core/exchange/snapshot_tool.h"

#include <ostream>
#include <string>
#include <vector>

#include "core/exchange/restore_comparison.h"
#include "core/exchange/snapshots.h"
#include "core/settings/startup_settings.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

// The CP932 text is decoded leniently, then each CR becomes LF, so "\r"-joined message lines print
// as separate lines.
std::string TerminalText(std::string_view cp932) {
    std::string text = Cp932ToUtf8Lenient(cp932);
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

int RunSnapshotTool(const SnapshotToolOptions& options, std::ostream& out, std::ostream& err,
                    const TakeLedger& take_ledger) {
    try {
        const std::filesystem::path dir = store::Database::DirectoryFor(options.start_dir);
        store::Database::MakeDirectory(dir);
        // For a restore the ledger must be taken before the database is opened. Otherwise the tool
        // returns status 4 with nothing read.
        if (options.restore && !take_ledger(dir)) {
            err << "台帳「" << PathUtf8(dir)
                << "」はラヴェルトが使用中です。ラヴェルトを終了してから戻してください。\n";
            return kSnapshotsInUse;
        }
        store::Database db(dir);
        Snapshots snapshots(db, SafetySettings::Read(options.start_dir));
        const std::vector<SnapshotInfo> list = snapshots.List();
        if (!options.restore) {
            if (list.empty()) {
                out << "控え（スナップショット）はありません（" << PathUtf8(snapshots.Folder())
                    << "）。\n";
                return kSnapshotsDone;
            }
            out << "番号\t日時\tコマンド\t件数\t月\n";
            for (size_t i = 0; i < list.size(); ++i) {
                const SnapshotInfo& s = list[i];
                out << i + 1 << "\t" << s.time << "\t" << Cp932ToUtf8Lenient(s.command) << "の前\t"
                    << s.figures.records << "件\t" << Cp932ToUtf8Lenient(MonthRangeText(s.figures))
                    << "\n";
            }
            return kSnapshotsDone;
        }
        // The number is 1-based in List()'s order, so 1 is the snapshot with the highest sequence.
        if (options.number < 1 || options.number > static_cast<int>(list.size())) {
            err << "番号 " << options.number << " の控えはありません（1～" << list.size()
                << "）。\n";
            return kSnapshotsNotDone;
        }
        const SnapshotInfo& info = list[static_cast<size_t>(options.number - 1)];
        // The comparison runs before the present snapshot is taken, so it sets the chosen snapshot
        // against the ledger as the user left it.
        const ChangesSince changes = snapshots.Since(info);
        if (!changes.typed.empty()) {
            err << "後から入力・修正された次の記録（" << changes.typed.size()
                << "件）は失われます:\n";
            for (const TypedRecord& r : changes.typed)
                err << Cp932ToUtf8Lenient(r.sales_date) << "\t" << Cp932ToUtf8Lenient(r.name)
                    << "\t" << Cp932ToUtf8Lenient(r.title) << "\n";
        }
        ReceiveIni receive;
        receive.Read(options.start_dir);
        SnapshotOptions taking;
        taking.settle_day = receive.SettleDay;
        // The present is saved first so the put-back can itself be undone. If PutBack throws, that
        // new snapshot is removed and the error reaches the outer handler, giving status 1.
        const SnapshotInfo present = snapshots.Take(SnapshotCommand::Undo, taking);
        try {
            snapshots.PutBack(info);
        } catch (...) {
            snapshots.Discard(present);
            throw;
        }
        // Only after a successful put-back are the restored ledger's row marks recorded in the
        // Undo snapshot.
        snapshots.MarkDone(present);
        // The settings file is written only when the settlement day differs from the one the
        // snapshot was taken with.
        if (receive.SettleDay != info.settle_day) {
            receive.SettleDay = info.settle_day;
            receive.Write(options.start_dir);
        }
        out << "台帳を " << info.time << " の" << Cp932ToUtf8Lenient(info.command)
            << "の前の状態に戻しました（" << info.figures.records << "件）。\n";
        return kSnapshotsDone;
    } catch (const std::exception& error) {
        err << error.what() << "\n";
        return kSnapshotsNotDone;
    }
}

const char* SnapshotUsage() {
    return "使い方: ravelto-cli snapshots list\n"
           "        ravelto-cli snapshots restore 番号\n"
           "  確定・ﾘｽﾄｱ・データ整理・決済日・再計算の前に作られた台帳の控え\n"
           "  （CARDATA/SNAPSHOTS）を一覧にするか、番号（1 が最新）の控えに台帳を戻します。\n"
           "  戻す前の台帳も控えとして残ります。後から入力された記録は標準エラーに出します。\n"
           "  終了コード: 0 済み, 1 戻さなかった（台帳は変わらず）, 2 引数の誤り,\n"
           "  4 ラヴェルトが使用中\n"
           "Usage: ravelto-cli snapshots list | restore N\n"
           "  Lists the snapshots taken before the commands that replace or close\n"
           "  (CARDATA/SNAPSHOTS), or puts snapshot N (1 the newest) back, taking a\n"
           "  snapshot of the present first. Records typed since are listed on standard\n"
           "  error. Exit status: 0 done, 1 not done (nothing changed), 2 wrong arguments,\n"
           "  4 the program holds the ledger.\n";
}

}  // namespace ravelto::exchange
