// The period limit of the personal view (期間限定) and the period dialog's
// two lists.

#include "core/ledgerwin/period_limit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;

std::string U(const std::string& cp932) {
    return Cp932ToUtf8(cp932);
}

TEST(PeriodLists, TheTwoSelectionsStayInOrder) {
    // Item 0 is the newest month: "from" may not be newer than "to".
    const struct {
        int from, to, from_after, to_after;
    } cases[] = {
        {3, 1, 3, 1},    // in order: kept
        {0, 2, 2, 0},    // "from" newer than "to": from := to; "to" older than "from": to := from
        {2, 2, 2, 2},    // one month
        {-1, 1, -1, 1},  // text that is no item stays as it is
        {1, -1, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "," + std::to_string(c.to));
        EXPECT_EQ(PeriodFromChanged(c.from, c.to), c.from_after);
        EXPECT_EQ(PeriodToChanged(c.from, c.to), c.to_after);
    }
}

class PeriodLimitTest : public ::testing::Test {
  protected:
    PeriodLimitTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2002, 12, 20}) {
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
        for (const char* label : {"平成１４年１０月", "平成１４年１１月", "平成１４年１２月"}) {
            totals_.Append();
            totals_.SetText(sj("売上日"), sj(label));
            totals_.SetInt(sj("書込モード"), 2);
            totals_.Post();
        }
    }

    void Settle(int day) {
        std::ofstream(Workspace::StartDir() / "Receive.INI", std::ios::binary) << "True\r\n"
                                                                               << day << "\r\n";
    }

    void Add(const char* date, const char* name) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(date));
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetInt(sj("項番"), ++number_);
        ledger_.Post();
    }

    ReceiveDataForm& Form() {
        if (!form_) {
            form_ = std::make_unique<ReceiveDataForm>(
                ledger_, totals_, clock_, Workspace::StartDir(), questions_, FormPlatform{});
            form_->UseRecordEvents(db_);
        }
        return *form_;
    }

    void ShowPersonal(const char* name) {
        Form().MutableState().LastName = sj(name);
        Form().SelectTab(1);
        Form().SelectTab(0);
    }

    void Start() {
        Form().FormCreate();
        ASSERT_TRUE(Form().Timer1Timer());
    }

    // Chooses items from and to in the period dialog.
    void Limit(int from, int to) {
        questions_.Then(std::optional<PeriodResult>(PeriodResult{from, to}));
        Form().Button3Click();
    }

    // 売上日 of every record of the view, in view order.
    std::vector<std::string> Dates() {
        std::vector<std::string> out;
        for (int i = 1; i <= ledger_.RecordCount(); ++i)
            out.push_back(U(ledger_.ReadAt(i).Text(sj("売上日"))));
        return out;
    }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    std::unique_ptr<ReceiveDataForm> form_;
    int number_ = 0;
};

TEST_F(PeriodLimitTest, LimitsThePersonalViewToTheMonthsChosenForEveryCustomer) {
    Add("平成１４年０９月３０日", "山田");
    Add("平成１４年１０月０１日", "山田");
    Add("平成１４年１１月１５日", "山田");
    Add("平成１４年１２月", "山田");
    Add("平成１４年１２月３１日", "山田");
    Add("平成１４年１１月０２日", "鈴木");
    Add("平成１４年１２月０２日", "鈴木");
    Start();
    ShowPersonal("山田");
    ASSERT_EQ(Dates().size(), 5u);

    // The lists: newest first; from the oldest to the newest at first.
    Limit(1, 0);
    const auto& request =
        std::any_cast<const PeriodRequest&>(questions_.AskedList().back().request);
    std::vector<std::string> items;
    for (const auto& item : request.items)
        items.push_back(U(item));
    EXPECT_EQ(items, (std::vector<std::string>{"平成１４年１２月", "平成１４年１１月",
                                               "平成１４年１０月"}));
    EXPECT_EQ(request.from, 2);
    EXPECT_EQ(request.to, 0);

    EXPECT_EQ(U(Form().State().PeriodLimitClause),
              "(売上日 >= '平成１４年１１月') and (売上日 <= '平成１４年１２月３１日')");
    EXPECT_EQ(Dates(), (std::vector<std::string>{"平成１４年１２月３１日", "平成１４年１２月",
                                                 "平成１４年１１月１５日"}));
    EXPECT_EQ(Form().View().record_count, 3);
    EXPECT_EQ(Form().State().BulkUpdate, 2);

    // One month in both lists.
    Limit(1, 1);
    EXPECT_EQ(Dates(), (std::vector<std::string>{"平成１４年１１月１５日"}));

    // Closed, or a list left on text that is none of its months: nothing changes.
    const std::string clause = Form().State().PeriodLimitClause;
    questions_.Then(std::optional<PeriodResult>());
    Form().Button3Click();
    Limit(-1, 0);
    Limit(2, -1);
    EXPECT_EQ(Form().State().PeriodLimitClause, clause);
    EXPECT_EQ(Dates(), (std::vector<std::string>{"平成１４年１１月１５日"}));

    // The period holds for the next customer, across month tabs.
    ShowPersonal("鈴木");
    EXPECT_EQ(Dates(), (std::vector<std::string>{"平成１４年１１月０２日"}));
}

TEST_F(PeriodLimitTest, APeriodThatShowedNothingStillKnowsTheCustomer) {
    Add("平成１４年１１月１５日", "山田");
    Add("平成１４年１２月０１日", "山田");
    Add("平成１４年１０月０１日", "鈴木");
    Start();
    ShowPersonal("山田");
    Limit(2, 2);  // October only: 山田 has nothing there
    EXPECT_EQ(Dates(), std::vector<std::string>{});
    Limit(2, 0);
    EXPECT_EQ(Dates(),
              (std::vector<std::string>{"平成１４年１２月０１日", "平成１４年１１月１５日"}));
}

TEST_F(PeriodLimitTest, WithASettlementDayThePeriodRunsFromTheFirstTabStartToTheLastTabEnd) {
    Settle(20);
    Add("平成１４年１０月２０日", "山田");  // September's period
    Add("平成１４年１０月２１日", "山田");
    Add("平成１４年１２月２０日", "山田");
    Add("平成１４年１２月２１日", "山田");  // January's
    Start();
    ShowPersonal("山田");
    Limit(1, 0);
    EXPECT_EQ(U(Form().State().PeriodLimitClause),
              "(売上日 >= '平成１４年１０月２１日') and  (売上日 <= '平成１４年１２月２０日')");
    EXPECT_EQ(Dates(),
              (std::vector<std::string>{"平成１４年１２月２０日", "平成１４年１０月２１日"}));
}

}  // namespace
}  // namespace ravelto::ledgerwin
