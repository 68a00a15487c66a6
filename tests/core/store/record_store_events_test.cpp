// Record events: their order around every operation, and handlers that call
// back into the same table or write another one.

#include <gtest/gtest.h>

#include "core/text/eradate.h"
#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

using store::State;
using store::Table;
using Log = std::vector<std::string>;

// Collects the names of the events a table fires, in firing order, into log.
class EventTest : public StoreTest {
  protected:
    // Installs a logging handler for eight events, replacing any set before; Changed is not logged
    // here.
    void Record(Table& t) {
        auto& e = t.Events();
        e.BeforeInsert = [this] { log.push_back("BeforeInsert"); };
        e.AfterInsert = [this] { log.push_back("AfterInsert"); };
        e.BeforeEdit = [this] { log.push_back("BeforeEdit"); };
        e.BeforePost = [this] { log.push_back("BeforePost"); };
        e.AfterPost = [this] { log.push_back("AfterPost"); };
        e.BeforeCancel = [this] { log.push_back("BeforeCancel"); };
        e.BeforeDelete = [this] { log.push_back("BeforeDelete"); };
        e.AfterScroll = [this] { log.push_back("AfterScroll"); };
    }
    // Empties log by swapping it out, so each expectation sees only the events since the previous
    // Take.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
    Log log;
};

TEST_F(EventTest, OrderAroundEveryOperation) {
    Table& t = Ledger();
    for (const char* n : {"a", "b", "c"})
        Add(t, {{"氏名", n}});
    Record(t);
    t.Insert();
    EXPECT_EQ(Take(), (Log{"BeforeInsert", "AfterInsert"}));
    t.SetText(sj("氏名"), "x");
    t.Post();
    // Post ends with AfterScroll after AfterPost. Cancel of an edit (below) fires no scroll, while
    // Cancel of a new record does.
    EXPECT_EQ(Take(), (Log{"BeforePost", "AfterPost", "AfterScroll"}));
    t.Edit();
    EXPECT_EQ(Take(), (Log{"BeforeEdit"}));
    t.Edit();  // already editing: nothing
    EXPECT_EQ(Take(), Log{});
    t.Cancel();
    EXPECT_EQ(Take(), (Log{"BeforeCancel"}));
    t.Append();
    t.SetText(sj("氏名"), "y");
    t.Cancel();
    EXPECT_EQ(Take(), (Log{"BeforeInsert", "AfterInsert", "BeforeCancel", "AfterScroll"}));
    t.Edit();
    t.SetText(sj("氏名"), "z");
    t.Next();  // posts first
    // The move first posts the edit, which scrolls once, then moves, which scrolls again.
    EXPECT_EQ(Take(), (Log{"BeforeEdit", "BeforePost", "AfterPost", "AfterScroll", "AfterScroll"}));
    t.Delete();
    EXPECT_EQ(Take(), (Log{"BeforeDelete", "AfterScroll"}));
    // Each of the four moves fires exactly one AfterScroll.
    for (auto move : {&Table::First, &Table::Last, &Table::Next, &Table::Prior}) {
        (t.*move)();
        EXPECT_EQ(Take(), (Log{"AfterScroll"}));
    }
    t.SetFilter(sj("(氏名 = 'a')"));  // filtering off: no move
    EXPECT_EQ(Take(), Log{});
    // Turning filtering on moves to the first record of the new view, hence one scroll.
    t.SetFiltered(true);
    EXPECT_EQ(Take(), (Log{"AfterScroll"}));
    // Post and Cancel in browse state do nothing and fire nothing.
    t.Post();
    t.Cancel();  // browse: nothing
    EXPECT_EQ(Take(), Log{});
}

// An Edit on a view with no records begins a new record, so it fires the insert pair rather than
// BeforeEdit.
TEST_F(EventTest, EditOnEmptyViewFiresTheInsertEvents) {
    Table& t = Totals();
    Record(t);
    t.Edit();
    EXPECT_EQ(Take(), (Log{"BeforeInsert", "AfterInsert"}));
    EXPECT_EQ(t.GetState(), State::Insert);
}

