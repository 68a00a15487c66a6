// The ledger window's search: 検索, 次を検索 and 前を検索 over month tabs on
// real tables, the dialog answered by script, and the dialog's settings files.

#include "core/ledgerwin/ledger_search.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/ledgerwin/record_events.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;

// Month labels as both the totals rows and the tab captions hold them; kJan is the month of the
// fixture clock (2003-01-15), so it is the newest tab.
const char* const kJan = "平成１５年０１月";
const char* const kDec = "平成１４年１２月";
const char* const kNov = "平成１４年１１月";

// Each test opens its own database in the workspace data directory and opens the ledger and totals
// tables from it; the form is built only on first use, so rows, clock and settings files written
// before that are in place when it starts.
class LedgerSearchTest : public ::testing::Test {
  protected:
    LedgerSearchTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2003, 1, 15}) {
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
    }

    // One totals row per month: 売上日 holds the month label and 書込モード the mode, where 2 marks a
    // closed month and 1 the open one (see ThreeMonths).
    void AddTotals(const char* label, int mode) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        totals_.Post();
    }

    // A record of a month (its sales date the month's 10th); later records
    // come first in the order 降順.
    void Add(const char* month, const char* name, const char* car = "", int balance = 0) {
        ledger_.Append();
        // The sales date is the label plus １０日, e.g. 平成１４年１１月１０日, so every record falls inside its
        // month.
        ledger_.SetText(sj("売上日"), sj(month) + sj("１０日"));
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetText(sj("車名"), sj(car));
        ledger_.SetInt(sj("残金合計"), balance);
        // 項番 counts up across the whole test (1, 2, 3, ...), which gives the order 降順 that the
        // tests trace.
        ledger_.SetInt(sj("項番"), ++number_);
        ledger_.Post();
    }

    // Three months: 平成１４年１１月 closed, 平成１４年１２月 closed, 平成１５年０１月 open.
    void ThreeMonths() {
        AddTotals(kNov, 2);
        AddTotals(kDec, 2);
        AddTotals(kJan, 1);
    }

    // Made once and then reused, so a test can call UseRecordEvents or change the clock before
    // Start and still get the same form afterwards.
    ReceiveDataForm& Form() {
        if (!form_)
            form_ = std::make_unique<ReceiveDataForm>(
                ledger_, totals_, clock_, Workspace::StartDir(), questions_, FormPlatform{});
        return *form_;
    }

    void Start() {
        Form().FormCreate();
        // A failing ASSERT here returns only from Start; the test goes on with the failure
        // recorded.
        ASSERT_TRUE(Form().Timer1Timer());
    }

    // The dialog closed with OK on these values.
    void Answer(const char* field, const char* text, int method) {
        // Queued for the next search dialog the form opens; later Then calls queue the answers to
        // the messages that follow it, in the order they are asked.
        questions_.Then(FindResult{true, sj(field), sj(text), method});
    }

    // Reads the current ledger record and converts it from CP932 so it compares with the UTF-8
    // literals.
    std::string Current(const char* field) { return Cp932ToUtf8(ledger_.Text(sj(field))); }
    std::string Tab() { return Cp932ToUtf8(Form().View().tab_captions[Form().View().tab_index]); }

    // The messages asked, as UTF-8 with line breaks as "|".
    std::vector<std::string> Messages() {
        // Dialog requests and other kinds of entry in the asked list are skipped.
        std::vector<std::string> out;
        for (const auto& asked : questions_.AskedList()) {
            if (asked.kind != "message") continue;
            std::string text = Cp932ToUtf8(asked.text);
            // Only '\r' becomes '|'; the expected strings contain no '\n', so the messages break
            // lines with a lone '\r'.
            for (char& c : text)
                if (c == '\r') c = '|';
            out.push_back(text);
        }
        return out;
    }

    // After a month search both flags must be back at 0; the personal view is the one case that
    // keeps BulkUpdate set (see ShownMonthOnly...).
    void ExpectFlagsClear() {
        EXPECT_EQ(Form().State().BulkUpdate, 0);
        EXPECT_EQ(Form().State().HoldTotals, 0);
    }

    // db_ must be declared before ledger_ and totals_, because members are initialised in
    // declaration order and those references come from db_.Open.
    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    // Declared last so it is destroyed first, before the tables, clock and questions that it was
    // given.
    std::unique_ptr<ReceiveDataForm> form_;
    int number_ = 0;
};

