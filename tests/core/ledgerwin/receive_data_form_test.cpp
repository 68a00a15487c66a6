/*
 * Tests the ledger window core that ReceiveDataForm drives, over real ledger and totals tables in
 * a workspace data directory, with a fixed clock, scripted answers to every question and recorded
 * platform calls. Each test first writes the settings files and records it needs into the start
 * and data directories, then calls FormCreate. Timer1Timer then asks for a password if one is set
 * and builds the first month view; it returns false when the password fails. The tests check the
 * resulting View() and State(). Close tests call FormCloseQuery and compare Receive.INI byte for
 * byte with what the form wrote.
 */
#include "core/ledgerwin/receive_data_form.h"

#include <gtest/gtest.h>
#include <any>

#include <fstream>
#include <sstream>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;

// The form keeps its text as CP932 bytes, so captions and state are converted here before they are
// compared with UTF-8 literals.
std::string U(const std::string& cp932) {
    return Cp932ToUtf8(cp932);
}

// Binary mode keeps the CR LF line ends exactly as given. The temporary stream flushes and closes
// at the end of the statement, so the file is complete before the next line runs.
void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(Workspace::StartDir() / name, std::ios::binary) << bytes;
}

// The whole file is read as raw bytes so that CR LF survives the comparison. A file that cannot be
// opened yields an empty string.
std::string ReadFile(const char* name) {
    std::ifstream in(Workspace::StartDir() / name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A ledger window core over real tables, with scripted answers.
class FormTest : public ::testing::Test {
  protected:
    // The clock starts on 2003-01-15; tests that depend on the period move it with Set before the
    // form is built. db_ opens first because ledger_ and totals_ bind to tables it owns, as the
    // member order below requires.
    FormTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2003, 1, 15}) {
        // The company information is there unless a test takes it away.
        WriteFile("User.INI", "a\r\n");
    }

    // The form is built lazily, so a test can write files, set printers and script answers before
    // it exists. form_.reset() followed by Form() gives a new form that reads everything again.
    // The lambdas capture this, so printers_ is read at call time and not when the form is built.
    ReceiveDataForm& Form() {
        if (!form_) {
            FormPlatform platform;
            platform.set_caps_lock = [this](bool on) { caps_.push_back(on); };
            platform.printer_names = [this] { return printers_; };
            form_ = std::make_unique<ReceiveDataForm>(ledger_, totals_, clock_,
                                                      Workspace::StartDir(), questions_, platform);
        }
        return *form_;
    }

    // AppendRecord leaves the new row current only after Last(), so Edit and the SetInt calls
    // below apply to it. In the tests a mode of 2 marks a closed month, shown as 閲覧モード.
    void AddTotals(const char* label, int mode) {
        totals_.AppendRecord({sj(label)});
        totals_.Last();
        totals_.Edit();
        totals_.SetInt(sj("書込モード"), mode);
        totals_.SetInt(sj("売上"), 1000);
        totals_.Post();
    }

    // The date is stored as text. A bare month label with no day marks a record carried over into
    // that month.
    void AddRecord(const char* sales_date, const char* name, int write_mode = 0) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(sales_date));
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetInt(sj("書込モード"), write_mode);
        ledger_.Post();
    }

    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const auto& c : Form().View().tab_captions)
            out.push_back(U(c));
        return out;
    }

    // Declaration order matters: the two table references are initialised from db_, which must
    // already be constructed.
    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    std::unique_ptr<ReceiveDataForm> form_;
    testing::ScriptedQuestions questions_;
    std::vector<bool> caps_;
    std::vector<std::string> printers_;
};

// The second line of Receive.INI sets settlement day 20. On 2002-12-25, past the 20th, the current
// period runs from 14/12/21 to 15/01/20. That period is labelled with the later month and selected
// as tab 1.
TEST_F(FormTest, EmptyTotalsWithSettleDayTwenty) {
    clock_.Set({2002, 12, 25});
    WriteFile("Receive.INI", "True\r\n20\r\n");
    Form().FormCreate();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", "平成１５年０１月"}));
    EXPECT_EQ(U(Form().State().TabPeriodStart[1]), "平成１４年１２月２１日");
    EXPECT_EQ(U(Form().State().TabPeriodEnd[1]), "平成１５年０１月２０日");
    EXPECT_EQ(Form().View().tab_index, 1);
}

