#include "core/reports/aging.h"

#include <algorithm>
#include <numeric>

#include "core/text/cp932.h"

namespace ravelto::reports {

namespace {

struct Lot {
    int32_t day = 0;
    int32_t period = 0;
    int64_t amount = 0;
    int32_t job = 0;
    bool untraced = false;
};

// What reductions leave of a record's lots: each positive lot in turn,
// oldest first, loses what is left of the reductions (payments, the
// adjustment and the record's negative lots); `extra` is what the reductions
// exceed them by (a credit, > 0) or, for negative reductions, add (< 0).
struct Allocation {
    std::vector<int64_t> left;  // per lot of the sorted list; 0 for negative lots
    int64_t extra = 0;
};

void Allocate(const std::vector<Lot>& lots, int64_t reductions, Allocation& a) {
    a.left.assign(lots.size(), 0);
    int64_t r = reductions;
    for (const Lot& l : lots)
        if (l.amount < 0) r -= l.amount;
    for (size_t i = 0; i < lots.size(); ++i) {
        if (lots[i].amount <= 0) continue;
        const int64_t take = std::clamp<int64_t>(r, 0, lots[i].amount);
        a.left[i] = lots[i].amount - take;
        r -= take;
    }
    a.extra = r;
}

// The balances carried out of one record by a closing, waiting for the
// record of the next month that holds them.
struct Carried {
    int32_t vehicle = 0;
    std::vector<Lot> lots;
    int64_t Sum() const {
        int64_t s = 0;
        for (const Lot& l : lots)
            s += l.amount;
        return s;
    }
    bool taken = false;
};

class CustomerAging {
  public:
    CustomerAging(const ReportLedger& ledger, int32_t as_of_day)
        : ledger_(ledger), as_of_(as_of_day) {}

    // Ages the jobs of one customer ([first, last) of by_customer) into `open`.
    void Run(size_t first, size_t last, std::vector<Lot>& open) {
        open_ = &open;
        pool_.clear();
        next_.clear();
        pending_ = 0;
        int32_t period = INT32_MIN;
        for (size_t k = first; k < last; ++k) {
            const Job& job = ledger_.jobs[static_cast<size_t>(ledger_.by_customer[k])];
            if (job.day > as_of_ && job.period > period + 1) break;
            if (job.period != period) {
                Flush(pool_, pending_);
                if (job.period == period + 1) {
                    pool_.swap(next_);
                } else {
                    Flush(next_, 0);
                }
                next_.clear();
                pending_ = 0;
                period = job.period;
            }
            if (job.day > as_of_) {
                // Billed after the date; what it holds carried in is open still.
                pending_ += job.prev_total;
                continue;
            }
            Age(job, ledger_.by_customer[k]);
        }
        Flush(pool_, pending_);
        Flush(next_, 0);
    }

  private:
    // What no record dated by the date took of the balances carried into a
    // period stays open, as much as the later records of the period hold;
    // more than the period's records hold is not in the ledger any more.
    void Flush(std::vector<Carried>& pool, int64_t held) {
        std::vector<Lot> left;
        int64_t sum = 0;
        for (Carried& c : pool)
            if (!c.taken)
                for (const Lot& l : c.lots)
                    if (l.amount != 0) {
                        left.push_back(l);
                        sum += l.amount;
                    }
        pool.clear();
        if (sum == held) {
            open_->insert(open_->end(), left.begin(), left.end());
            return;
        }
        std::stable_sort(left.begin(), left.end(),
                         [](const Lot& a, const Lot& b) { return a.day < b.day; });
        for (Lot l : left) {
            if (held == 0) break;
            if ((held > 0) != (l.amount > 0)) continue;
            l.amount = held > 0 ? std::min(held, l.amount) : std::max(held, l.amount);
            held -= l.amount;
            open_->push_back(l);
        }
    }

    int64_t Reductions(const Job& job, bool all) const {
        int64_t r = job.adjustment;
        for (const Payment& p : job.paid) {
            // A payment without its date counts from the day of its record.
            const int32_t day = p.day == kNoDay ? job.day : p.day;
            if (all || day <= as_of_) r += p.amount;
        }
        return r;
    }