TEST_F(LedgerSearchTest, AllMonthsFindsTwoMonthsBackAndShowsThatMonthWhole) {
    ThreeMonths();
    Add(kNov, "佐藤", "カローラ");
    Add(kNov, "田中", "プリウス");
    Add(kDec, "鈴木", "フィット");
    Add(kJan, "高橋", "マーチ");
    Start();
    ASSERT_EQ(Tab(), kJan);
    // 車種 searches the vehicle name.
    Answer("車種", "プリ", kFindAll);
    // The search starts in the shown January tab and goes into older months: January and December
    // hold no プリ, so it stops on the first match in November.
    Form().Find2Click();

    EXPECT_EQ(Tab(), kNov);
    EXPECT_EQ(Current("氏名"), "田中");
    EXPECT_TRUE(Messages().empty());
    // The month shown is set up as the tab change sets it up: a closed month.
    EXPECT_EQ(Cp932ToUtf8(Form().State().SelectedMonthLabel), kNov);
    EXPECT_EQ(Cp932ToUtf8(Form().View().mode_caption), "閲覧モード");
    EXPECT_FALSE(Form().View().insert_enabled);
    // The totals cursor follows the found month, just as it does when that tab is chosen.
    EXPECT_EQ(Cp932ToUtf8(totals_.Text(sj("売上日"))), kNov);
    // Only November's two records are loaded, not the whole ledger.
    EXPECT_EQ(Form().View().record_count, 2);
    ExpectFlagsClear();
}

TEST_F(LedgerSearchTest, FoundRecordIsTheOneFoundNotOneWithTheSameValues) {
    // Two records alike in タイトル, 登録番号 and 氏名: only the second holds the text.
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    Add(kDec, "山田", "ノート");
    Add(kDec, "山田", "セレナ");
    Add(kDec, "山田", "ノート");
    Add(kJan, "高橋");
    Start();
    Answer("車種", "セレナ", kFindAll);
    Form().Find2Click();
    EXPECT_EQ(Tab(), kDec);
    EXPECT_EQ(Current("車名"), "セレナ");
    // In the order 降順 the December records run 項番 3, 2, 1, so セレナ is row 2; the check makes sure
    // the cursor is on that row and not on a row with equal values.
    EXPECT_EQ(ledger_.RecNo(), 2);
}

TEST_F(LedgerSearchTest, AskingMethodAsksOncePerMonthAndNoStopsWhereItBegan) {
    ThreeMonths();
    Add(kNov, "佐藤");
    Add(kDec, "鈴木");
    Add(kJan, "高橋");
    Add(kJan, "伊藤");
    Start();
    ledger_.Last();
    const int64_t began = ledger_.RowId();
    Answer("氏名", "山本", kFindAllAsking);
    // The answers are used in the order they are asked: Yes after January goes on to December, No
    // there stops the search, and Ok closes the final not-found message, so November is never
    // searched.
    questions_.Then(ravelto::Answer::Yes).Then(ravelto::Answer::No).Then(ravelto::Answer::Ok);
    Form().Find2Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "氏名 の 山本が|平成１５年０１月では、見つかりませんでした。|"
                              "検索を続けますか？",
                              "氏名 の 山本が|平成１４年１２月では、見つかりませんでした。|"
                              "検索を続けますか？",
                              "氏名 の 山本は、見つかりませんでした。"}));
    EXPECT_EQ(Tab(), kJan);
    // ledger_.Last() set this row before the search; a search that finds nothing puts the cursor
    // back on it.
    EXPECT_EQ(ledger_.RowId(), began);
    ExpectFlagsClear();
}

