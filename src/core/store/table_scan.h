#pragma once

// Whole-table reading for the reports: one consistent moment of a Database
// (a read transaction), and a pass over every record of a table reading only
// the fields asked for, without a view, a cursor or record events.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace ravelto::store {

class Database;
class Table;

// Every read of the Database's tables while it lives sees one committed
// state, even while another program writes. Inside a Transaction it adds
// nothing (the transaction is already one moment). Writes nothing.
class ReadSnapshot {
  public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  private:
    Database& db_;
    bool began_ = false;
};

// One record of a scan: the fields asked for, by their place in that list.
class ScanRow {
  public:
    std::string_view Text(int k) const;  // "" for a field that holds nothing
    int32_t Int(int k) const;            // 0 for nothing or a text field
    int64_t RowId() const;

  private:
    friend void ScanTable(Table&, const std::vector<int>&,
                          const std::function<void(const ScanRow&)>&, int,
                          const std::vector<std::string>&);
    sqlite3_stmt* s_ = nullptr;
};

// Calls each(row) for every stored record of the table, whatever its filter,
// in the order records were added, reading the fields at `fields` (0-based
// positions). With match_field >= 0 only the records whose text field at
// match_field equals one of match_values (CP932, exactly) are read. A
// record being edited is read as stored. Throws StoreError.
void ScanTable(Table& table, const std::vector<int>& fields,
               const std::function<void(const ScanRow&)>& each, int match_field = -1,
               const std::vector<std::string>& match_values = {});

}  // namespace ravelto::store