TEST_F(EventTest, CancelFromAfterInsertReturnsToTheRecord) {
    Table& t = Ledger();
    for (const char* n : {"a", "b", "c"})
        Add(t, {{"氏名", n}});
    t.SetRecNo(2);
    Record(t);
    // Cancel runs from inside AfterInsert while Insert is still under way. It must still end in
    // Browse on b with no record added, and its BeforeCancel and AfterScroll follow AfterInsert in
    // the log.
    t.Events().AfterInsert = [&] {
        log.push_back("AfterInsert");
        t.Cancel();
    };
    t.Insert();
    EXPECT_EQ(Take(), (Log{"BeforeInsert", "AfterInsert", "BeforeCancel", "AfterScroll"}));
    EXPECT_EQ(t.GetState(), State::Browse);
    EXPECT_EQ(Cur(t, "氏名"), "b");
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(EventTest, GuardThatRefusesAnInsertAndMovesToTheLast) {
    // As the ledger does in the personal view: one handler for both insert
    // events cancels and goes to the last record.
    Table& t = Ledger();
    for (const char* n : {"a", "b", "c"})
        Add(t, {{"氏名", n}});
    t.First();
    // guard first runs from BeforeInsert, before any new record exists, so its Cancel there must
    // be harmless.
    auto guard = [&] {
        t.Cancel();
        t.Last();
    };
    t.Events().BeforeInsert = guard;
    t.Events().AfterInsert = guard;
    t.Insert();
    EXPECT_EQ(t.GetState(), State::Browse);
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_EQ(t.RecordCount(), 3);
    // AppendRecord gives up quietly when the new record was refused.
    t.AppendRecord({sj("平成１４年１２月")});
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(EventTest, BeforePostSetsTheKeyAndAfterPostWritesTheTotals) {
    Table& ledger = Ledger();
    Table& totals = Totals();
    // With settlement day 0, the handler keys the month label as 20021200 and the dated records as
    // 20021205 and 20021210. OrderDescending lists these last to first.
    FixedClock clock({2002, 12, 20});
    totals.SetFilter(Utf8ToCp932("(売上日 = '平成１４年１２月*')"));
    totals.SetFiltered(true);
    ledger.SetOrder(ledger::OrderDescending());
    ledger.Events().BeforePost = [&] {
        ledger.SetInt(ledger::rcv::kSalesDateKey,
                      ledger::SalesDateKey(ledger.Text(ledger::rcv::kSalesDate), 0, clock));
    };
    // The first post finds the filtered totals view empty, so Edit begins the month record; later
    // posts edit it. The three sales therefore sum in one record: 1000 + 300 + 20 = 1320.
    ledger.Events().AfterPost = [&] {
        totals.Edit();  // begins the month's record on the empty view
        totals.SetText(ledger::tot::kSalesDate, sj("平成１４年１２月"));
        totals.SetInt(ledger::tot::kSales,
                      totals.Int(ledger::tot::kSales) + ledger.Int(ledger::rcv::kSales));
        totals.Post();
    };
    int deletes = 0;
    // BeforeDelete still sees the record being deleted, so its 売上 can be taken off. The last in
    // the descending order is the 20021200 record with 300, leaving 1020.
    ledger.Events().BeforeDelete = [&] {
        ++deletes;
        totals.Edit();
        totals.SetInt(ledger::tot::kSales,
                      totals.Int(ledger::tot::kSales) - ledger.Int(ledger::rcv::kSales));
        totals.Post();
    };
    Add(ledger, {{"売上日", "平成１４年１２月０５日"}, {"売上", "1000"}});
    Add(ledger, {{"売上日", "平成１４年１２月"}, {"売上", "300"}});
    Add(ledger, {{"売上日", "平成１４年１２月１０日"}, {"売上", "20"}});
    EXPECT_EQ(Column(ledger, "項番"),
              (std::vector<std::string>{"20021210", "20021205", "20021200"}));
    // The cursor follows the last posted record, key 20021210, to the top of the descending order.
    EXPECT_EQ(Cur(ledger, "売上"), "20");
    EXPECT_EQ(totals.RecordCount(), 1);
    EXPECT_EQ(totals.Int(ledger::tot::kSales), 1320);
    ledger.Last();
    ledger.Delete();
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(totals.Int(ledger::tot::kSales), 1020);
    EXPECT_EQ(ledger.RecordCount(), 2);
    // Deleting the last record makes the previous one, the 1000 record, current.
    EXPECT_EQ(Cur(ledger, "売上"), "1000");
}

// A refilter inside AfterPost is not undone by the rest of Post: the view keeps one record and the
// cursor stays on b.
TEST_F(EventTest, HandlerThatRefiltersDuringAfterPost) {
    Table& t = Ledger();
    for (const char* n : {"a", "b", "c"})
        Add(t, {{"氏名", n}});
    t.Events().AfterPost = [&] {
        t.SetFilter(sj("(氏名 = 'b')"));
        t.SetFiltered(true);
    };
    t.Last();
    t.Edit();
    t.SetText(sj("氏名"), "cc");
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(Cur(t, "氏名"), "b");
}

// Append and Post are checked loosely, as they may fire Changed more than once; a single field
// write must fire it exactly once.
TEST_F(EventTest, ChangedTellsTheWindowOfEveryChange) {
    Table& t = Ledger();
    int changed = 0;
    t.Events().Changed = [&] { ++changed; };
    t.Append();
    EXPECT_GT(changed, 0);
    changed = 0;
    t.SetText(sj("氏名"), "a");
    EXPECT_EQ(changed, 1);
    changed = 0;
    t.Post();
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace ravelto::testing

namespace ravelto::testing {
namespace {

// The handler adds a totals record inside a transaction and throws before the transaction ends.
// That record must be gone, while the ledger edit stays posted with the cursor on it at position
// 2.
TEST_F(StoreTest, HandlerWhoseOwnCommandFailsLeavesThePostStanding) {
    Table& l = Ledger();
    Table& t = Totals();
    for (const char* n : {"a", "b", "c"})
        Add(l, {{"氏名", n}});
    l.Events().AfterPost = [&] {
        try {
            store::Transaction tx(Db());
            Add(t, {{"売上日", "平成１４年１２月"}});
            throw store::StoreError("failed");
        } catch (const store::StoreError&) {
        }
    };
    l.SetRecNo(2);
    l.Edit();
    l.SetText(sj("氏名"), "bb");
    l.Post();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(Cur(l, "氏名"), "bb");  // the views read again, the cursor on its record
    EXPECT_EQ(l.RecNo(), 2);
    EXPECT_EQ(Column(l, "氏名"), (std::vector<std::string>{"a", "bb", "c"}));
}

}  // namespace
}  // namespace ravelto::testing
