#pragma once

// The restore: a backup file (or a foreign CSV file whose columns the user
// assigns) read back into the ledger (receive.DB) and the monthly totals
// (RcivTotal.db). The whole file goes in one transaction of the record store:
// a file error, a bad header line or a cancel leaves both tables as they were.
// Rows that cannot be stored are dropped and listed by line number. Text is
// CP932.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/eradate.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// A restore abandoned before anything changed: the file could not be read, a
// header line is unfit, or the user cancelled. what() is Japanese UTF-8 and
// names the line where there is one.
class RestoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class RestoreCancelled : public RestoreError {
  public:
    RestoreCancelled() : RestoreError("リストアを中止しました。台帳は変わっていません。") {}
};

// The most names a header line may hold.
inline constexpr size_t kMaxRestoreColumns = 200;

// The longest line a restore reads, in bytes: the longest text an entry field
// takes (32,767 characters of two bytes) for each of 64 values with their
// commas, twice over. No backup holds a longer line; a file that does is
// refused by its line number before the line is split.
inline constexpr size_t kMaxRestoreLineBytes = 2 * 64 * (2 * 32767 + 1);

// The column-assignment dialog's first list: the names a foreign file's
// columns may be given (CP932).
const std::vector<std::string>& RestoreColumnChoices();

struct RestoreOptions {
    // 分割: the file's records are added; otherwise they replace both tables.
    bool append = false;
    // 項番 of each record comes from its 売上日 under this settlement day.
    int settle_day = 0;
    const Clock* clock = nullptr;
    // Asked when a section has no header line (its first name is no field of
    // its table): the names of its columns in order, or nothing to cancel.
    // The argument is true for the totals section. Empty: such a file is
    // refused.
    std::function<std::optional<std::vector<std::string>>(bool totals)> ask_columns;
    // Called now and then with the bytes read so far and the file's size;
    // false cancels the restore.
    std::function<bool(size_t done, size_t total)> progress;
    // RcImport.DB when it is there: the records it names are gone, so it is
    // emptied with the restore and the next import finds its records afresh.
    store::Table* import_memo = nullptr;
};

// A row of the file that was not stored.
struct DroppedRow {
    int line = 0;        // 1-based line of the file
    std::string reason;  // Japanese UTF-8
};

struct RestoreResult {
    int ledger_rows = 0;
    int totals_rows = 0;
    std::vector<DroppedRow> dropped;
};

// The file a restore reads, whole. Throws RestoreError when it cannot be read
// or holds a line longer than kMaxRestoreLineBytes; such a file is read only
// as far as that line.
std::string ReadRestoreFile(const std::filesystem::path& file);

// Reads `bytes` (a whole file) into the two tables inside one transaction of
// `db`. Their views are read again afterwards (cursor on the first record);
// their filters are left as the caller set them. Throws RestoreError (nothing
// changed) or a store error of the storage itself (nothing changed).
RestoreResult RestoreBackup(std::string_view bytes, store::Database& db, store::Table& ledger,
                            store::Table& totals, const RestoreOptions& options);

// The closing message of a restore: what was stored and, when rows were
// dropped, how many and the lines of the first `max_listed` with their reasons
// (CP932, "\r" between lines).
std::string RestoreSummaryMessage(const RestoreResult& result, size_t max_listed = 10);

}  // namespace ravelto::exchange
