#pragma once

// The record of the files of journal entries written (RcExport.DB in the
// database directory): the accountant imports a file once, so a period
// written again for the same program is asked about first, naming the file
// written before.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/journal/journal_entries.h"
#include "core/journal/journal_formats.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::journal {

struct ExportRecord {
    std::string format;  // yayoi, freee, mf
    Date first, last;
    std::string file;     // CP932
    std::string written;  // yyyy/mm/dd hh:mm
    int32_t count = 0;
    int64_t debits = 0;
};

class ExportBook {
  public:
    // Opens (or makes) RcExport.DB in data_dir. Throws store::StoreError.
    explicit ExportBook(const std::filesystem::path& data_dir);
    ~ExportBook();
    std::vector<ExportRecord> All();
    // The earlier exports of `format` whose days meet the period's.
    std::vector<ExportRecord> Overlapping(JournalFormat format, const JournalPeriod& period);
    // Throws store::StoreError; nothing is recorded then.
    void Record(const ExportRecord& record);

  private:
    std::unique_ptr<store::Database> db_;
    store::Table* table_ = nullptr;
};

// The question asked before a period is written again (UTF-8): names the
// earlier files.
std::string OverlapQuestion(const std::vector<ExportRecord>& earlier);

// A path as the record keeps it (CP932; a character CP932 lacks becomes ?).
std::string FileTextOf(const std::filesystem::path& file);

}  // namespace ravelto::journal
