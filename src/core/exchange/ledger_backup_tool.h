#pragma once

// The backup of ravelto-cli: the ledger directory of a start directory into a
// backup file, for scheduled backups. The same writer and the same bytes as
// the window's ﾊﾞｯｸｱｯﾌﾟ, the ledger in the order 降順.

#include <filesystem>
#include <optional>
#include <string>

#include "core/exchange/ledger_backup.h"
#include "core/text/eradate.h"

namespace ravelto::exchange {

struct BackupToolOptions {
    std::filesystem::path start_dir;  // Receive.INI and CARDATA are found from here
    std::filesystem::path file;       // as given; the written file is BackupFileFor(file)
    // Both or neither: month labels (CP932) of the period, as the window's
    // period dialog offers them.
    std::optional<std::string> from_label, to_label;
};

// Throws with a message (UTF-8) when the ledger is missing, a label names no
// month of the ledger, the file name holds 住所録 or the file cannot be
// written; nothing is written then.
BackupResult BackupLedgerDirectory(const BackupToolOptions& options, const Clock& clock);

}  // namespace ravelto::exchange
