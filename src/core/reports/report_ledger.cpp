/*
 * Builds the in-memory ReportLedger that every report reads. ReadReportLedger opens the receive
 * and totals tables, and the name-group table only when its file exists, then takes one read
 * snapshot. It scans each table into compact Job, Customer, Vehicle and MonthTotals entries and
 * interns repeated texts into numbered lists. Dates are parsed from era strings into day numbers
 * and into month periods shaped by the settlement day, and the period helpers convert between day
 * numbers, periods and labels. Parties then gathers customers into the rows a report shows, and
 * Separated formats amounts.
 */
#include "core/reports/report_ledger.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "core/accounting/name_groups.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/store/table_scan.h"
#include "core/text/cp932.h"

namespace ravelto::reports {

namespace {

// Two full-width digits (０ is 0x82 0x4F) at text[at]; -1 when they are not.
int FullWidthNumber(std::string_view text, size_t at) {
    // Reads four bytes, two double-byte characters, as a tens digit then a units digit: ０ then ７
    // gives 0*10+7 = 7. Nothing here checks the length, and Parse calls it only once the text
    // reaches kEraDateBytes.
    int value = 0;
    for (size_t i = at; i < at + 4; i += 2) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (lead != 0x82 || trail < 0x4F || trail > 0x58) return -1;
        value = value * 10 + (trail - 0x4F);
    }
    return value;
}

// An era date string or a bare month label. nullopt for anything else.
struct ParsedDate {
    YearMonth month;
    int day = 0;  // 0: a bare month label
};
// A text that is no month label is rejected outright. One shorter than kEraDateBytes is a bare
// month label with day 0. A longer one must have two full-width digits at byte 16 followed by the
// day character at byte 20, with a value from 1 to the month's length; otherwise the whole text is
// rejected, so day 31 in a 30-day month yields nullopt.
std::optional<ParsedDate> Parse(std::string_view text) {
    static const std::string kDay = sj("日");
    const auto month = ParseMonthLabel(text);
    if (!month) return std::nullopt;
    if (text.size() < kEraDateBytes) return ParsedDate{*month, 0};
    const int day = FullWidthNumber(text, 16);
    if (day < 1 || text.substr(20, 2) != kDay || day > DaysInMonth(month->year, month->month))
        return std::nullopt;
    return ParsedDate{*month, day};
}

// Looked up by string_view: a record's text costs no copy unless it is new.
struct TextHash {
    using is_transparent = void;
    // Hashing as string_view, together with is_transparent and std::equal_to<>, lets find take a
    // string_view without building a std::string key.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextIndex = std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>>;

// Gives each distinct text one index into the caller's vector, in order of first sight. A repeat
// returns its earlier index and adds nothing.
class Interner {
  public:
    explicit Interner(std::vector<std::string>& store) : store_(store) {}
    int32_t operator()(std::string_view text) {
        auto it = index_.find(text);
        if (it != index_.end()) return it->second;
        // The new index is the store's size before the push, so store_[n] is the text.
        const auto n = static_cast<int32_t>(store_.size());
        store_.emplace_back(text);
        // The key is a std::string copy of the stored text, so when store_ grows and moves its
        // strings, the index keys are not affected.
        index_.emplace(store_.back(), n);
        return n;
    }