TEST_F(LedgerSearchTest, AskingMethodAsksForTheLastMonthToo) {
    ThreeMonths();
    Add(kJan, "高橋");
    Start();
    Answer("氏名", "山本", kFindAllAsking);
    questions_.Then(ravelto::Answer::Yes)
        .Then(ravelto::Answer::Yes)
        .Then(ravelto::Answer::Yes)
        .Then(ravelto::Answer::Ok);
    Form().Find2Click();
    ASSERT_EQ(Messages().size(), 4u);
    // The question is asked even after the oldest month (the third message), and the fourth
    // message is the final not-found one.
    EXPECT_NE(Messages()[2].find("平成１４年１１月では"), std::string::npos);
}

TEST_F(LedgerSearchTest, ShownMonthOnlySearchesThePersonalViewAlone) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    Add(kDec, "佐藤", "カローラ");
    Add(kJan, "田中", "カローラ");
    Add(kJan, "佐藤", "ノート");
    Start();
    // The cursor goes onto the ノート record, so the personal tab is built for that record's 氏名.
    ASSERT_TRUE(ledger_.Locate(sj("車名"), {sj("ノート")}, false));
    Form().SelectTab(0);  // 佐藤's records of every month
    ASSERT_EQ(ledger_.RecordCount(), 2);
    Answer("車種", "カローラ", kFindShownMonth);
    Form().Find2Click();
    EXPECT_EQ(Form().View().tab_index, 0);
    EXPECT_EQ(Current("氏名"), "佐藤");
    EXPECT_EQ(Current("車名"), "カローラ");
    // The personal view keeps its own flag.
    EXPECT_EQ(Form().State().BulkUpdate, 2);
    EXPECT_EQ(Form().State().HoldTotals, 0);

    // 田中's カローラ is not in the view: nothing more is found.
    questions_.Then(ravelto::Answer::Ok);
    // The next search stays in the personal view, and the other カローラ record belongs to someone
    // else, so the cursor stays on the last match.
    Form().FindNext1Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"車種 の カローラは、見つかりませんでした。"});
    EXPECT_EQ(Current("車名"), "カローラ");
    EXPECT_EQ(Form().View().tab_index, 0);
}

TEST_F(LedgerSearchTest, NextGoesOnIntoOlderMonthsAndBackIntoNewerOnes) {
    ThreeMonths();
    Add(kNov, "山本一");
    Add(kNov, "山本二");  // first of 平成１４年１１月 in the order 降順
    Add(kDec, "鈴木");
    Add(kJan, "山本三");
    Add(kJan, "高橋");
    Add(kJan, "山本四");
    Start();
    Answer("氏名", "山本", kFindAll);
    // January in the order 降順 is 山本四, 高橋, 山本三; December has no 山本, and November runs 山本二, 山本一.
    Form().Find2Click();
    EXPECT_EQ(Current("氏名"), "山本四");
    Form().FindNext1Click();
    EXPECT_EQ(Current("氏名"), "山本三");
    Form().FindNext1Click();
    EXPECT_EQ(Tab(), kNov);
    EXPECT_EQ(Current("氏名"), "山本二");
    Form().FindNext1Click();
    EXPECT_EQ(Current("氏名"), "山本一");
    ExpectFlagsClear();

    // Back: the last match of the newer month.
    Form().FindBack1Click();
    EXPECT_EQ(Current("氏名"), "山本二");
    Form().FindBack1Click();
    EXPECT_EQ(Tab(), kJan);
    EXPECT_EQ(Current("氏名"), "山本三");
    // January is the open month, so returning to it restores input mode and the insert button.
    EXPECT_EQ(Cp932ToUtf8(Form().View().mode_caption), "入力モード");
    EXPECT_TRUE(Form().View().insert_enabled);
    ExpectFlagsClear();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LedgerSearchTest, BackFromTheFirstRecordOfTheNewestMonthNeverEntersPersonalMode) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    Add(kDec, "山本");
    Add(kJan, "山本");
    Add(kJan, "高橋");
    Start();
    Answer("氏名", "高橋", kFindAll);
    Form().Find2Click();
    // 高橋 has the higher 項番, so it is the first row of January; nothing lies before it in that
    // month.
    ASSERT_EQ(ledger_.RecNo(), 1);
    questions_.Then(ravelto::Answer::Ok);
    Form().FindBack1Click();
    // No newer month exists, so going back ends in the not-found message and the tab and record
    // stay as they were.
    EXPECT_EQ(Messages(), std::vector<std::string>{"氏名 の 高橋は、見つかりませんでした。"});
    EXPECT_EQ(Tab(), kJan);
    EXPECT_EQ(Current("氏名"), "高橋");
    ExpectFlagsClear();
}

