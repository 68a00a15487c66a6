#pragma once

// The restore of ravelto-cli: a backup file into the ledger directory of a
// start directory. The same reader and the same file-name rules as the
// window's ﾘｽﾄｱ; the columns of a file without a header line come from
// --columns instead of the dialog.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/exchange/ledger_check.h"
#include "core/exchange/ledger_restore.h"
#include "core/text/eradate.h"

namespace ravelto::exchange {

inline constexpr int kRestoreDone = 0;      // every row stored
inline constexpr int kRestoreNotDone = 1;   // nothing changed (file, header, ledger)
inline constexpr int kRestoreBadUsage = 2;  // wrong arguments
inline constexpr int kRestoreDropped = 3;   // restored, some rows not stored (listed)
inline constexpr int kRestoreInUse = 4;     // the program holds the ledger: nothing changed

struct RestoreToolOptions {
    std::filesystem::path start_dir;  // Receive.INI and CARDATA are found from here
    std::filesystem::path file;       // as given; the file read is BackupFileFor(file)
    bool append = false;              // --append (a name holding 分割 appends as well)
    // --columns: the names of a header-less file's columns (CP932); used for
    // both sections, as the window's dialog shows its last lists again.
    std::optional<std::vector<std::string>> columns;
};

// Runs the restore and writes what it did (Japanese, UTF-8) to out, errors and
// the rows not stored to err. Returns one of the exit statuses above.
int RunRestoreTool(const RestoreToolOptions& options, const Clock& clock, std::ostream& out,
                   std::ostream& err, const TakeLedger& take_ledger);

// The usage text of `restore --help` (Japanese and English).
const char* RestoreUsage();

}  // namespace ravelto::exchange
