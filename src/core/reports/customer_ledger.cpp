/*
 * Builds the 得意先元帳 of one customer or name group. CustomersOf resolves a typed name to the
 * customer indexes of its party. BuildCustomerLedger turns those customers' records in a range of
 * periods into job, payment and adjustment entries with a running balance. Balances from before
 * the range go into the opening balance. A month whose brought-in total differs from what the
 * month before carried out gets a 繰越調整 entry. ledger_balance is summed from the record balances on
 * its own, so a caller can compare it with the closing the entries reach.
 */
#include "core/reports/customer_ledger.h"

#include <algorithm>
#include <map>

#include "core/text/cp932.h"

namespace ravelto::reports {

std::vector<int32_t> CustomersOf(const ReportLedger& ledger, const std::string& name, bool by_group,
                                 std::string* shown_name) {
    std::vector<int32_t> party_of;
    // Party names are searched first; only when no party has the name is it looked up as a single
    // customer, and that customer's party (its group with by_group) is returned.
    const std::vector<ReportParty> parties = Parties(ledger, by_group, party_of);
    for (const ReportParty& p : parties)
        if (p.name == name) {
            if (shown_name) *shown_name = p.name;
            return p.customers;
        }
    // A member's own name finds its group too.
    const int32_t c = ledger.FindCustomer(name);
    // An unknown name gives an empty list, which the caller treats as not found; shown_name is
    // then left as it was.
    if (c < 0) return {};
    const ReportParty& p = parties[static_cast<size_t>(party_of[static_cast<size_t>(c)])];
    if (shown_name) *shown_name = p.name;
    return p.customers;
}

CustomerLedger BuildCustomerLedger(const ReportLedger& ledger,
                                   const std::vector<int32_t>& customers,
                                   const std::string& shown_name, int32_t first_period,
                                   int32_t last_period) {
    CustomerLedger out;
    out.name = shown_name;
    out.first_period = first_period;
    out.last_period = last_period;
    for (int32_t c : customers)
        out.members.push_back(ledger.customers[static_cast<size_t>(c)].name);
    // member flags the chosen customers by customer index, so each record is tested directly.
    std::vector<bool> member(ledger.customers.size(), false);
    for (int32_t c : customers)
        member[static_cast<size_t>(c)] = true;

    // Per period: what came in (先月残合計 of its records) and what the
    // closing carried out (残金合計 of its records marked carried).
    std::map<int32_t, int64_t> brought_in, carried_out;
    for (size_t i = 0; i < ledger.jobs.size(); ++i) {
        const Job& j = ledger.jobs[i];
        if (!member[static_cast<size_t>(j.customer)]) continue;
        // Before the range, only balances of records not marked carried (write_mode 3) add to the
        // opening.
        if (j.period < first_period) {
            if (j.write_mode != 3) out.opening += j.balance;
        } else if (j.period <= last_period) {
            brought_in[j.period] += j.prev_total;
            if (j.write_mode == 3) carried_out[j.period] += j.balance;
        }
        // ledger_balance takes every balance before the last period that is not marked carried,
        // plus every balance of the last period, carried or not.
        if (j.period < last_period && j.write_mode != 3) out.ledger_balance += j.balance;
        if (j.period == last_period) out.ledger_balance += j.balance;
        if (j.period < first_period || j.period > last_period) continue;
        const std::string vehicle =
            ledger.vehicles[static_cast<size_t>(j.vehicle)].reg_no +
            (ledger.vehicles[static_cast<size_t>(j.vehicle)].car.empty()
                 ? std::string()
                 : " " + ledger.vehicles[static_cast<size_t>(j.vehicle)].car);
        // A bare_label record is dated by its month label instead of a day.
        const std::string date =
            j.bare_label ? ledger.Label(j.period) : DateToEraString(DateOfDay(j.day));
        const std::string& name = ledger.customers[static_cast<size_t>(j.customer)].name;
        // A record with nothing billed gives no job entry, but it can still give payment and
        // adjustment entries.
        if (j.billed != 0 || j.fees != 0 || j.sales != 0) {
            LedgerEntry e;
            e.kind = EntryKind::Job;
            e.day = j.day;
            e.date = date;
            e.title = ledger.Text(j.title);
            e.vehicle = vehicle;
            e.name = name;
            e.fees = j.fees;
            e.sales = j.sales;
            e.job = static_cast<int32_t>(i);
            out.entries.push_back(std::move(e));
        }
        // The three payment slots default to お預り and two 入金. A payment's own kind text, when kind
        // is non-negative, replaces the default. A payment with no day (kNoDay) takes the day and
        // date of its record.
        static const std::string kinds[3] = {sj("お預り"), sj("入金"), sj("入金")};
        for (size_t k = 0; k < 3; ++k) {
            const Payment& p = j.paid[k];
            if (p.amount == 0) continue;
            LedgerEntry e;
            e.kind = EntryKind::Payment;
            e.day = p.day == kNoDay ? j.day : p.day;
            e.date = p.day == kNoDay ? date : DateToEraString(DateOfDay(p.day));
            e.title = p.kind >= 0 ? ledger.Text(p.kind) : kinds[k];
            e.name = name;
            e.amount = p.amount;
            e.job = static_cast<int32_t>(i);
            out.entries.push_back(std::move(e));
        }
        if (j.adjustment != 0) {
            LedgerEntry e;
            e.kind = EntryKind::Adjustment;
            e.day = j.day;
            e.date = date;
            e.title = sj("調整額");
            e.name = name;
            e.amount = j.adjustment;
            e.job = static_cast<int32_t>(i);
            out.entries.push_back(std::move(e));
        }
    }
    // The balance brought into the first month is the opening balance; one
    // brought into a later month that is not what the month before carried
    // out is an entry of its own, so that the account closes on the ledger.
    auto in_first = brought_in.find(first_period);
    // The first period's brought-in amount is added to opening, which by now holds the uncarried
    // balances of earlier periods.
    if (in_first != brought_in.end()) out.opening += in_first->second;
    for (int32_t p = first_period + 1; p <= last_period; ++p) {
        // Example: if period p brings in 50,000 and p-1 carried out 45,000, a 繰越調整 of +5,000 dated
        // at the start of p is added. A negative diff lowers the balance instead. operator[] reads
        // zero for periods with no records.
        const int64_t diff = brought_in[p] - carried_out[p - 1];
        if (diff == 0) continue;
        LedgerEntry e;
        e.kind = EntryKind::CarryDifference;
        e.day = ledger.PeriodStart(p);
        e.date = ledger.Label(p);
        e.title = sj("繰越調整");
        e.amount = diff;
        out.entries.push_back(std::move(e));
    }
    // stable_sort by day keeps same-day entries in the order they were made: for each record its
    // job, then its payments, then its adjustment, with carry differences after all record
    // entries.
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const LedgerEntry& a, const LedgerEntry& b) { return a.day < b.day; });
    // Jobs add fees plus sales, payments and adjustments subtract their amount, and carry
    // differences add theirs, so closing is opening plus those movements.
    int64_t running = out.opening;
    for (LedgerEntry& e : out.entries) {
        switch (e.kind) {
            case EntryKind::Job:
                running += e.fees + e.sales;
                break;
            case EntryKind::Payment:
            case EntryKind::Adjustment:
                running -= e.amount;
                break;
            case EntryKind::CarryDifference:
                running += e.amount;
                break;
        }
        e.balance = running;
    }
    out.closing = running;
    return out;
}

}  // namespace ravelto::reports