TEST_F(LedgerSearchTest, BalanceOnlySearchesOnlyRecordsWithABalance) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    Add(kDec, "山本", "", 0);
    Add(kJan, "高橋", "", 500);
    Start();
    // With 残金のみ chosen, records with 残金合計 0 are out of the search, so December's only 山本 is passed
    // over.
    Form().ComboBox2Change(sj("残金のみ"));
    Answer("氏名", "山本", kFindAll);
    questions_.Then(ravelto::Answer::Ok);
    Form().Find2Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"氏名 の 山本は、見つかりませんでした。"});
    EXPECT_EQ(Tab(), kJan);

    // The flag set by the last OK survives a failed search, so 次を検索 can run again once a matching
    // record exists.
    Add(kDec, "山本", "", 100);
    Form().FindNext1Click();
    EXPECT_EQ(Tab(), kDec);
    // The December tab loads only the record that has a balance, not the 0 one.
    EXPECT_EQ(ledger_.RecordCount(), 1);
    EXPECT_EQ(ledger_.Int(sj("残金合計")), 100);
}

TEST_F(LedgerSearchTest, TextMatchesWhereACharacterBeginsAsTyped) {
    AddTotals(kJan, 1);
    Add(kJan, "アイ");  // ア is 83 41: its trail byte is "A"
    Add(kJan, "ＡＢ");  // full width: another text than "A"
    Add(kJan, "山田A");
    Start();
    Answer("氏名", "A", kFindAll);
    Form().Find2Click();
    EXPECT_EQ(Current("氏名"), "山田A");
    questions_.Then(ravelto::Answer::Ok);
    // 次を検索 goes on past ＡＢ and アイ without a match, so one message is shown and the cursor stays on
    // 山田A.
    Form().FindNext1Click();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Current("氏名"), "山田A");
}

TEST_F(LedgerSearchTest, DialogClosedWithoutOkOrEmptyTextSearchesNothing) {
    AddTotals(kJan, 1);
    Add(kJan, "山本");
    Add(kJan, "高橋");
    Start();
    // After Start the cursor is on the first January row in the order 降順.
    const int64_t began = ledger_.RowId();
    questions_.Then(FindResult{false, sj("氏名"), sj("高橋"), kFindAll});
    // Closed without OK: nothing is searched, even though a field and text were given.
    Form().Find2Click();
    EXPECT_EQ(ledger_.RowId(), began);
    // Not last closed with OK: 次を検索 and 前を検索 do nothing.
    Form().FindNext1Click();
    Form().FindBack1Click();
    EXPECT_EQ(ledger_.RowId(), began);
    Answer("氏名", "", kFindAll);
    // Closed with OK but with empty text: nothing is searched and no message is shown.
    Form().Find2Click();
    EXPECT_EQ(ledger_.RowId(), began);
    EXPECT_TRUE(Messages().empty());
    // The dialog shows what was chosen when it opens again.
    Answer("氏名", "高橋", kFindAll);
    Form().Find2Click();
    const auto& asked = questions_.AskedList();
    // A match shows no message, so the last asked entry is this dialog's request; std::any_cast
    // throws if it is not a FindRequest.
    const auto request = std::any_cast<FindRequest>(asked[asked.size() - 1].request);
    EXPECT_EQ(request.field, sj("氏名"));
    EXPECT_EQ(request.text, "");
    EXPECT_EQ(Current("氏名"), "高橋");
}