    // The carried balance a record holds, found among those the closing of
    // the month before carried out: the one of the same vehicle of exactly
    // that amount (kept separate), all of the vehicle or all of the customer
    // when they add up to it (merged), else as much as there is, oldest first.
    void Draw(const Job& job, int32_t index, std::vector<Lot>& out) {
        const int64_t want = job.prev_total;
        if (want == 0) return;
        auto take = [&](Carried& c) {
            c.taken = true;
            out.insert(out.end(), c.lots.begin(), c.lots.end());
        };
        for (Carried& c : pool_)
            if (!c.taken && c.vehicle == job.vehicle && c.Sum() == want) {
                take(c);
                return;
            }
        for (bool same_vehicle : {true, false}) {
            int64_t sum = 0;
            bool any = false;
            for (const Carried& c : pool_)
                if (!c.taken && (!same_vehicle || c.vehicle == job.vehicle)) {
                    sum += c.Sum();
                    any = true;
                }
            if (any && sum == want) {
                for (Carried& c : pool_)
                    if (!c.taken && (!same_vehicle || c.vehicle == job.vehicle)) take(c);
                return;
            }
        }
        int64_t rest = want;
        for (bool same_vehicle : {true, false})
            for (Carried& c : pool_) {
                if (c.taken || (same_vehicle && c.vehicle != job.vehicle)) continue;
                for (Lot& l : c.lots) {
                    if (rest == 0) break;
                    if ((rest > 0) != (l.amount > 0) || l.amount == 0) continue;
                    const int64_t part =
                        rest > 0 ? std::min(rest, l.amount) : std::max(rest, l.amount);
                    Lot piece = l;
                    piece.amount = part;
                    out.push_back(piece);
                    l.amount -= part;
                    rest -= part;
                }
            }
        if (rest != 0) {
            // Nothing to trace it to: it is at least a month old.
            Lot l;
            l.period = job.period - 1;
            l.day = ledger_.PeriodStart(l.period);
            l.amount = rest;
            l.job = index;
            l.untraced = true;
            out.push_back(l);
        }
    }

    void Age(const Job& job, int32_t index) {
        std::vector<Lot>& lots = lots_;
        lots.clear();
        Draw(job, index, lots);
        if (lots.size() > 1)
            std::stable_sort(lots.begin(), lots.end(),
                             [](const Lot& a, const Lot& b) { return a.day < b.day; });
        if (job.billed != 0) lots.push_back(Lot{job.day, job.period, job.billed, index, false});
        auto own = [&](int64_t extra) {
            // A credit left over is the record's own (a negative lot); a
            // negative payment adds to what the record owes.
            return Lot{job.day, job.period, -extra, index, false};
        };
        Allocation& as_of = as_of_allocation_;
        Allocate(lots, Reductions(job, false), as_of);
        const bool carried_out =
            job.write_mode == 3 && ledger_.PeriodStart(job.period + 1) <= as_of_;
        if (!carried_out) {
            for (size_t i = 0; i < lots.size(); ++i)
                if (as_of.left[i] > 0) {
                    Lot l = lots[i];
                    l.amount = as_of.left[i];
                    open_->push_back(l);
                }
            if (as_of.extra != 0) open_->push_back(own(as_of.extra));
            return;
        }
        // What the closing carried (all payments counted) goes on to the next
        // month; what payments dated after the date took from it stays here.
        Allocation& all = all_allocation_;
        Allocate(lots, Reductions(job, true), all);
        Carried c;
        c.vehicle = job.vehicle;
        for (size_t i = 0; i < lots.size(); ++i) {
            if (all.left[i] > 0) {
                Lot l = lots[i];
                l.amount = all.left[i];
                c.lots.push_back(l);
            }
            if (as_of.left[i] > all.left[i]) {
                Lot l = lots[i];
                l.amount = as_of.left[i] - all.left[i];
                open_->push_back(l);
            }
        }
        if (all.extra != 0) c.lots.push_back(own(all.extra));
        if (as_of.extra != all.extra) open_->push_back(own(as_of.extra - all.extra));
        // The closing moved the record's stored balance; a stored balance
        // out of step with its amounts moves as it stands.
        const int64_t moved = c.Sum();
        if (moved != job.balance) c.lots.push_back(own(moved - job.balance));
        next_.push_back(std::move(c));
    }