  private:
    std::vector<std::string>& store_;
    TextIndex index_;
};

}  // namespace

// Shifts the year to start in March, so a leap day falls at the end of the shifted year, then
// counts whole 400-year cycles of 146097 days; the final subtraction makes 1970-01-01 day 0.
// Example: 2000-03-01 gives y 2000, era 5, yoe 0, doy 0, doe 0, so 5*146097 - 719468 = 11017.
int32_t DayNumber(Date d) {
    // Days from civil (proleptic Gregorian).
    int y = d.year;
    const int m = d.month;
    y -= m <= 2;
    // Floors the division for negative years so that yoe stays in 0..399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DayNumber. Example: 11017 gives z 730485, era 5, doe 0, yoe 0, doy 0, mp 0, so day 1
// of month 3 of 2000.
Date DateOfDay(int32_t z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // Removes the leap days of the 4-, 100- and 400-year rules to find the year within the cycle.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = yoe + era * 400;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so mp 10 and 11 are January and February of the next year,
    // hence y + (m <= 2).
    const int m = mp + (mp < 10 ? 3 : -9);
    return Date{y + (m <= 2), m, d};
}

// With settle_day 0 a period is the calendar month. Otherwise it runs from the day after
// settle_day in the previous month, so with settle_day 20 the March period starts on February 21.
int32_t ReportLedger::PeriodStart(int32_t period) const {
    const YearMonth m = PeriodMonth(period);
    if (settle_day == 0) return DayNumber({m.year, m.month, 1});
    const YearMonth before = PreviousMonth(m);
    return DayNumber({before.year, before.month, settle_day + 1});
}

// Ends the day before the next period starts, so consecutive periods neither overlap nor leave a
// gap; period + 1 crosses years because the index is linear.
int32_t ReportLedger::PeriodEnd(int32_t period) const {
    return PeriodStart(period + 1) - 1;
}

std::string ReportLedger::Label(int32_t period) const {
    return MonthLabelOf(PeriodMonth(period), settle_day);
}

int32_t ReportLedger::PeriodOfDay(int32_t day) const {
    const Date d = DateOfDay(day);
    return PeriodIndex(MonthOfDate(d, settle_day));
}

// Starting from 0 makes an empty ledger yield 0; jobs and totals both count.
int32_t ReportLedger::NewestPeriod() const {
    int32_t newest = 0;
    for (const Job& j : jobs)
        newest = std::max(newest, j.period);
    for (const MonthTotals& t : totals)
        newest = std::max(newest, t.period);
    return newest;
}

// INT32_MAX means nothing was seen and is returned as 0, matching NewestPeriod on an empty ledger.
int32_t ReportLedger::OldestPeriod() const {
    int32_t oldest = INT32_MAX;
    for (const Job& j : jobs)
        oldest = std::min(oldest, j.period);
    for (const MonthTotals& t : totals)
        oldest = std::min(oldest, t.period);
    return oldest == INT32_MAX ? 0 : oldest;
}

// Any index outside texts, including a payment kind of -1, yields the shared empty string, so
// callers need no range check.
const std::string& ReportLedger::Text(int32_t index) const {
    static const std::string kNone;
    return index < 0 || static_cast<size_t>(index) >= texts.size()
               ? kNone
               : texts[static_cast<size_t>(index)];
}

// A linear search returning the first exact match. Names are unique in customers because
// ReadReportLedger adds each name once.
int32_t ReportLedger::FindCustomer(std::string_view name) const {
    for (size_t i = 0; i < customers.size(); ++i)
        if (customers[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

ReportLedger ReadReportLedger(store::Database& db, int settle_day) {
    using namespace ledger::rcv;
    ReportLedger out;
    out.settle_day = settle_day;
    store::Table& receive = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    // Reading makes no file: a ledger without name groups has none.
    std::error_code ec;
    // A table that is already open is reused. Otherwise groups stays null unless the file exists,
    // and a filesystem error in ec also leaves it null.
    store::Table* groups = db.Find(accounting::TotalNameTable().name);
    if (!groups &&
        std::filesystem::is_regular_file(db.Directory() / accounting::TotalNameTable().name, ec))
        groups = &db.Open(accounting::TotalNameTable());
    // It is taken after every table is open, so the three scans below read one state.
    store::ReadSnapshot snapshot(db);

    TextIndex customer_index;
    TextIndex vehicle_index;
    Interner text(out.texts);
    // Interns the empty text first so that index 0, a Job's default title, is the empty string.
    text("");
    // Column k of each ScanRow is fields[k], so r.Text(2) is the name, and the indices below
    // depend on this exact order; reordering the list breaks them.
    const std::vector<int> fields = {
        kSalesDate, kFurigana,  kName,        kTitle,       kRegNo,          kCarName,
        kPostCode,  kAddress,   kPhone,       kPrevAdvance, kPrevReceivable, kPrevTotal,
        kFees,      kSales,     kBilled,      kDepositDate, kDeposit,        kPayDate1,
        kPayment1,  kPayDate2,  kPayment2,    kAdjustment,  kAdvanceLeft,    kReceivableLeft,
        kBalance,   kWriteMode, kDepositKind, kPayKind1,    kPayKind2};
    // Periods' first days, by period: a bare label starts there.
    std::unordered_map<int32_t, int32_t> starts;
    // Caches PeriodStart by period, since many bare-label records share a period.
    auto start_of = [&](int32_t period) {
        auto it = starts.find(period);
        if (it != starts.end()) return it->second;
        const int32_t day = out.PeriodStart(period);
        starts.emplace(period, day);
        return day;
    };
    // A missing, unparsable or bare-month payment date becomes kNoDay; the record itself is kept.
    auto day_of = [](std::string_view text) -> int32_t {
        const auto p = Parse(text);
        if (!p || p->day == 0) return kNoDay;
        return DayNumber({p->month.year, p->month.month, p->day});
    };
    store::ScanTable(receive, fields, [&](const store::ScanRow& r) {
        const std::string_view sales_date = r.Text(0);
        const auto parsed = Parse(sales_date);
        // A record whose sales date does not parse is kept out of jobs entirely and recorded as
        // its name plus the raw date.
        if (!parsed) {
            out.unreadable.push_back(std::string(r.Text(2)) + " " + std::string(sales_date));
            return;
        }
        Job j;
        j.row_id = r.RowId();
        if (parsed->day == 0) {
            j.bare_label = true;
            // The label names the period whose last month it is.
            j.period = PeriodIndex(parsed->month);
            // A bare label takes its period's first day, so when sorted it comes no later than the
            // dated records of that period.
            j.day = start_of(j.period);
        } else {
            const Date d{parsed->month.year, parsed->month.month, parsed->day};
            j.day = DayNumber(d);
            // A dated record's period comes from its date under the settlement day, not from its
            // calendar month.
            j.period = PeriodIndex(MonthOfDate(d, settle_day));
        }
        // Returns the existing index, or registers the text under next, the list's current size,
        // and reports it as added. The caller must push the new entry at once so that the index
        // equals its position.
        auto index_of = [](TextIndex& index, std::string_view text, size_t next) {
            auto it = index.find(text);
            if (it != index.end()) return std::pair{it->second, false};
            index.emplace(std::string(text), static_cast<int32_t>(next));
            return std::pair{static_cast<int32_t>(next), true};
        };
        const auto [customer, added] = index_of(customer_index, r.Text(2), out.customers.size());
        // Customers are keyed by the exact name bytes, so an empty name is a customer of its own.
        if (added) out.customers.push_back(Customer{std::string(r.Text(2)), {}, {}, {}, {}});
        Customer& c = out.customers[static_cast<size_t>(customer)];
        // The latest record says where the customer is now.
        auto keep = [](std::string& field, std::string_view value) {
            // An empty value never overwrites, so a later record with a blank address keeps the
            // earlier address.
            if (!value.empty() && field != value) field = value;
        };
        keep(c.furigana, r.Text(1));
        keep(c.postal, r.Text(6));
        keep(c.address, r.Text(7));
        keep(c.phone, r.Text(8));
        j.customer = customer;
        const auto [vehicle, vadded] = index_of(vehicle_index, r.Text(4), out.vehicles.size());
        if (vadded) out.vehicles.push_back(Vehicle{std::string(r.Text(4)), {}});
        keep(out.vehicles[static_cast<size_t>(vehicle)].car, r.Text(5));
        j.vehicle = vehicle;
        j.title = text(r.Text(3));
        j.prev_advance = r.Int(9);
        j.prev_receivable = r.Int(10);
        j.prev_total = r.Int(11);
        j.fees = r.Int(12);
        j.sales = r.Int(13);
        j.billed = r.Int(14);
        // There are three payment slots: dates in columns 15, 17 and 19, amounts in 16, 18 and 20,
        // and kinds in 26, 27 and 28.
        for (int k = 0; k < 3; ++k) {
            Payment& p = j.paid[static_cast<size_t>(k)];
            p.day = day_of(r.Text(15 + 2 * k));
            p.amount = r.Int(16 + 2 * k);
            const std::string_view kind = r.Text(26 + k);
            // An empty kind is -1; otherwise the kind is the interned text index, capped to fit
            // int16_t.
            p.kind = kind.empty() ? int16_t{-1}
                                  : static_cast<int16_t>(std::min<int32_t>(text(kind), INT16_MAX));
        }
        j.adjustment = r.Int(21);
        j.advance_left = r.Int(22);
        j.receivable_left = r.Int(23);
        j.balance = r.Int(24);
        // Clamped to 0..127 so the value fits int8_t without wrapping.
        j.write_mode = static_cast<int8_t>(std::clamp(r.Int(25), 0, 127));
        out.jobs.push_back(j);
    });
    store::ScanTable(totals, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                     [&](const store::ScanRow& r) {
                         // Totals rows whose label is no month label are dropped silently, unlike
                         // receive records, which are listed in unreadable.
                         const auto month = ParseMonthLabel(r.Text(0));
                         if (!month) return;
                         MonthTotals t;
                         t.label = r.Text(0);
                         t.period = PeriodIndex(*month);
                         // Columns 1 to 11 fill the eleven amounts in order, and column 12 is the
                         // write mode.
                         for (int k = 0; k < 11; ++k)
                             t.amounts[static_cast<size_t>(k)] = r.Int(1 + k);
                         t.write_mode = r.Int(12);
                         out.totals.push_back(std::move(t));
                     });
    std::vector<int> group_fields;
    // Column 0 is the group name, followed by kIncludedCount included names.
    for (int k = 0; k <= accounting::grp::kIncludedCount; ++k)
        group_fields.push_back(k);
    if (groups)
        store::ScanTable(*groups, group_fields, [&](const store::ScanRow& r) {
            std::vector<std::string> members{std::string(r.Text(0))};
            for (int k = 1; k <= accounting::grp::kIncludedCount; ++k)
                if (!r.Text(k).empty()) members.emplace_back(r.Text(k));
            // A row with neither a group name nor any included name is dropped. A group with an
            // empty name but with members is kept.
            if (!members[0].empty() || members.size() > 1) out.groups.push_back(std::move(members));
        });

    // Sorts indices rather than jobs, so jobs keeps its order of entry. The final tie-break on the
    // index makes the order total, which the unstable std::sort needs for a repeatable result.
    out.by_customer.resize(out.jobs.size());
    for (size_t i = 0; i < out.jobs.size(); ++i)
        out.by_customer[i] = static_cast<int32_t>(i);
    std::sort(out.by_customer.begin(), out.by_customer.end(), [&](int32_t a, int32_t b) {
        const Job& x = out.jobs[static_cast<size_t>(a)];
        const Job& y = out.jobs[static_cast<size_t>(b)];
        if (x.customer != y.customer) return x.customer < y.customer;
        if (x.period != y.period) return x.period < y.period;
        if (x.day != y.day) return x.day < y.day;
        return a < b;
    });
    return out;
}

std::vector<ReportParty> Parties(const ReportLedger& ledger, bool by_group,
                                 std::vector<int32_t>& party_of) {
    std::vector<ReportParty> parties;
    party_of.assign(ledger.customers.size(), -1);
    std::unordered_map<std::string, int32_t> by_name;
    // Tries group names first, then position 1 across every group, then position 2, and so on, and
    // returns the first group whose entry begins with the customer's name. A match at position 1
    // of a later group therefore wins over position 2 of an earlier one. An empty name, or
    // by_group false, gives no group.
    auto group_of = [&](const std::string& name) -> const std::vector<std::string>* {
        if (!by_group || name.empty()) return nullptr;
        for (const auto& g : ledger.groups)
            if (g[0].starts_with(name)) return &g;
        for (size_t n = 1; n <= static_cast<size_t>(accounting::grp::kIncludedCount); ++n)
            for (const auto& g : ledger.groups)
                if (g.size() > n && g[n].starts_with(name)) return &g;
        return nullptr;
    };
    for (size_t c = 0; c < ledger.customers.size(); ++c) {
        const Customer& customer = ledger.customers[c];
        const auto* group = group_of(customer.name);
        const std::string key = group ? (*group)[0] : customer.name;
        // Parties are keyed by name, so the customers of one group share a party, as does a
        // customer whose own name equals a group's name. The first to arrive sets the party's
        // index.
        auto [it, added] = by_name.emplace(key, static_cast<int32_t>(parties.size()));
        if (added) parties.push_back(ReportParty{key, customer.furigana, {}});
        ReportParty& p = parties[static_cast<size_t>(it->second)];
        // The first non-empty reading among the party's customers fills furigana.
        if (p.furigana.empty()) p.furigana = customer.furigana;
        p.customers.push_back(static_cast<int32_t>(c));
        party_of[c] = it->second;
    }
    return parties;
}

// Negates in unsigned arithmetic so that INT64_MIN gives its magnitude without overflow. A comma
// goes before each digit that has a multiple of three digits after it: -1234567 gives the digits
// 1234567 with commas before positions 1 and 4, so -1,234,567.
std::string Separated(int64_t amount) {
    const bool negative = amount < 0;
    uint64_t v = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    std::string digits = std::to_string(v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace ravelto::reports