// Without Receive.INI the settlement day is 0, the month end. 2002-12-25 therefore falls in
// December, and there is one month tab after the personal tab.
TEST_F(FormTest, EmptyTotalsAtMonthEndGiveExactlyTwoTabs) {
    clock_.Set({2002, 12, 25});
    Form().FormCreate();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", "平成１４年１２月"}));
    EXPECT_EQ(Form().State().SettleDay, 0);
}

// Month tabs follow the personal tab at index 0, newest first. Adding February and calling TabSet
// shifts every month down one index, so December moves from tab 2 to tab 3 and stays selected
// through ReselectLabel.
TEST_F(FormTest, TabsSpanTheTotalsNewestFirstAndTabSetKeepsTheMonth) {
    AddTotals("平成１４年１１月", 2);
    AddTotals("平成１４年１２月", 2);
    AddTotals("平成１５年０１月", 1);
    Form().FormCreate();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", "平成１５年０１月",
                                                    "平成１４年１２月", "平成１４年１１月"}));
    ASSERT_TRUE(Form().Timer1Timer());
    Form().SelectTab(2);  // 平成１４年１２月
    EXPECT_EQ(U(Form().State().SelectedMonthLabel), "平成１４年１２月");

    // A closing adds the next month; the month shown stays selected under its new index.
    AddTotals("平成１５年０２月", 0);
    Form().TabSet();
    EXPECT_EQ(Captions().size(), 5u);
    EXPECT_EQ(Captions()[1], "平成１５年０２月");
    EXPECT_EQ(Form().View().tab_index, 3);
    EXPECT_EQ(U(Form().State().ReselectLabel), "平成１４年１２月");
    EXPECT_TRUE(totals_.Filtered());
}

// January (mode 1) is open. Its filter keeps the dated January record and the bare-label one but
// not the December record, giving 2. Two printer names set SeveralPrinters, and the missing
// User.INI triggers exactly one company question.
TEST_F(FormTest, FirstViewShowsTheNewestMonthAndItsMode) {
    AddTotals("平成１４年１２月", 2);
    AddTotals("平成１５年０１月", 1);
    AddRecord("平成１４年１２月０５日", "山田");
    AddRecord("平成１５年０１月１０日", "佐藤", 1);
    AddRecord("平成１５年０１月", "鈴木", 2);  // carried over: the bare label
    printers_ = {"a", "b"};
    std::filesystem::remove(Workspace::StartDir() / "User.INI");
    questions_.Then(CompanyInfoResult{});
    Form().FormCreate();
    EXPECT_FALSE(Form().View().unlocked);
    ASSERT_TRUE(Form().Timer1Timer());
    EXPECT_TRUE(Form().View().unlocked);
    EXPECT_EQ(ledger_.RecordCount(), 2);
    EXPECT_EQ(Form().View().record_count, 2);
    EXPECT_EQ(U(totals_.Text(sj("売上日"))), "平成１５年０１月");
    EXPECT_TRUE(Form().View().kakutei_panel);
    EXPECT_TRUE(Form().View().insert_enabled);
    EXPECT_EQ(Form().State().AmountsEditable, 1);
    EXPECT_EQ(Form().State().BulkUpdate, 0);
    EXPECT_EQ(Form().State().TabSwitching, 0);
    EXPECT_EQ(Form().State().SeveralPrinters, 1);
    ASSERT_EQ(questions_.AskedList().size(), 1u);  // no User.INI
    EXPECT_EQ(questions_.AskedList()[0].kind, "company");

    // December has mode 2, so selecting it gives the read-only mode: no editable groups, no
    // kakutei panel, no delete, and only its one record.
    Form().SelectTab(2);  // the closed month
    EXPECT_EQ(U(Form().View().mode_caption), "閲覧モード");
    EXPECT_EQ(Form().View().editable, EditableGroups{});
    EXPECT_FALSE(Form().View().kakutei_panel);
    EXPECT_FALSE(Form().View().delete_enabled);
    EXPECT_EQ(ledger_.RecordCount(), 1);
}