TEST_F(LedgerSearchTest, FieldThatIsNoLedgerFieldIsRefusedWithAMessage) {
    AddTotals(kJan, 1);
    Add(kJan, "山本");
    Start();
    Answer("車検日", "平成", kFindAll);
    questions_.Then(ravelto::Answer::Ok);
    Form().Find2Click();
    // The field is refused before any month is searched, so a single message is the only thing
    // asked.
    EXPECT_EQ(Messages(), std::vector<std::string>{"検索項目「車検日」は台帳の項目ではありません。|"
                                                   "検索項目は一覧から選んでください。"});
    ExpectFlagsClear();
}

TEST_F(LedgerSearchTest, SettingsFilesGiveTheListAndKeepTheMethod) {
    {
        // The inner block closes both streams, so the bytes are on disk before the form reads
        // them; binary mode writes the "\r\n" exactly.
        std::ofstream list(Workspace::StartDir() / "RcFind.INI", std::ios::binary);
        // The empty line between the two items does not become an item in the list.
        list << sj("氏名") << "\r\n\r\n" << sj("車種") << "\r\n";
        std::ofstream method(Workspace::StartDir() / "RcFType.INI", std::ios::binary);
        method << "1\r\n";
    }
    AddTotals(kJan, 1);
    Add(kJan, "山本");
    Start();
    Answer("氏名", "山本", kFindShownMonth);
    Form().Find2Click();
    const auto request = std::any_cast<FindRequest>(questions_.AskedList()[0].request);
    EXPECT_EQ(request.fields, (std::vector<std::string>{sj("氏名"), sj("車種")}));
    EXPECT_EQ(request.field, sj("氏名"));
    EXPECT_EQ(request.method, 1);
    EXPECT_EQ(request.text, "");
    // The method chosen in the dialog is written back on OK; here kFindShownMonth, which is stored
    // as 2.
    std::ifstream written(Workspace::StartDir() / "RcFType.INI", std::ios::binary);
    std::stringstream bytes;
    bytes << written.rdbuf();
    EXPECT_EQ(bytes.str(), "2\r\n");

    // Without the files: the list of thirteen items, 売上日 shown, method 0.
    const FindSettings defaults = CreateFindDialog(Workspace::StartDir() / "none");
    EXPECT_EQ(defaults.fields.size(), 13u);
    EXPECT_EQ(defaults.field, sj("売上日"));
    EXPECT_EQ(defaults.method, 0);
}

TEST_F(LedgerSearchTest, RecordBeingEnteredIsSavedWithItsTotalsBeforeTheSearch) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    Add(kDec, "山本");
    Add(kJan, "高橋");
    // Must be called before Start, while Form() can still be set up.
    Form().UseRecordEvents(db_);
    Start();
    LedgerRecordEvents& events = *Form().RecordEvents();
    // 売上 typed into 高橋's record, its exit still owed.
    events.FieldKey(ledger::rcv::kSales);
    ASSERT_TRUE(events.CommitField(ledger::rcv::kSales, "1000"));
    Answer("氏名", "山本", kFindAll);
    Form().Find2Click();
    EXPECT_EQ(Tab(), kDec);
    EXPECT_EQ(Current("氏名"), "山本");
    // The month it was entered in counts it.
    store::Database other(Workspace::DataDir());
    store::Table& totals = other.Open(ledger::TotalsTable());
    ASSERT_TRUE(totals.Locate(sj("売上日"), {sj(kJan)}, true));
    EXPECT_EQ(totals.Int(sj("売上")), 1000);
    ExpectFlagsClear();
}

