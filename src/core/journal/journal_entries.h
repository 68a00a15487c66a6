#pragma once

// The ledger's jobs, payments and adjustments of a period as journal entries
// for the accounting programs. Each job is one compound entry (one 伝票):
// 売掛金 against 売上高, 立替金 and the taxable rest of 諸費用; each payment is
// an entry of its own on its own date, 現金 or 普通預金 against 売掛金; each
// 調整額 is an entry of its own dated as its job. Debits equal credits in
// every entry; amounts are whole yen and never negative (a negative amount
// stands on the other side); lines of 0 are left out. Nothing is written.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/account_mapping.h"
#include "core/text/eradate.h"
#include "core/text/month_period.h"

namespace ravelto::store {
class Database;
}

namespace ravelto::journal {

// A ledger that cannot be made into entries. what() is Japanese UTF-8.
class JournalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One ledger record as the entries read it (CP932 texts).
struct JournalJob {
    std::string sales_date;  // an era date string or a bare month label
    std::string name, title, car_name, reg_no;
    int32_t fees = 0, sales = 0, billed = 0, adjustment = 0;
    int32_t compulsory_insurance = 0, weight_tax = 0, stamp_fee = 0;
    int32_t consumption_tax = 0;  // 消費税 (0: none written)
    struct Payment {
        std::string date, kind;  // お預り日 / 入金日, お預り種別 / 入金種別
        int32_t amount = 0;
    };
    std::array<Payment, 3> paid;  // お預り, 入金額1, 入金額2
};

// The records of receive.DB, in the order of entry, read in one read
// transaction. Throws store::StoreError.
std::vector<JournalJob> ReadJournalJobs(store::Database& db);

enum class EntryKind { Job, Payment, Adjustment };

struct EntryLine {
    std::string account, sub_account, tax_category;  // CP932
    int64_t amount = 0;
    int64_t tax = 0;
    bool taxed = false;  // the line carries a tax amount
};

struct JournalEntry {
    EntryKind kind = EntryKind::Job;
    int source = -1;  // the record's place in the jobs read
    Date date;
    std::string partner;  // the customer's 氏名
    std::string memo;     // 摘要 (CP932)
    std::vector<EntryLine> debits, credits;

    int64_t DebitTotal() const;
    int64_t CreditTotal() const;
};

// The period asked for: its first and last day, both inclusive.
struct JournalPeriod {
    Date first, last;
    int settle_day = 0;
};
// The period from the month label `from` to the month label `to` (CP932)
// under the settlement day. Throws JournalError for a text that is no month
// label or a `to` before `from`.
JournalPeriod PeriodOfLabels(const std::string& from, const std::string& to, int settle_day);
JournalPeriod PeriodOfMonths(YearMonth from, YearMonth to, int settle_day);

struct EntryOptions {
    bool rest_of_fees_is_advance = false;
};

struct JournalResult {
    std::vector<JournalEntry> entries;  // jobs first by date, then as met
    std::vector<std::string> skipped;  // "氏名 売上日" of records whose date is no date (CP932)
};

// The entries of the period. A job's date is its 売上日 (a bare month label:
// the last day of its period); a payment's its own date (none written: its
// job's). Throws JournalError when an amount does not fit.
JournalResult BuildEntries(const std::vector<JournalJob>& jobs, const JournalPeriod& period,
                           const AccountMapping& mapping, const EntryOptions& options);

}  // namespace ravelto::journal
