// The reading of each conversion committed in the name field goes, in
// hiragana, to the end of ふりがな of the record being entered.

#include "core/ledgerwin/name_reading.h"

#include <gtest/gtest.h>

#include "core/ledgerwin/record_events.h"
#include "core/ledgerwin/yomi_memo.h"
#include "core/store/filter_expression.h"
#include "support/scripted_questions.h"
#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

using ledgerwin::LedgerRecordEvents;
using ledgerwin::NavButton;
namespace rcv = ledger::rcv;

const char* const kDec = "平成１４年１２月";

class NameReadingTest : public StoreTest {
  protected:
    NameReadingTest() : clock({2002, 12, 10}) {}

    // December open for entry (or closed), as the month view shows it.
    void ShowDecember(bool closed) {
        store::Table& t = Totals();
        t.Append();
        t.SetText(sj("売上日"), sj(kDec));
        t.SetInt(sj("書込モード"), closed ? 2 : 1);
        t.Post();
        view.tab_captions = {sj("個人モード"), sj(kDec)};
        view.tab_index = 1;
        state.SelectedMonthLabel = sj(kDec);
        const std::string filter =
            "(" + sj("売上日") + " = " + store::QuoteValue(sj(kDec) + "*") + ")";
        state.TabSwitching = 1;
        Ledger().SetFilter(filter);
        Ledger().SetFiltered(true);
        Totals().SetFilter(filter);
        Totals().SetFiltered(true);
        state.TabSwitching = 0;
        state.AmountsEditable = closed ? 0 : 1;
        view.insert_enabled = view.delete_enabled = !closed;
        view.editable = {};
        view.editable.customer_job = view.editable.deposit_kana = !closed;
        view.editable.payments = view.editable.exclusion = !closed;
        Ledger().First();
        events = std::make_unique<LedgerRecordEvents>(state, view, Db(), Ledger(), Totals(),
                                                      questions, clock);
        events->Install();
    }

    // The name memo of the window, wired as the window wires it.
    void WireNameMemo() {
        name.VKkana = false;
        name.OnYomiOut = [this](ledgerwin::YomiDBMemo&, std::string& yomi) {
            ledgerwin::YomiDBMemo1YomiOut(*events, yomi, Ledger().Text(rcv::kFurigana));
            handed.push_back(Cp932ToUtf8(yomi));
        };
    }

    // A conversion committed in the name field: its reading, then its text.
    void Commit(const char* reading, const char* text) {
        name.ReadingCommitted(sj(reading));
        const std::string typed = Ledger().Text(rcv::kName) + sj(text);
        events->FieldKey(rcv::kName);
        events->CommitField(rcv::kName, typed);
    }

    FixedClock clock;
    ScriptedQuestions questions;
    ledgerwin::MainWindowState state;
    ledgerwin::WindowView view;
    std::unique_ptr<LedgerRecordEvents> events;
    ledgerwin::YomiDBMemo name;
    std::vector<std::string> handed;

    void TearDown() override { EXPECT_EQ(questions.Pending(), 0u); }
};

TEST_F(NameReadingTest, EachCommittedConversionAddsItsReadingToFurigana) {
    Add(Ledger(), {{"売上日", "平成１４年１２月０１日"}, {"氏名", "鈴木"}, {"ふりがな", "すずき"}});
    ShowDecember(false);
    WireNameMemo();

    // A new record: 佐藤 typed as ｻﾄｳ, then 一郎.
    ASSERT_TRUE(events->NavigatorClick(NavButton::Insert));
    ASSERT_TRUE(events->CommitField(rcv::kSalesDate, sj("平成１４年１２月０５日")));
    Commit("ｻﾄｳ", "佐藤");
    EXPECT_EQ(Cur(Ledger(), "ふりがな"), "さとう");
    Commit("ｲﾁﾛｳ", "一郎");
    EXPECT_EQ(Cur(Ledger(), "ふりがな"), "さとういちろう");
    EXPECT_EQ(Cur(Ledger(), "氏名"), "佐藤一郎");
    EXPECT_EQ(handed, (std::vector<std::string>{"さとう", "いちろう"}));
    ASSERT_TRUE(events->NavigatorClick(NavButton::Post));
    EXPECT_EQ(Column(Ledger(), "ふりがな"), (std::vector<std::string>{"すずき", "さとういちろう"}));

    // A stored record: the reading goes after what ふりがな holds, and the
    // record enters edit state; editing the name removes nothing.
    ASSERT_TRUE(events->MoveTo(1));
    Commit("ｲﾁﾛｳ", "一郎");
    EXPECT_EQ(Ledger().GetState(), store::State::Edit);
    EXPECT_EQ(Cur(Ledger(), "ふりがな"), "すずきいちろう");
    ASSERT_TRUE(events->CommitField(rcv::kName, sj("鈴木")));
    EXPECT_EQ(Cur(Ledger(), "ふりがな"), "すずきいちろう");
    EXPECT_TRUE(questions.Messages().empty());
}

TEST_F(NameReadingTest, AnEmptyReadingOrAClosedMonthChangesNothing) {
    Add(Ledger(), {{"売上日", "平成１４年１２月０１日"}, {"氏名", "鈴木"}, {"ふりがな", "すずき"}});
    ShowDecember(false);
    WireNameMemo();
    name.ReadingCommitted("");
    EXPECT_EQ(handed, (std::vector<std::string>{""}));
    EXPECT_EQ(Ledger().GetState(), store::State::Browse);

    std::string yomi = sj("ｽｽﾞｷ");
    events->NavigatorClick(NavButton::Cancel);
    view.editable.deposit_kana = false;
    EXPECT_FALSE(ledgerwin::YomiDBMemo1YomiOut(*events, yomi, Ledger().Text(rcv::kFurigana)));
    EXPECT_EQ(Cp932ToUtf8(yomi), "すずき");  // converted all the same
    EXPECT_EQ(Ledger().GetState(), store::State::Browse);
    EXPECT_EQ(Cur(Ledger(), "ふりがな"), "すずき");
}

}  // namespace
}  // namespace ravelto::testing
