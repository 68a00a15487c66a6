#pragma once

// 年齢表: each customer's open balance on a chosen date, split by how long
// it has been open. Every record's open amount is aged by the day it was
// billed, with the record's own payments (those dated on or before the
// date) and its adjustment applied to what it carries in first, oldest
// first, then to its own billing. A balance carried into the next month by
// the closing keeps the age of the records it came from: carried amounts are
// traced back through the closings, also where the closing merged several
// balances into one record. A record's credit (paid more than it owed) is
// the customer's credit and is not set against another record.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reports/report_ledger.h"

namespace ravelto::reports {

enum class AgingBuckets {
    Months,  // 当月, 1か月前, 2か月前, 3か月以上: by month period
    Days,    // 0～30日, 31～60日, 61～90日, 91日以上: from the billing day
};

// Column captions of the four buckets, CP932.
const std::array<std::string, 4>& BucketCaptions(AgingBuckets buckets);

enum class ReportOrder { Furigana, Balance };

struct AgingOptions {
    Date as_of;
    AgingBuckets buckets = AgingBuckets::Months;
    bool by_group = false;
    ReportOrder order = ReportOrder::Furigana;
};

// An open amount of one job as of the date.
struct OpenItem {
    int32_t job = 0;  // index into ReportLedger::jobs of the record that billed it
    int32_t day = 0;  // billing day
    int32_t period = 0;
    int64_t amount = 0;
    // Carried in without a record it can be traced to: aged from the
    // period before the one it was carried into.
    bool untraced = false;
};

struct AgingLine {
    std::string name, furigana;  // CP932: the customer or name group
    int32_t party = 0;           // index of Parties()
    std::array<int64_t, 4> buckets{};
    int64_t credit = 0;  // credits of its records, shown as a positive amount
    int64_t Open() const { return buckets[0] + buckets[1] + buckets[2] + buckets[3] - credit; }
    std::vector<OpenItem> items;  // open amounts, oldest first
};

struct Aging {
    Date as_of;
    AgingBuckets kind = AgingBuckets::Months;
    std::vector<AgingLine> lines;  // parties with an open amount or a credit
    std::array<int64_t, 4> totals{};
    int64_t credit = 0;
    int64_t Open() const { return totals[0] + totals[1] + totals[2] + totals[3] - credit; }
    std::vector<std::string> warnings;  // CP932
};

Aging AgeReceivables(const ReportLedger& ledger, const AgingOptions& options);

// The bucket of an open item as of a day (0..3).
int BucketOf(const ReportLedger& ledger, AgingBuckets buckets, int32_t as_of_day,
             const OpenItem& item);

}  // namespace ravelto::reports