    const ReportLedger& ledger_;
    int32_t as_of_;
    std::vector<Lot>* open_ = nullptr;
    std::vector<Carried> pool_;  // carried into the period being aged
    std::vector<Carried> next_;  // carried out of it
    int64_t pending_ = 0;        // carried into the period's records dated after the date
    // Scratch of Age, kept so that a record costs no allocation.
    std::vector<Lot> lots_;
    Allocation as_of_allocation_, all_allocation_;
};

}  // namespace

const std::array<std::string, 4>& BucketCaptions(AgingBuckets buckets) {
    static const std::array<std::string, 4> months = {sj("当月"), sj("1か月前"), sj("2か月前"),
                                                      sj("3か月以上")};
    static const std::array<std::string, 4> days = {sj("0～30日"), sj("31～60日"), sj("61～90日"),
                                                    sj("91日以上")};
    return buckets == AgingBuckets::Months ? months : days;
}

int BucketOf(const ReportLedger& ledger, AgingBuckets buckets, int32_t as_of_day,
             const OpenItem& item) {
    if (buckets == AgingBuckets::Months) {
        const int32_t age = ledger.PeriodOfDay(as_of_day) - item.period;
        return static_cast<int>(std::clamp<int32_t>(age, 0, 3));
    }
    const int32_t days = as_of_day - item.day;
    return days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3;
}

Aging AgeReceivables(const ReportLedger& ledger, const AgingOptions& options) {
    Aging out;
    out.as_of = options.as_of;
    out.kind = options.buckets;
    const int32_t as_of = DayNumber(options.as_of);
    const int32_t as_of_period = ledger.PeriodOfDay(as_of);
    std::vector<int32_t> party_of;
    const std::vector<ReportParty> parties = Parties(ledger, options.by_group, party_of);
    std::vector<AgingLine> lines(parties.size());
    for (size_t p = 0; p < parties.size(); ++p) {
        lines[p].name = parties[p].name;
        lines[p].furigana = parties[p].furigana;
        lines[p].party = static_cast<int32_t>(p);
    }
    CustomerAging aging(ledger, as_of);
    std::vector<Lot> open;
    const size_t n = ledger.by_customer.size();
    for (size_t first = 0; first < n;) {
        const int32_t customer =
            ledger.jobs[static_cast<size_t>(ledger.by_customer[first])].customer;
        size_t last = first;
        while (last < n &&
               ledger.jobs[static_cast<size_t>(ledger.by_customer[last])].customer == customer)
            ++last;
        open.clear();
        aging.Run(first, last, open);
        AgingLine& line = lines[static_cast<size_t>(party_of[static_cast<size_t>(customer)])];
        for (const Lot& l : open) {
            if (l.amount < 0) {
                line.credit -= l.amount;
                continue;
            }
            OpenItem item{l.job, l.day, l.period, l.amount, l.untraced};
            int bucket = 0;
            if (options.buckets == AgingBuckets::Months) {
                bucket = static_cast<int>(std::clamp<int32_t>(as_of_period - l.period, 0, 3));
            } else {
                bucket = BucketOf(ledger, options.buckets, as_of, item);
            }
            line.buckets[static_cast<size_t>(bucket)] += l.amount;
            line.items.push_back(item);
        }
        first = last;
    }
    for (AgingLine& line : lines) {
        if (line.items.empty() && line.credit == 0) continue;
        std::stable_sort(line.items.begin(), line.items.end(),
                         [](const OpenItem& a, const OpenItem& b) { return a.day < b.day; });
        for (size_t b = 0; b < 4; ++b)
            out.totals[b] += line.buckets[b];
        out.credit += line.credit;
        out.lines.push_back(std::move(line));
    }
    if (options.order == ReportOrder::Balance) {
        std::stable_sort(
            out.lines.begin(), out.lines.end(),
            [](const AgingLine& a, const AgingLine& b) { return a.Open() > b.Open(); });
    } else {
        std::stable_sort(
            out.lines.begin(), out.lines.end(), [](const AgingLine& a, const AgingLine& b) {
                return a.furigana != b.furigana ? a.furigana < b.furigana : a.name < b.name;
            });
    }
    for (const std::string& bad : ledger.unreadable)
        out.warnings.push_back(sj("売上日が日付でないため集計から外した記録: ") + bad);
    return out;
}

}  // namespace ravelto::reports
