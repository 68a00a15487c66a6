#pragma once

// ﾌｧｲﾙ ▸ 会計ソフトへの書き出し: the period (the period dialog), then the
// export dialog (program, file, 勘定科目の設定), then the file written and
// recorded; a period written before for the same program is asked about
// first.

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace ravelto {
class Clock;
class Questions;
}  // namespace ravelto
namespace ravelto::store {
class Database;
}

namespace ravelto::ui {

class TJournalExportDlg;
class TAccountMappingDlg;

struct JournalExportContext {
    store::Database& db;  // the ledger's connection
    std::filesystem::path start_dir;
    int settle_day = 0;
    std::vector<std::string> months;  // month labels, newest first (CP932)
    std::string backup_folder;        // CP932; empty: the start directory
    const Clock& clock;
    Questions& questions;
};

void JournalExportClick(const JournalExportContext& context, TJournalExportDlg& dialog,
                        TAccountMappingDlg& mapping_dialog);

}  // namespace ravelto::ui
