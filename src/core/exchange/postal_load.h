#pragma once

// The load of the postal code table (データ読込): a CSV file such as the
// postal service's KEN_ALL.CSV read into PostData.db through the columns
// that PostData.INI names. All or nothing: the whole file goes in one
// transaction, and a file error, an empty file, a line that is not
// Shift-JIS, columns that give no line a code, a storage failure or a cancel
// leave the table as it was.
//
// A long area name that the postal service splits over several lines (an
// opening "（" on one line, the closing "）" on a later one of the same code)
// is joined back into one record; no address is stored ending inside an
// open parenthesis.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// Columns of a line the load keeps; further ones are ignored.
inline constexpr size_t kMaxLoadColumns = 50;

// A load abandoned with the table unchanged. what() is Japanese UTF-8.
class PostLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class PostLoadCancelled : public PostLoadError {
  public:
    PostLoadCancelled()
        : PostLoadError("郵便番号データの読込を中止しました。郵便番号データは変わっていません。") {}
};

// PostData.INI: column numbers counted from 1; 0 names no column (a missing
// line or a value that is not a column number).
struct PostColumns {
    int code = 0;      // 郵便番号７桁 (3 for the standard file)
    int address1 = 0;  // first part of 住所 (7: prefecture)
    int address2 = 0;  // second part (8: city)
    int address3 = 0;  // third part (9: area)
};

// The columns of the postal service's KEN_ALL.CSV.
inline constexpr PostColumns kStandardPostColumns{3, 7, 8, 9};

// Reads PostData.INI in start_dir; without the file, kStandardPostColumns. Throws SettingsFileError
// only for a file that exists but cannot be read.
PostColumns ReadPostColumns(const std::filesystem::path& start_dir);

// Called with the lines read so far and the file's line count; false cancels.
using PostLoadProgress = std::function<bool(size_t done, size_t total)>;

struct PostLoadResult {
    int records = 0;       // records stored
    int joined_lines = 0;  // continuation lines joined to the line before
};

// The file a load reads, whole. Throws PostLoadError when it cannot be read.
std::string ReadPostFile(const std::filesystem::path& file);

// Replaces every record of table (PostData.db, open on db) by the records of
// bytes, a whole file. The table's view is read again and its cursor put on
// the first record. Throws PostLoadError (PostLoadCancelled) or a StoreError
// of the storage; the table is then as it was.
PostLoadResult LoadPostData(std::string_view bytes, store::Database& db, store::Table& table,
                            const PostColumns& columns, const PostLoadProgress& progress = {});

// ReadPostFile and LoadPostData.
PostLoadResult LoadPostFile(const std::filesystem::path& file, store::Database& db,
                            store::Table& table, const PostColumns& columns,
                            const PostLoadProgress& progress = {});

}  // namespace ravelto::exchange