// With settlement day 20 the period 14/12/21–15/01/20 includes both ends. The records on the 20th
// of December and the 21st of January fall outside it, leaving 2.
TEST_F(FormTest, SettleDayPeriodsFilterByRange) {
    WriteFile("Receive.INI", "True\r\n20\r\n");
    AddTotals("平成１５年０１月", 1);
    AddRecord("平成１４年１２月２０日", "前の期間");
    AddRecord("平成１４年１２月２１日", "期間の初日");
    AddRecord("平成１５年０１月２０日", "期間の末日");
    AddRecord("平成１５年０１月２１日", "次の期間");
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());
    EXPECT_EQ(ledger_.RecordCount(), 2);
}

// Each guess differs from the stored word only by case or a trailing space, so the comparison is
// exact. The six questions are three password prompts, each followed by a message answered Ok.
// Pending() of 0 shows that every scripted answer was used.
TEST_F(FormTest, WrongPasswordClosesWithoutShowingTheLedger) {
    WriteFile("RcPass.INI", "secret\r\n");
    AddTotals("平成１５年０１月", 1);
    AddRecord("平成１５年０１月１０日", "山田");
    // Three wrong tries, each said so.
    for (const char* guess : {"guess", "Secret", "secret "})
        questions_.ThenText(guess).Then(Answer::Ok);
    Form().FormCreate();
    EXPECT_FALSE(Form().View().tabs_visible);
    EXPECT_FALSE(Form().Timer1Timer());
    ASSERT_EQ(questions_.AskedList().size(), 6u);
    EXPECT_EQ(questions_.AskedList()[0].kind, "password");
    EXPECT_EQ(questions_.Messages().size(), 3u);
    EXPECT_EQ(questions_.Pending(), 0u);
    EXPECT_FALSE(Form().View().unlocked);
    EXPECT_FALSE(Form().View().tabs_visible);
    EXPECT_FALSE(ledger_.Filtered());  // no month view was built

    // Closing the dialog without OK is a mismatch too.
    form_.reset();
    // A closed dialog counts as a wrong password, so the first view is again not built.
    questions_.ThenClosed();
    Form().FormCreate();
    EXPECT_FALSE(Form().Timer1Timer());
}

// A correct password costs one question and no message, and the first view filters the ledger.
TEST_F(FormTest, RightPasswordShowsTheTabsAndTheFirstView) {
    WriteFile("RcPass.INI", "secret\r\n");
    AddTotals("平成１５年０１月", 1);
    questions_.ThenText("secret");
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());
    EXPECT_TRUE(Form().View().tabs_visible);
    EXPECT_TRUE(Form().View().unlocked);
    EXPECT_TRUE(ledger_.Filtered());
    EXPECT_EQ(questions_.Pending(), 0u);
    EXPECT_EQ(questions_.AskedList().size(), 1u);
}

TEST_F(FormTest, SettingsFilesAndSiblingPrograms) {
    WriteFile("RcInType.INI", sj("現金\r\n\r\n振込\r\n"));
    WriteFile("RavoSave.INI", "\r\n_bak\r\n");
    WriteFile("RcPutData.INI", sj("修理明細\r\n"));
    WriteFile("INIDIR.INI", "/backup/\r\n");
    WriteFile("Tessaro.exe", "");
    WriteFile("Pellwin.exe", "");
    Form().FormCreate();
    const auto& v = Form().View();
    const auto& s = Form().State();
    ASSERT_EQ(v.payment_kinds.size(), 3u);
    EXPECT_EQ(U(v.payment_kinds[0]), "現金");
    EXPECT_EQ(v.payment_kinds[1], "");
    EXPECT_EQ(U(s.BackupNamePrefix), "入金");
    EXPECT_EQ(s.BackupNameSuffix, "_bak");
    EXPECT_TRUE(v.repair_write_visible);
    EXPECT_EQ(s.BackupDirectory, "/backup/");
    EXPECT_EQ(s.InspectionLinked, 1);
    EXPECT_EQ(s.InvoicingLink, 1);
    EXPECT_TRUE(v.import_settings_visible);
    EXPECT_TRUE(v.write_settings_visible);
    EXPECT_TRUE(v.tabs_visible);
    EXPECT_EQ(U(s.SortIndexName), "降順");
    EXPECT_EQ(U(ledger_.Order()), "降順");
    EXPECT_EQ(caps_, std::vector<bool>{true});
}

