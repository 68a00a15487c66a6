/*
 * Runs データ読込 for the postal code window: it reads the column settings, asks for a CSV file, then
 * loads it under a progress report. A settings or load error is shown through questions and gives
 * nothing. A cancelled dialog gives nothing, silently.
 */
#include "core/exchange/postal_load_command.h"

#include <exception>
#include <memory>

#include "core/ledger/questions.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

std::optional<PostLoadResult> ReadBtnClick(Questions& questions,
                                           const std::filesystem::path& start_dir,
                                           store::Database& db, store::Table& post_data) {
    PostColumns columns;
    try {
        columns = ReadPostColumns(start_dir);
    } catch (const std::exception& error) {
        ShowError(questions, error);
        return std::nullopt;
    }
    FileDialogRequest dialog;
    dialog.caption = sj("ＣＳＶファイル");
    dialog.filters = {{sj("CSVﾌｧｲﾙ(*.CSV)"), "*.CSV"}, {sj("すべて　(*.*)"), "*.*"}};
    const std::optional<std::filesystem::path> file = questions.OpenFile(dialog);
    if (!file) return std::nullopt;

    std::unique_ptr<ProgressReport> progress =
        questions.BeginProgress({sj("データ読込"), sj("郵便番号データを読み込んでいます…"), true});
    bool stopped = false;
    // A null report lets the load run on. A false Step sets stopped, so only a stop made through
    // this report is answered with a message.
    const PostLoadProgress report = [&](size_t done, size_t total) {
        if (progress == nullptr || progress->Step(done, total)) return true;
        stopped = true;
        return false;
    };
    try {
        return LoadPostFile(*file, db, post_data, columns, report);
    } catch (const PostLoadCancelled& cancelled) {
        // The report is dropped before any message, so it is closed first.
        progress.reset();
        if (stopped) questions.Inform(Utf8ToCp932Lossy(cancelled.what()));
    } catch (const std::exception& error) {
        progress.reset();
        ShowError(questions, error);
    }
    return std::nullopt;
}

}  // namespace ravelto::exchange
