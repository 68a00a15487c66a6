/*
 * Builds the 売掛金残高一覧表 for one month period. Every record of that period is summed into the line of
 * its party (a customer, or a name group with by_group), and parties with no record are dropped.
 * The eleven amounts of each record are also summed separately and compared field by field with
 * the month's totals record. Each mismatch, a missing totals record and each record the ledger
 * could not read becomes a warning. Lines are then ordered by balance or by furigana.
 */
#include "core/reports/balance_list.h"

#include <algorithm>

#include "core/text/cp932.h"

namespace ravelto::reports {

BalanceList BuildBalanceList(const ReportLedger& ledger, const BalanceListOptions& options) {
    BalanceList out;
    out.label = ledger.Label(options.period);
    std::vector<int32_t> party_of;
    // party_of maps each customer index to the index of its party in `parties`; `lines` is indexed
    // the same way as `parties`.
    const std::vector<ReportParty> parties = Parties(ledger, options.by_group, party_of);
    std::vector<BalanceLine> lines(parties.size());
    // The eleven sums of the totals record, to compare with it.
    std::array<int64_t, 11> sums{};
    for (const Job& j : ledger.jobs) {
        if (j.period != options.period) continue;
        // The record's customer goes through party_of, so with by_group every member's record
        // lands on its group's line.
        BalanceLine& l = lines[static_cast<size_t>(party_of[static_cast<size_t>(j.customer)])];
        l.brought_forward += j.prev_total;
        l.fees += j.fees;
        l.sales += j.sales;
        l.received += j.Received();
        l.adjustment += j.adjustment;
        l.balance += j.balance;
        ++l.records;
        const int64_t v[11] = {j.prev_advance, j.prev_receivable, j.prev_total, j.fees,
                               j.sales,        j.billed,          j.Received(), j.adjustment,
                               j.advance_left, j.receivable_left, j.balance};
        for (size_t k = 0; k < 11; ++k)
            sums[k] += v[k];
    }
    for (size_t p = 0; p < parties.size(); ++p) {
        BalanceLine& l = lines[p];
        // Parties with no record in the period are left out, so out.lines can be shorter than
        // parties; the party index survives in l.party.
        if (l.records == 0) continue;
        l.name = parties[p].name;
        l.furigana = parties[p].furigana;
        l.party = static_cast<int32_t>(p);
        out.total.brought_forward += l.brought_forward;
        out.total.fees += l.fees;
        out.total.sales += l.sales;
        out.total.received += l.received;
        out.total.adjustment += l.adjustment;
        out.total.balance += l.balance;
        out.total.records += l.records;
        out.lines.push_back(std::move(l));
    }
    out.total.name = sj("合計");
    if (options.order == ReportOrder::Balance) {
        // Balance order is largest first; stable_sort keeps equal balances in party order.
        std::stable_sort(
            out.lines.begin(), out.lines.end(),
            [](const BalanceLine& a, const BalanceLine& b) { return a.balance > b.balance; });
    } else {
        std::stable_sort(
            out.lines.begin(), out.lines.end(), [](const BalanceLine& a, const BalanceLine& b) {
                // Ties on furigana fall back to the name.
                return a.furigana != b.furigana ? a.furigana < b.furigana : a.name < b.name;
            });
    }

    static const char* kFields[11] = {"先月立替残", "先月売掛残", "先月残合計", "諸費用",
                                      "売上",       "請求合計",   "入金額",     "調整額",
                                      "立替残金",   "売掛残金",   "残金合計"};
    const MonthTotals* record = nullptr;
    // If several totals records share this period, the last one in ledger.totals is the one
    // compared.
    for (const MonthTotals& t : ledger.totals)
        if (t.period == options.period) record = &t;
    out.has_totals_record = record != nullptr;
    if (!record) {
        // A month with neither records nor a totals record gives no warning.
        if (out.total.records > 0)
            out.warnings.push_back(
                sj("この月の合計（月の合計の表）がありません。記録の和だけを示します。"));
    } else {
        // Example: if 売上 sums to 120,000 over the records but the totals record holds 118,000, one
        // warning names 売上 with both amounts.
        for (size_t k = 0; k < 11; ++k)
            if (sums[k] != record->amounts[k])
                out.warnings.push_back(sj("月の合計と合いません: ") + sj(kFields[k]) +
                                       sj(" 合計の表 ") + Separated(record->amounts[k]) +
                                       sj("、記録の和 ") + Separated(sums[k]));
    }
    for (const std::string& bad : ledger.unreadable)
        out.warnings.push_back(sj("売上日が日付でないため集計から外した記録: ") + bad);
    return out;
}

}  // namespace ravelto::reports
