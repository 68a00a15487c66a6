/*
 * Builds one customer's monthly statement from the ledger, lists the customers of a period and
 * reduces a statement to a digest. BuildStatement resolves the customer to its name group's
 * members, or to itself, and reads each name's records. It keeps those in the period that are not
 * excluded and sorts them by sales date, then sums the carry-over block, lays out the job lines
 * followed by the payment lines and works out the tax per rate. StatementCustomers walks the
 * period's records once, so a whole group appears once under its group name. StatementDigest joins
 * everything printed except the number and issue date, so a reprint on another day keeps its
 * digest.
 */
#include "core/billing/statement.h"

#include <algorithm>
#include <cstdio>

#include "core/accounting/month_closing.h"
#include "core/accounting/name_groups.h"
#include "core/billing/issued_documents.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_query.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"
#include "core/text/reiwa.h"

namespace ravelto::billing {

namespace rcv = ledger::rcv;

namespace {

// Only the exact text "True" excludes a record; empty or any other text keeps it.
bool Excluded(const store::Record& r) {
    return r.Text(rcv::kExcludeFromTotal) == "True";
}

struct Period {
    std::string label, first, last;
    int settle_day = 0;
    // With settle_day 0 the period is the calendar month, matched by the sales date beginning with
    // the label; otherwise the date must lie between first and last compared as text, both ends
    // inclusive.
    bool Holds(const std::string& sales_date) const {
        if (settle_day == 0) return sales_date.starts_with(label);
        return sales_date >= first && sales_date <= last;
    }
};

Period PeriodFor(const std::string& label, int settle_day) {
    const MonthPeriod p = PeriodOfLabel(label, settle_day);
    Period out;
    out.label = MonthLabel(label);
    out.first = p.first;
    out.last = p.last;
    out.settle_day = settle_day;
    return out;
}

std::string PeriodFilter(const Period& p) {
    return accounting::LedgerMonthFilter({p.label, p.first, p.last}, p.settle_day);
}

// The names a customer stands for: its group's members, or itself. The
// group's name, postal code and address when it has one.
struct Addressee {
    std::vector<std::string> names;
    bool grouped = false;
    std::string name, post_code, address;
};

// With no groups table or no group found, the customer stands alone, with no postal code or
// address of its own, so the record's are used later.
Addressee AddresseeOf(store::Table* groups, const std::string& customer) {
    Addressee a;
    a.name = customer;
    if (groups != nullptr && accounting::LocateNameGroup(*groups, customer)) {
        a.grouped = true;
        a.names = accounting::GroupMembers(*groups);
        a.name = groups->Text(accounting::grp::kGroupName);
        a.post_code = groups->Text(accounting::grp::kPostCode);
        a.address = groups->Text(accounting::grp::kAddress);
    } else {
        a.names = {customer};
    }
    return a;
}

std::string DefaultPaymentKind(int which) {
    static const std::string deposit = sj("お預り");
    static const std::string payment = sj("入金");
    return which == 0 ? deposit : payment;
}

}  // namespace

Statement BuildStatement(const StatementSource& source, const std::string& month_label,
                         const std::string& customer) {
    Statement s;
    const Period period = PeriodFor(month_label, source.settle_day);
    s.period_label = period.label;
    s.period_first = period.first;
    s.period_last = period.last;
    s.company = source.company;
    s.honorific = source.settings.honorific;
    if (source.clock) s.issue_date = source.clock->Today();
    // An empty customer gives a statement with only the header and period filled in.
    if (customer.empty()) return s;

    Addressee who = AddresseeOf(source.groups, customer);
    s.customer = who.name;
    std::vector<store::Record> records;
    for (const std::string& name : who.names) {
        if (name.empty()) continue;
        for (store::Record& r :
             store::RecordQuery::Read(*source.ledger, accounting::NameClause({name}))) {
            // The query's rows are checked again for the exact name, the exclusion flag and the
            // period, so only the records of this name and month are kept.
            if (r.Text(rcv::kName) != name || Excluded(r)) continue;
            if (!period.Holds(r.Text(rcv::kSalesDate))) continue;
            records.push_back(std::move(r));
        }
    }
    // No records leaves names empty, which callers read as no statement.
    if (records.empty()) return s;
    // Sorting by date key, then row id, gives one order however the group's names were listed or
    // read.
    std::stable_sort(records.begin(), records.end(),
                     [](const store::Record& a, const store::Record& b) {
                         const int32_t ka = a.Int(rcv::kSalesDateKey);
                         const int32_t kb = b.Int(rcv::kSalesDateKey);
                         return ka != kb ? ka < kb : a.RowId() < b.RowId();
                     });
    // The postal code and address of the customer's own record, where the
    // group names none.
    const store::Record* own = &records.front();
    // If the customer's own name has no record, as for a group name, the earliest record supplies
    // the postal code and address.
    for (const store::Record& r : records)
        if (r.Text(rcv::kName) == customer) {
            own = &r;
            break;
        }
    s.post_code = who.post_code.empty() ? own->Text(rcv::kPostCode) : who.post_code;
    s.address = who.address.empty() ? own->Text(rcv::kAddress) : who.address;

    std::vector<accounting::JobTaxFigures> jobs;
    std::vector<StatementLine> payments;
    for (const store::Record& r : records) {
        const std::string& name = r.Text(rcv::kName);
        // The names are kept in the order first met after sorting, each once.
        if (std::find(s.names.begin(), s.names.end(), name) == s.names.end())
            s.names.push_back(name);
        s.previous += r.Int(rcv::kPrevTotal);
        // The three int32 amounts are widened before adding, so their sum cannot overflow.
        s.received += int64_t{r.Int(rcv::kDeposit)} + r.Int(rcv::kPayment1) + r.Int(rcv::kPayment2);
        s.adjustment += r.Int(rcv::kAdjustment);
        s.purchases += r.Int(rcv::kBilled);
        s.billed += r.Int(rcv::kBalance);
        jobs.push_back(accounting::JobFigures(accounting::JobAmountsOf(r),
                                              source.settings.rest_of_fees_is_advance));
        // A record with no sales, fees or billed amount gives no job line, only its payment lines,
        // and is not counted in jobs.
        if (r.Int(rcv::kSales) != 0 || r.Int(rcv::kFees) != 0 || r.Int(rcv::kBilled) != 0) {
            StatementLine line;
            const std::string& date = r.Text(rcv::kSalesDate);
            // A job dated by its month label alone belongs to the whole period.
            line.date = date.size() >= kEraDateBytes ? date : std::string();
            line.title = r.Text(rcv::kTitle);
            line.car = r.Text(rcv::kCarName);
            line.reg_no = r.Text(rcv::kRegNo);
            line.sales = r.Int(rcv::kSales);
            line.fees = r.Int(rcv::kFees);
            s.lines.push_back(std::move(line));
            ++s.jobs;
        }
        const int amounts[] = {rcv::kDeposit, rcv::kPayment1, rcv::kPayment2};
        const int dates[] = {rcv::kDepositDate, rcv::kPayDate1, rcv::kPayDate2};
        const int kinds[] = {rcv::kDepositKind, rcv::kPayKind1, rcv::kPayKind2};
        // Each of the three payment slots with a nonzero amount becomes a line; an empty kind
        // falls back to お預り for slot 0 and 入金 for the other two.
        for (int i = 0; i < 3; ++i) {
            if (r.Int(amounts[i]) == 0) continue;
            StatementLine pay;
            pay.kind = StatementLine::Kind::Payment;
            pay.date = r.Text(dates[i]);
            pay.title = r.Text(kinds[i]).empty() ? DefaultPaymentKind(i) : r.Text(kinds[i]);
            pay.amount = r.Int(amounts[i]);
            payments.push_back(std::move(pay));
        }
    }
    // Payments after the jobs, each in its date's place.
    std::stable_sort(
        payments.begin(), payments.end(),
        [](const StatementLine& a, const StatementLine& b) { return a.date < b.date; });
    // Payments with the same date keep their record order and all come after every job line.
    s.lines.insert(s.lines.end(), payments.begin(), payments.end());
    // For example previous 50000, received 30000 and adjustment 2000 carry 18000.
    s.carried = s.previous - s.received - s.adjustment;
    s.tax = accounting::DocumentFigures(jobs, source.settings.rounding);
    // Sums are kept in 64 bits while adding, then rejected if beyond 32-bit yen, about 2.1
    // billion.
    for (int64_t v : {s.previous, s.received, s.adjustment, s.carried, s.purchases, s.billed})
        if (v < INT32_MIN || v > INT32_MAX)
            throw accounting::AmountRangeError("請求明細書の金額（" + std::to_string(v) +
                                               " 円）が扱える金額（約21億円）を超えています。");
    return s;
}

std::vector<std::string> StatementCustomers(const StatementSource& source,
                                            const std::string& month_label) {
    // The period is worked out as BuildStatement does, so both keep the same records.
    const Period period = PeriodFor(month_label, source.settle_day);
    std::vector<std::string> out;
    std::vector<std::string> seen;
    for (const store::Record& r : store::RecordQuery::Read(*source.ledger, PeriodFilter(period))) {
        const std::string& name = r.Text(rcv::kName);
        if (name.empty() || Excluded(r) || !period.Holds(r.Text(rcv::kSalesDate))) continue;
        // seen holds every member of each group already met, so a later record of another member
        // is skipped rather than listed again.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        const Addressee who = AddresseeOf(source.groups, name);
        for (const std::string& n : who.names)
            seen.push_back(n);
        seen.push_back(name);
        const std::string key = who.grouped ? who.name : name;
        // Two groups with the same group name still give a single entry.
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
    return out;
}

std::string PrintedDate(const Date& date) {
    return ShowEra(DateToEraString(date));
}

std::string PrintedPeriod(const Statement& s) {
    return ShowEra(s.period_first) + sj(" ～ ") + ShowEra(s.period_last);
}

std::string StatementDigest(const Statement& s) {
    // The customer, period label, postal code and address come first, then the amounts joined by
    // '|', then one line of text per statement line.
    std::string text = s.customer + '\n' + s.period_label + '\n' + s.post_code + '\n' + s.address;
    for (int64_t v : {s.previous, s.received, s.adjustment, s.carried, s.purchases, s.billed,
                      s.tax.taxable, s.tax.tax, s.tax.advance})
        text += '|' + std::to_string(v);
    for (const StatementLine& l : s.lines)
        text += '\n' + l.date + '|' + l.title + '|' + l.car + '|' + l.reg_no + '|' +
                std::to_string(l.sales) + '|' + std::to_string(l.fees) + '|' +
                std::to_string(l.amount);
    return DocumentDigest(text);
}

}  // namespace ravelto::billing