// Without any files there are two default payment kinds, furigana is on, settlement day 0 maps to
// menu index 0, and 見積 is the default title.
TEST_F(FormTest, DefaultsWithoutSettingsFiles) {
    Form().FormCreate();
    const auto& v = Form().View();
    ASSERT_EQ(v.payment_kinds.size(), 2u);
    EXPECT_EQ(U(v.payment_kinds[1]), "持参");
    EXPECT_TRUE(v.furigana);
    EXPECT_TRUE(v.display_items_only);
    EXPECT_FALSE(v.current_month_only);
    EXPECT_FALSE(v.backup_period_limited);
    EXPECT_FALSE(v.repair_write_visible);
    EXPECT_FALSE(v.import_settings_visible);
    EXPECT_EQ(U(Form().State().NoImportTitle), "見積");
    EXPECT_EQ(SettleDayMenuIndex(Form().State().SettleDay), 0);
}

// Each row pairs a Receive.INI with what closing writes back. Values the form does not accept read
// as 0 or False, such as "yes", "abc", lowercase "true", 17 as a settlement day and 7 on the third
// line. Missing lines are filled in with defaults.
TEST_F(FormTest, ReceiveIniIsReadAndWrittenLineByLine) {
    struct Case {
        std::string file;
        std::string written;
    } cases[] = {
        {"True\r\n25\r\n2\r\n" + sj("下取") + "\r\nFalse\r\nTrue\r\nTrue\r\n",
         "True\r\n25\r\n2\r\n" + sj("下取") + "\r\nFalse\r\nTrue\r\nTrue\r\n"},
        // Missing lines read as empty: furigana hidden, 見積, checks off.
        {"False\r\n", "False\r\n0\r\n0\r\n" + sj("見積") + "\r\nFalse\r\nFalse\r\nFalse\r\n"},
        // Garbage: numbers that are none, or no settlement day, read as 0.
        {"yes\r\nabc\r\n7\r\n\r\ntrue\r\n",
         "False\r\n0\r\n0\r\n" + sj("見積") + "\r\nFalse\r\nFalse\r\nFalse\r\n"},
        {"True\r\n17\r\n1\r\n",
         "True\r\n0\r\n1\r\n" + sj("見積") + "\r\nFalse\r\nFalse\r\nFalse\r\n"},
    };
    // The form is rebuilt for each case so that FormCreate reads the newly written file.
    for (const Case& c : cases) {
        WriteFile("Receive.INI", c.file);
        form_.reset();
        Form().FormCreate();
        EXPECT_TRUE(Form().FormCloseQuery());
        EXPECT_EQ(ReadFile("Receive.INI"), c.written) << c.file;
    }
}

// Furigana is the first line and the current-month switch is the sixth. Toggling them does not
// change the month filter, and toggling both again restores the original file.
TEST_F(FormTest, TheFuriganaAndCurrentMonthSwitchesAreKeptInReceiveIni) {
    WriteFile("Receive.INI", "True\r\n0\r\n0\r\nx\r\nTrue\r\nFalse\r\nFalse\r\n");
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());
    const std::string filter = ledger_.Filter();
    Form().Furigana1Click();
    Form().Pr1Click();
    EXPECT_FALSE(Form().View().furigana);
    EXPECT_TRUE(Form().View().current_month_only);
    EXPECT_EQ(ledger_.Filter(), filter);  // 当月のみ waits for the personal tab
    EXPECT_TRUE(Form().FormCloseQuery());
    EXPECT_EQ(ReadFile("Receive.INI"), "False\r\n0\r\n0\r\nx\r\nTrue\r\nTrue\r\nFalse\r\n");

    form_.reset();
    Form().FormCreate();
    EXPECT_FALSE(Form().View().furigana);
    EXPECT_TRUE(Form().View().current_month_only);
    Form().Furigana1Click();
    Form().Pr1Click();
    EXPECT_TRUE(Form().FormCloseQuery());
    EXPECT_EQ(ReadFile("Receive.INI"), "True\r\n0\r\n0\r\nx\r\nTrue\r\nFalse\r\nFalse\r\n");
}

