/*
 * Selects the customers to send a 督促状 to, and keeps the record of letters sent. SelectForReminder
 * ages the receivables at the chosen date and, for each party, sums the open items at least the
 * chosen number of month periods old. It keeps parties whose sum is positive and reaches the
 * minimum, merges their open items into one line per job and sets the next letter's level from the
 * history passed in. ReminderBook reads and appends that history in its own table; ReminderOf and
 * DaysAfter build one entry of it.
 */
#include "core/reports/dunning.h"

#include <algorithm>

#include "core/store/record_store.h"
#include "core/store/reminder_table.h"
#include "core/store/table_scan.h"
#include "core/text/cp932.h"

namespace ravelto::reports {

namespace {

std::string DateTextOf(const ReportLedger& ledger, const Job& job, int32_t day) {
    // Only the record's own billing day of a bare-label record is shown as its month label; any
    // other day is shown as an era date.
    if (job.bare_label && day == job.day) return ledger.Label(job.period);
    return DateToEraString(DateOfDay(day));
}

}  // namespace

std::vector<DunningCandidate> SelectForReminder(const ReportLedger& ledger,
                                                const DunningOptions& options,
                                                const std::vector<ReminderRecord>& history) {
    AgingOptions a;
    a.as_of = options.as_of;
    a.by_group = options.by_group;
    a.order = ReportOrder::Furigana;
    const Aging aging = AgeReceivables(ledger, a);
    const int32_t as_of_period = ledger.PeriodOfDay(DayNumber(options.as_of));
    // The age is clamped to 1..3, so 0 acts as 1 and 5 acts as 3.
    const int months = std::clamp(options.overdue_months, 1, 3);
    std::vector<int32_t> party_of;
    const std::vector<ReportParty> parties = Parties(ledger, options.by_group, party_of);
    std::vector<DunningCandidate> out;
    for (const AgingLine& line : aging.lines) {
        DunningCandidate c;
        for (const OpenItem& item : line.items)
            if (as_of_period - item.period >= months) c.overdue += item.amount;
        // A zero or negative overdue sum is skipped even when minimum is zero or less.
        if (c.overdue <= 0 || c.overdue < options.minimum) continue;
        c.name = line.name;
        c.furigana = line.furigana;
        c.party = line.party;
        const ReportParty& party = parties[static_cast<size_t>(line.party)];
        // The postal code and address come from the party's first customer, which for a group is
        // one member's.
        const Customer& first = ledger.customers[static_cast<size_t>(party.customers.front())];
        c.postal = first.postal;
        c.address = first.address;
        c.open = line.Open();
        c.credit = line.credit;
        // One line per job: the parts of a job carried apart come together.
        for (const OpenItem& item : line.items) {
            const Job& job = ledger.jobs[static_cast<size_t>(item.job)];
            const std::string date = item.untraced ? sj("繰越") : DateTextOf(ledger, job, item.day);
            const bool overdue = as_of_period - item.period >= months;
            // Items with the same date text, title and overdue flag are taken as parts of one job
            // and summed; an untraced item always gets a line of its own, dated 繰越.
            auto same = std::find_if(c.jobs.begin(), c.jobs.end(), [&](const DunningJob& j) {
                return j.date == date && j.title == ledger.Text(job.title) && j.overdue == overdue;
            });
            if (same != c.jobs.end() && !item.untraced) {
                same->amount += item.amount;
                continue;
            }
            const Vehicle& v = ledger.vehicles[static_cast<size_t>(job.vehicle)];
            c.jobs.push_back(
                DunningJob{date, item.untraced ? sj("前月からの繰越") : ledger.Text(job.title),
                           v.reg_no + (v.car.empty() ? "" : " " + v.car), item.amount, overdue});
        }
        // Items are oldest first, so the first job line's date is the oldest open date; this
        // string is the key that ties reminders to the same debt.
        c.oldest = line.items.empty() ? std::string() : c.jobs.front().date;
        int same_debt = 0;
        for (const ReminderRecord& r : history)
            if (r.name == c.name) {
                c.previous.push_back(r);
                if (r.oldest == c.oldest) ++same_debt;
            }
        // Example: two earlier reminders with the same oldest date give level 3, and any further
        // ones keep it at 3. Reminders with another oldest date are listed in previous but do not
        // raise the level.
        c.level = std::min(3, same_debt + 1);
        out.push_back(std::move(c));
    }
    return out;
}

ReminderBook::ReminderBook(const std::filesystem::path& data_dir)
    : db_(std::make_unique<store::Database>(data_dir)) {
    // table_ points into the database owned by db_, so it is only usable while db_ lives, which is
    // as long as the book.
    table_ = &db_->Open(ledger::ReminderTable());
}

ReminderBook::~ReminderBook() = default;

std::vector<ReminderRecord> ReminderBook::All() {
    using namespace ledger::rmd;
    std::vector<ReminderRecord> out;
    // Columns are read in this order, and the row indexes 0..6 below follow it.
    store::ScanTable(*table_, {kSentDate, kName, kOverdue, kOpen, kLevel, kOldestDate, kDeadline},
                     [&](const store::ScanRow& r) {
                         out.push_back(ReminderRecord{
                             std::string(r.Text(0)), std::string(r.Text(1)), r.Int(2), r.Int(3),
                             r.Int(4), std::string(r.Text(5)), std::string(r.Text(6))});
                     });
    return out;
}

void ReminderBook::Record(const std::vector<ReminderRecord>& sent) {
    using namespace ledger::rmd;
    // Commit is reached only after every row has been posted; an exception from any Append, Set or
    // Post leaves the loop before it.
    store::Transaction tx(*db_);
    for (const ReminderRecord& r : sent) {
        table_->Append();
        table_->SetText(kSentDate, r.sent);
        table_->SetText(kName, r.name);
        table_->SetInt(kOverdue, r.overdue);
        table_->SetInt(kOpen, r.open);
        table_->SetInt(kLevel, r.level);
        table_->SetText(kOldestDate, r.oldest);
        table_->SetText(kDeadline, r.deadline);
        table_->Post();
    }
    tx.Commit();
}

ReminderRecord ReminderOf(const DunningCandidate& c, Date sent, Date deadline) {
    // Dates are stored as era strings, so the history's oldest is later compared as text.
    return ReminderRecord{DateToEraString(sent),    c.name, c.overdue, c.open, c.level, c.oldest,
                          DateToEraString(deadline)};
}

Date DaysAfter(Date date, int days) {
    // Works through day numbers, so it crosses month and year ends; a negative count goes back.
    return DateOfDay(DayNumber(date) + days);
}

}  // namespace ravelto::reports
