#pragma once

// 督促状: the customers whose balance older than a chosen age is at least a
// chosen amount, with their open jobs, the reminders sent to them before and
// the level the next one has — 1, 2 or 3 by how often the same debt (the
// same oldest open job) has been reminded of. Each letter sent is recorded
// in RcReminder.DB.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/reports/aging.h"
#include "core/reports/report_ledger.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::reports {

struct ReminderRecord {
    std::string sent;  // CP932 era date string
    std::string name;
    int64_t overdue = 0;
    int64_t open = 0;
    int level = 1;
    std::string oldest;    // CP932 era date string of the oldest open job
    std::string deadline;  // CP932 era date string
};

struct DunningJob {
    std::string date;     // CP932 era date string (or a month label)
    std::string title;    // CP932
    std::string vehicle;  // CP932
    int64_t amount = 0;
    bool overdue = false;
};

struct DunningCandidate {
    std::string name, furigana, postal, address;  // CP932
    int32_t party = 0;
    int64_t overdue = 0;  // open amount older than the chosen age
    int64_t open = 0;     // everything open, less credits
    int64_t credit = 0;
    std::vector<DunningJob> jobs;          // oldest first
    std::string oldest;                    // date of the oldest open job
    int level = 1;                         // of the next reminder
    std::vector<ReminderRecord> previous;  // sent before, oldest first
};

struct DunningOptions {
    Date as_of;
    int overdue_months = 2;  // 1..3 month periods
    int64_t minimum = 1;     // overdue amount from which a reminder is sent
    bool by_group = false;
};

std::vector<DunningCandidate> SelectForReminder(const ReportLedger& ledger,
                                                const DunningOptions& options,
                                                const std::vector<ReminderRecord>& history);

// RcReminder.DB on a connection of its own in the ledger's directory.
class ReminderBook {
  public:
    explicit ReminderBook(const std::filesystem::path& data_dir);
    ~ReminderBook();
    std::vector<ReminderRecord> All();
    // Records the letters sent, all or none. Throws store::StoreError.
    void Record(const std::vector<ReminderRecord>& sent);

  private:
    std::unique_ptr<store::Database> db_;
    store::Table* table_ = nullptr;
};

// The record of a letter sent on `sent` with its deadline.
ReminderRecord ReminderOf(const DunningCandidate& c, Date sent, Date deadline);

// The day `days` after `date`.
Date DaysAfter(Date date, int days);

}  // namespace ravelto::reports