// Closing asks only when an edit is pending. Receive.INI and Caps Lock off are written before the
// question, so they happen even on Cancel. No drops the edit; Yes posts it.
TEST_F(FormTest, CloseQuestionsThreeAnswers) {
    AddTotals("平成１５年０１月", 1);
    AddRecord("平成１５年０１月１０日", "山田");
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());

    // Nothing pending: no question.
    EXPECT_TRUE(Form().FormCloseQuery());
    EXPECT_TRUE(questions_.AskedList().empty());

    // Cancel: stays open, still editing, but Receive.INI written and Caps Lock off.
    std::filesystem::remove(Workspace::StartDir() / "Receive.INI");
    caps_.clear();
    ledger_.Edit();
    ledger_.SetText(sj("氏名"), sj("山田太郎"));
    questions_.Then(Answer::Cancel);
    EXPECT_FALSE(Form().FormCloseQuery());
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_EQ(U(questions_.AskedList()[0].text), "登録していません！\r登録してよろしいですか？");
    EXPECT_EQ(ledger_.GetState(), store::State::Edit);
    EXPECT_TRUE(std::filesystem::exists(Workspace::StartDir() / "Receive.INI"));
    EXPECT_EQ(caps_, std::vector<bool>{false});

    // No: the change is dropped.
    questions_.Then(Answer::No);
    EXPECT_TRUE(Form().FormCloseQuery());
    EXPECT_EQ(U(ledger_.Text(sj("氏名"))), "山田");

    // Yes: the change is posted.
    ledger_.Edit();
    ledger_.SetText(sj("氏名"), sj("山田次郎"));
    questions_.Then(Answer::Yes);
    EXPECT_TRUE(Form().FormCloseQuery());
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    ledger_.First();
    EXPECT_EQ(U(ledger_.Text(sj("氏名"))), "山田次郎");
}

// The BeforePost error passes out of FormCloseQuery after the INI write and the Caps Lock reset.
// The record stays in Edit, so the cleanup cancels it once the handler is removed.
TEST_F(FormTest, CloseWithARecordThatCannotBeSavedStaysOpen) {
    AddTotals("平成１５年０１月", 1);
    AddRecord("平成１５年０１月１０日", "山田");
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());
    ledger_.Events().BeforePost = [] { throw store::StoreError("refused"); };
    ledger_.Edit();
    ledger_.SetText(sj("氏名"), sj("山田太郎"));
    questions_.Then(Answer::Yes);
    caps_.clear();
    EXPECT_THROW(Form().FormCloseQuery(), store::StoreError);
    EXPECT_EQ(ledger_.GetState(), store::State::Edit);  // what was typed is still there
    EXPECT_EQ(caps_, std::vector<bool>{false});
    EXPECT_TRUE(std::filesystem::exists(Workspace::StartDir() / "Receive.INI"));
    ledger_.Events().BeforePost = nullptr;
    ledger_.Cancel();
}

// A directory at the file's path makes the write fail without relying on file permissions. The
// error is shown once, and the close still goes ahead.
TEST_F(FormTest, CloseGoesOnWhenReceiveIniCannotBeWritten) {
    AddTotals("平成１５年０１月", 1);
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());
    // A folder where the file should be: the write fails for any user.
    std::filesystem::remove(Workspace::StartDir() / "Receive.INI");
    std::filesystem::create_directory(Workspace::StartDir() / "Receive.INI");
    caps_.clear();
    questions_.Then(Answer::Ok);
    EXPECT_TRUE(Form().FormCloseQuery());
    ASSERT_EQ(questions_.AskedList().size(), 1u);  // the error is shown
    const auto& asked = questions_.AskedList()[0];
    ASSERT_EQ(asked.kind, "message");
    EXPECT_EQ(std::any_cast<MessageRequest>(asked.request).kind, MessageKind::Error);
    EXPECT_EQ(caps_, std::vector<bool>{false});
}

