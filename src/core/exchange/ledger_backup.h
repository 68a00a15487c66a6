#pragma once

// The backup file: the ledger (receive.DB) and the monthly totals
// (RcivTotal.db) as one Shift-JIS CSV text, the ledger section, an empty line
// and the totals section, CR LF line ends, values unquoted, byte for byte as
// the record store gives them. Other installations read these files, so the
// bytes never change. Text is CP932.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// The header lines, without their line end.
const std::string& LedgerBackupHeader();
const std::string& TotalsBackupHeader();

// A value holding a comma, CR or LF: the file has no quoting, so it shifts its
// row when read back. The record is named by 売上日 and 氏名 (empty for a
// totals record) and the field by its name.
struct BackupValueProblem {
    std::string sales_date;
    std::string name;
    std::string field;
    bool operator==(const BackupValueProblem&) const = default;
};

struct BackupResult {
    int ledger_rows = 0;
    int totals_rows = 0;
    std::vector<BackupValueProblem> problems;
};

// The file a chosen name means: its directory, its name without the
// extension, and ".CSV" (X.TXT and X both give X.CSV).
std::filesystem::path BackupFileFor(const std::filesystem::path& chosen);
// The chosen name (without directory and extension) holds 住所録.
bool IsAddressBookFile(const std::filesystem::path& chosen);
// The chosen name holds 分割: a restore adds its records to the tables.
bool IsSplitFile(const std::filesystem::path& chosen);

// Writes the ledger as its view stands (filter and order as set by the
// caller; the ledger filter stays on only when `keep_ledger_filter`) and every
// totals record (its filter turned off) into `file`. The text goes to a
// temporary file beside it, renamed over `file` once all is written and
// flushed: on any error an earlier file of that name stays as it was and the
// error propagates. With `db` the tables are read inside one transaction, a
// consistent snapshot while another program writes. The filters are left as
// the writing leaves them; the caller puts its own back.
// `progress` is called now and then with the records read and the records to
// read; false stops the backup with BackupCancelled before anything is
// written.
BackupResult WriteBackup(store::Table& ledger, store::Table& totals,
                         const std::filesystem::path& file, bool keep_ledger_filter,
                         store::Database* db,
                         const std::function<bool(size_t done, size_t total)>& progress = {});

class BackupCancelled : public std::runtime_error {
  public:
    BackupCancelled()
        : std::runtime_error("バックアップを中止しました。ファイルは書いていません。") {}
};

// The message naming the values of `problems` (CP932, "\r" between lines);
// at most `max_listed` records are named, then how many more.
std::string BackupProblemsMessage(const std::vector<BackupValueProblem>& problems,
                                  size_t max_listed = 20);

}  // namespace ravelto::exchange