TEST_F(LedgerSearchTest, RecordThatCannotBeSavedStopsTheSearch) {
    AddTotals(kJan, 1);
    Add(kJan, "山本");
    Add(kJan, "高橋");
    Form().UseRecordEvents(db_);
    Start();
    // A new record without a 売上日 is refused when it is saved.
    LedgerRecordEvents& events = *Form().RecordEvents();
    // Insert opens a new row, and only its 氏名 is filled in before the search.
    ASSERT_TRUE(events.NavigatorClick(NavButton::Insert));
    events.FieldKey(ledger::rcv::kName);
    ASSERT_TRUE(events.CommitField(ledger::rcv::kName, sj("新規")));
    Answer("氏名", "山本", kFindAll);
    questions_.Then(ravelto::Answer::Ok);
    Form().Find2Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"　売上日を入力してください。"});
    // The refused save stops the search: the row stays in Insert with its typed name, and no month
    // is searched.
    EXPECT_EQ(ledger_.GetState(), store::State::Insert);
    EXPECT_EQ(Current("氏名"), "新規");
    ExpectFlagsClear();
}

TEST_F(LedgerSearchTest, StorageErrorSavingTheRecordEnteredLeavesEverythingAsItWas) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    Add(kDec, "山本");
    Add(kJan, "高橋");
    Form().UseRecordEvents(db_);
    Start();
    LedgerRecordEvents& events = *Form().RecordEvents();
    events.FieldKey(ledger::rcv::kSales);
    ASSERT_TRUE(events.CommitField(ledger::rcv::kSales, "1000"));
    // A raw SQLite connection to the totals file adds a trigger that the form's own connection
    // then runs into.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((Workspace::DataDir() / "RcivTotal.db").string().c_str(), &raw),
              SQLITE_OK);
    // Every UPDATE of RcivTotal aborts, so writing January's totals fails and the error reaches
    // the caller.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON RcivTotal BEGIN "
                           "SELECT RAISE(ABORT, 'disk error'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Answer("氏名", "山本", kFindAll);
    EXPECT_THROW(Form().Find2Click(), store::StoreError);
    // The trigger is dropped and the raw connection closed before the checks, so only the search's
    // write met it.
    sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    // Nothing searched, nothing written: the record is still being entered.
    EXPECT_EQ(Tab(), kJan);
    EXPECT_EQ(Current("氏名"), "高橋");
    EXPECT_EQ(ledger_.GetState(), store::State::Edit);
    // The typed 1000 is still in the ledger's buffer, while the totals on disk below stay at 0.
    EXPECT_EQ(ledger_.Int(sj("売上")), 1000);
    ExpectFlagsClear();
    store::Database other(Workspace::DataDir());
    store::Table& totals = other.Open(ledger::TotalsTable());
    ASSERT_TRUE(totals.Locate(sj("売上日"), {sj(kJan)}, true));
    EXPECT_EQ(totals.Int(sj("売上")), 0);
}

TEST_F(LedgerSearchTest, MonthsOfASettlementDaySearchTheirPeriods) {
    // Receive.INI turns on settlement day 20, so each month's tab covers the 21st of the month
    // before through the 20th.
    std::ofstream(Workspace::StartDir() / "Receive.INI", std::ios::binary) << "True\r\n20\r\n";
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    // 平成１４年１２月２５日 lies in the period of 平成１５年０１月 (１２月２１日 to ０１月２０日).
    auto add = [&](const char* date, const char* name) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(date));
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetInt(sj("項番"), ++number_);
        ledger_.Post();
    };
    add("平成１４年１２月１５日", "山本一");
    add("平成１４年１２月２５日", "山本二");
    add("平成１５年０１月１０日", "高橋");
    Start();
    ASSERT_EQ(Tab(), kJan);
    Answer("氏名", "山本", kFindAll);
    // January's period holds 高橋 (項番 3) and 山本二 (項番 2), so the first match is 山本二 on the January
    // tab.
    Form().Find2Click();
    EXPECT_EQ(Tab(), kJan);
    EXPECT_EQ(Current("氏名"), "山本二");
    Form().FindNext1Click();
    EXPECT_EQ(Tab(), kDec);
    EXPECT_EQ(Current("氏名"), "山本一");
}