// The form is unlocked even though building the first view throws, so the commands stay usable.
TEST_F(FormTest, FirstViewThatFailsLeavesTheCommandsUsable) {
    AddTotals("平成１５年０１月", 1);
    AddRecord("平成１５年０１月１０日", "山田");
    Form().FormCreate();
    Form().Ledger().Events().AfterScroll = [] { throw store::StoreError("broken"); };
    EXPECT_THROW(Form().Timer1Timer(), store::StoreError);
    EXPECT_TRUE(Form().View().unlocked);
    Form().Ledger().Events().AfterScroll = nullptr;
}

// A 20 MB line or a file of thousands of kinds must not stall the start: the
// boxes offer the first 1,000 kinds of at most 255 bytes, the user is told
// once, and the file stays as it was until the list dialog's OK.
TEST_F(FormTest, HugePaymentKindListIsCutForTheBoxesButNotInTheFile) {
    // The first line is 20 MiB and is cut to 255 bytes.
    std::string file = std::string(20 * 1024 * 1024, 'x') + "\r\n";
    // 254 bytes plus one two-byte character would come to 256, so the cut falls before the
    // character and keeps 254 'y'.
    file += std::string(254, 'y') + sj("口") + "\r\n";  // the double-byte character would pass 255
    for (int i = 3; i <= 1200; ++i)
        file += std::to_string(i) + "\r\n";
    WriteFile("RcInType.INI", file);
    questions_.Then(Answer::Ok);
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());
    const auto& kinds = Form().View().payment_kinds;
    ASSERT_EQ(kinds.size(), 1000u);
    EXPECT_EQ(kinds[0], std::string(255, 'x'));
    EXPECT_EQ(kinds[1], std::string(254, 'y'));
    EXPECT_EQ(kinds[999], "1000");
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_NE(U(questions_.AskedList()[0].text).find("省きました"), std::string::npos);
    EXPECT_EQ(ReadFile("RcInType.INI"), file);
}

// Each menu command takes its answer from the script: an empty optional cancels the list dialog,
// and the password is typed twice to confirm it.
TEST_F(FormTest, SettingsDialogsOfTheMenu) {
    Form().FormCreate();
    // リスト修正 ▸ 入金種別: OK replaces the list and writes RcInType.INI; ｷｬﾝｾﾙ keeps it.
    questions_.Then(std::optional<std::vector<std::string>>({sj("現金"), sj("小切手")}));
    Form().N14Click();
    ASSERT_EQ(Form().View().payment_kinds.size(), 2u);
    EXPECT_EQ(U(Form().View().payment_kinds[1]), "小切手");
    EXPECT_EQ(ReadFile("RcInType.INI"), sj("現金\r\n小切手\r\n"));
    questions_.Then(std::optional<std::vector<std::string>>());
    Form().N14Click();
    EXPECT_EQ(Form().View().payment_kinds.size(), 2u);

    // ﾀｲﾄﾙ色変更: the names come back to the window and into RcTitleColor.INI.
    TitleColors colors;
    colors.Titles = sj("　黄　色");
    questions_.Then(std::optional<TitleColors>(colors));
    Form().T1Click();
    EXPECT_EQ(Form().View().title_colors.Titles, sj("　黄　色"));
    EXPECT_TRUE(std::filesystem::exists(Workspace::StartDir() / "RcTitleColor.INI"));

    // パスワードの設定 is used from the next start.
    questions_.ThenText("new").ThenText("new");
    Form().N4Click();
    EXPECT_EQ(ReadFile("RcPass.INI"), "new\r\n");
    // The new password is written to RcPass.INI but not taken into State until the next start.
    EXPECT_TRUE(Form().State().StartupPassword.empty());

    // 自社情報: what was typed stays in memory even after ｷｬﾝｾﾙ.
    CompanyInfoResult typed;
    // Lines[1] is what CompanyName() returns. User.INI keeps its "a" line because this answer does
    // not confirm the dialog.
    typed.values.Lines[1] = sj("ラヴェルト自動車");
    questions_.Then(typed);
    Form().User1Click();
    EXPECT_EQ(U(Form().State().Company.CompanyName()), "ラヴェルト自動車");
    EXPECT_EQ(ReadFile("User.INI"), "a\r\n");

    Form().Var1Click();
    EXPECT_EQ(questions_.AskedList().back().kind, "version");
    EXPECT_EQ(questions_.Pending(), 0u);
}

}  // namespace
}  // namespace ravelto::ledgerwin