TEST_F(LedgerSearchTest, ADateTypedInReiwaIsFoundWhateverTheWidthOfItsDigits) {
    // In 2026 平成３８年 and 令和８年 are the same year, which is why Reiwa text finds labels written in
    // 平成.
    clock_.Set({2026, 12, 13});
    AddTotals("平成３８年１１月", 2);
    AddTotals("平成３８年１２月", 1);
    Add("平成３８年１１月", "十一月");
    Add("平成３８年１２月", "十二月");
    Start();
    struct Case {
        const char* field;
        const char* text;
        const char* found;  // "": not found
    };
    for (const Case& c :
         {Case{"売上日", "令和08年11月10日", "十一月"}, Case{"売上日", "令和８年１１月", "十一月"},
          Case{"入庫日", "令和8年", ""}, Case{"売上日", "令和8年12月", "十二月"}}) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        const size_t asked = questions_.AskedList().size();
        Answer(c.field, c.text, 0);
        // A case that is not found also needs an Ok for the message it raises.
        if (!*c.found) questions_.Then(Answer::Ok);
        Form().Find2Click();
        if (*c.found) {
            EXPECT_EQ(Current("氏名"), c.found);
            EXPECT_EQ(Form().FoundField(), ledger_.FieldIndex(sj(c.field)));
        } else {
            EXPECT_EQ(Form().FoundField(), -1);
            // Two entries per not-found case: the dialog request and the message.
            ASSERT_EQ(questions_.AskedList().size(), asked + 2);
            EXPECT_EQ(Cp932ToUtf8(questions_.AskedList().back().text),
                      std::string(c.field) + " の " + c.text + "は、見つかりませんでした。");
        }
        // The dialog shows the text as it was typed next time.
        EXPECT_EQ(Form().FindState().text, sj(c.text));
    }
}

TEST(FindDialogText, DateAndDateItems) {
    // $DATE becomes the given date in full-width digits, e.g. 1993-03-01 becomes 平成０５年０３月０１日.
    EXPECT_EQ(Cp932ToUtf8(FindEditExitText("$DATE", {1993, 3, 1})), "平成０５年０３月０１日");
    // Today in the era the window shows.
    EXPECT_EQ(Cp932ToUtf8(FindEditExitText("$DATE", {2026, 12, 13})), "令和０８年１２月１３日");
    SetReiwaShown(false);
    EXPECT_EQ(Cp932ToUtf8(FindEditExitText("$DATE", {2026, 12, 13})), "平成３８年１２月１３日");
    // The shown era is global, so it is reset here before the next assertion and the following
    // tests.
    SetReiwaShown(true);
    // Only the exact item $DATE is expanded; $DATES comes back unchanged.
    EXPECT_EQ(FindEditExitText("$DATES", {1993, 3, 1}), "$DATES");
    EXPECT_FALSE(FindEditDateRequest(sj("氏名"), sj("平成１４年"), {2003, 1, 15}));
    const auto request = FindEditDateRequest(sj("入金日2"), sj("平成１４年１２月"), {2003, 1, 15});
    ASSERT_TRUE(request);
    // The text gives no day, so the day of the date given (15) fills it.
    EXPECT_EQ(request->date, (Date{2002, 12, 15}));
    // 車種 is searched in the field 車名; other items such as 住所 keep their own name.
    EXPECT_EQ(FindFieldOf(sj("車種")), sj("車名"));
    EXPECT_EQ(FindFieldOf(sj("住所")), sj("住所"));
}

}  // namespace
}  // namespace ravelto::ledgerwin
